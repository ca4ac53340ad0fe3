// A copy of a board as it stands, set up on a board of its own as often as wanted: the grid and
// element layers, the board's generator in its present state, the tally, the limit left and
// the collectables still to come. Made by reading the board only, so neither its generator nor
// any of its orders moves; a swap tried on the copy draws what the same swap on the board would.
#pragma once

#include "board_rig.h"
#include "game/common/game_board.h"

#include <string>

namespace Tessel::Lab {

// The board as a level whose cells hold its pieces and element layers as they are now, with the
// level's limit, goals, colours and scores: set up on another board, it gives the same grid.
Game::Common::Level BoardAsLevel(const Game::Common::GameBoard& board);

class BoardCopy {
public:
    explicit BoardCopy(const Game::Common::GameBoard& board);

    // Sets `rig`'s board up as the copied board, whatever it held before.
    void SetUp(BoardRig& rig) const;

private:
    std::string layout_; // the "SetLevel" payload of BoardAsLevel, written once
    Game::Common::BoardProgress progress_;
};

} // namespace Tessel::Lab
