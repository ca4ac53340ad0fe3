// The board as the lab prints it: a one-line JSON snapshot that tools and tests read, and a grid
// for people. The snapshot's fields are a public interface: later fields are added, none change.
#pragma once

#include "game/common/game_board.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Lab {

struct SnapshotHeader {
    int step = 0;
    std::string command;
    std::string result;
    int cascades = 0;                     // cascade resolutions since the last player move
    std::vector<std::string> compliments; // the praise shown while the command ran, in order
};

// The code of the piece in a cell: "B" plain blue, "R-" / "R|" striped, "R@" wrapped, "CB"
// colour bomb, "MM" marshmallow, "CH" chocolate, "UB" unbreakable, "CY" cherry, "WM" watermelon,
// "." empty, "#" a hole.
std::string CellCode(const Game::Common::GameBoard& board, std::size_t index);
// The element a cell holds: "." none, "H" honey, "I" ice, "S1" / "S2" syrup.
std::string ElementCode(const Game::Common::GameBoard& board, std::size_t index);

nlohmann::ordered_json Snapshot(const Game::Common::GameBoard& board, const SnapshotHeader& header);

// The grid of pieces beside the grid of elements, coloured with terminal escapes if `color`.
std::string TextBoard(const Game::Common::GameBoard& board, const SnapshotHeader& header,
                      bool color);

} // namespace Tessel::Lab
