// The board as the lab prints it: a one-line JSON snapshot that tools and tests read, and a grid
// for people. The snapshot's fields are a public interface: later fields are added, none change.
#pragma once

#include "core/geometry.h"
#include "core/rect_layout.h"
#include "game/common/game_board.h"
#include "game/scenes/game_scene.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Lab {

// What a duel adds to a snapshot.
struct DuelFields {
    std::string owner;                    // "A" or "B", the client whose player owns the board
    nlohmann::ordered_json opponentTally; // A's tally of B
    int turnLimit = 0;                    // seconds left in the turn, on A
    bool inSync = false;                  // both clients hold the same board
};

struct SnapshotHeader {
    int step = 0;
    std::string command;
    std::string result;
    int cascades = 0;                     // cascade resolutions since the last player move
    std::vector<std::string> compliments; // the praise shown while the command ran, in order
    std::string end;                      // "victory" or "loss" once raised, else empty
    std::optional<DuelFields> duel;
};

// The code of the piece in a cell: "B" plain blue, "R-" / "R|" striped, "R@" wrapped, "CB"
// colour bomb, "MM" marshmallow, "CH" chocolate, "UB" unbreakable, "CY" cherry, "WM" watermelon,
// "." empty, "#" a hole.
std::string CellCode(const Game::Common::GameBoard& board, std::size_t index);
// The element a cell holds: "." none, "H" honey, "I" ice, "S1" / "S2" syrup.
std::string ElementCode(const Game::Common::GameBoard& board, std::size_t index);

// A player's tally: score and every count by kind.
nlohmann::ordered_json TallyJson(const Game::Common::GameState& state);
// Whether the two copies of a duel's board agree: the same cells, elements and limit, the same
// owner, and each one's local tally equal to the other's opponent tally.
bool InSync(const Game::Common::GameBoard& a, const Game::Common::GameBoard& b);

nlohmann::ordered_json Snapshot(const Game::Common::GameBoard& board, const SnapshotHeader& header);

// What a front end's "board" query answers about the level's scene: the game time, the board's
// snapshot (null without a board), where each cell's centre shows in the front end's own points
// (`cellPoint`, rounded), whether a pop-up is open and whether a drag would play a move now.
nlohmann::ordered_json BoardReport(const Game::Scenes::GameScene* scene, double time,
                                   const std::function<Core::Vector2(int cell)>& cellPoint);

// The grid of pieces beside the grid of elements, coloured with terminal escapes if `color`.
std::string TextBoard(const Game::Common::GameBoard& board, const SnapshotHeader& header,
                      bool color);

} // namespace Tessel::Lab
