// How far a tally has come towards a level's goals: the measure the bots steer by and the one
// the simulation ranks its runs by.
#pragma once

#include "game/common/game_board.h"

namespace Tessel::Lab {

// The share of each mandatory goal met, from 0 to 1, averaged over the mandatory goals; 1 for a
// level without one. A goal to destroy all chocolate counts the chocolate destroyed against the
// chocolate destroyed and still on the board.
double GoalProgress(const Game::Common::GameBoard& board, const Game::Common::GameState& state);

} // namespace Tessel::Lab
