// Small levels for tests, written as rows of cell codes separated by spaces:
//   "?" random candy, "B" "G" "O" "P" "R" "Y" a candy of that colour, "R-" "R|" "R@" striped and
//   wrapped candies, "CB" colour bomb, "MM" "CH" "UB" blocks, "CY" "WM" collectables,
//   "#" a hole, "." a plain empty cell, "_" a null entry.
// A cell code may end in "/H", "/I", "/S1" or "/S2" for the element under it.
#pragma once

#include "game/common/level.h"

#include <string>
#include <vector>

namespace Tessel::Testing {

Game::Common::Level LevelFromRows(const std::vector<std::string>& rows,
                                  std::vector<Game::Common::CandyColor> availableColors);

} // namespace Tessel::Testing
