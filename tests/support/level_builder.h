// Small levels for tests, written as rows of cell codes separated by spaces:
//   "?" random candy, "B" "G" "O" "P" "R" "Y" a candy of that colour, "R-" "R|" "R@" striped and
//   wrapped candies, "CB" colour bomb, "MM" "CH" "UB" blocks, "CY" "WM" collectables,
//   "#" a hole, "." a plain empty cell, "_" a null entry.
// A cell code may end in "/H", "/I", "/S1" or "/S2" for the element under it.
#pragma once

#include "game/common/level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Testing {

Game::Common::Level LevelFromRows(const std::vector<std::string>& rows,
                                  std::vector<Game::Common::CandyColor> availableColors);

// `count` boards of rows for LevelFromRows, drawn from `seed`: from 1 x 1 to 12 x 12 cells, with
// boards as wide and as tall as a level may be among them; mostly plain candies of three or four
// colours, so that lines are frequent, among striped and wrapped candies, colour bombs, blocks,
// collectables, empty cells and holes.
std::vector<std::vector<std::string>> RandomBoards(std::uint32_t seed, int count);

// The duel's level as the tests play it: a 7 x 7 board of five colours, `limit` moves or seconds
// and the level's own goal, which nobody reaches in a test.
Game::Common::Level EndlessDuelLevel(Game::Common::LimitType type = Game::Common::LimitType::Moves,
                                     int limit = 10'000);

} // namespace Tessel::Testing
