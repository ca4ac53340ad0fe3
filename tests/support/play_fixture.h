// A board in play for tests: a level written as rows, set up through the lab's rig as "SetLevel"
// does, with helpers to drag, to let game time pass and to read cells back as the lab prints them.
#pragma once

#include "board_rig.h"
#include "game/common/game_board.h"
#include "support/level_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Testing {

// Every colour, for boards written without a random cell: their colours are exactly those given.
inline const std::vector<Game::Common::CandyColor> ALL_COLORS{
    Game::Common::CandyColor::Blue,   Game::Common::CandyColor::Green,
    Game::Common::CandyColor::Orange, Game::Common::CandyColor::Purple,
    Game::Common::CandyColor::Red,    Game::Common::CandyColor::Yellow};

// "x,y" of the cell that holds the piece, or "?" when no cell does.
std::string CellName(const Game::Common::GameBoard& board, const Game::Common::Tile* tile);

class PlayFixture : public ::testing::Test {
protected:
    // Sets the level up and starts play; refills draw from `colors`.
    Game::Common::GameBoard& Play(const std::vector<std::string>& rows,
                                  std::vector<Game::Common::CandyColor> colors, int seed = 1,
                                  int moves = 20);
    Game::Common::GameBoard& Board() { return rig.Board(); }
    int Width() { return Board().GetLevel().width; }
    int Index(int x, int y) { return x + y * Width(); }
    // The lab's code of the piece in (x, y), or of its element.
    std::string Cell(int x, int y);
    std::string Element(int x, int y);
    // The codes of a whole row, space separated.
    std::string Row(int y);
    // Drags the piece at (fromX, fromY) onto (toX, toY), one frame for the press, the drag and
    // the release each.
    void Drag(int fromX, int fromY, int toX, int toY);
    // Lets `seconds` of game time pass, running every event due on the way in its order.
    void RunFor(double seconds);
    double Now() { return rig.GetEngine().NowSeconds(); }
    int Sounds(std::string_view clip) { return rig.Sounds().Count(clip); }

    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
};

} // namespace Tessel::Testing
