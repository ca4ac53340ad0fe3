/*
 * Describes a board for programs and for people: as a JSON snapshot, as text for a terminal, and
 * as a live report on a scene. All three build on the same short codes, one for the piece in a
 * cell and one for the layer on it, with cells numbered row by row from 0. The comparison of two
 * clients' boards uses those codes too, so it sees differences in what the codes express and not
 * in object identity.
 */
#include "snapshot.h"

#include "core/enum_traits.h"
#include "game/common/goal.h"
#include "game/common/level_tile.h"

#include <array>
#include <cmath>
#include <sstream>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// Indexed by the numeric value of CandyColor, as are the escapes below, so the order of both
// tables must follow the enum's.
constexpr std::array COLOR_LETTERS{"B", "G", "O", "P", "R", "Y"};
// Terminal colours of the six fruits.
constexpr std::array COLOR_ESCAPES{"\x1b[94m", "\x1b[92m", "\x1b[38;5;208m",
                                   "\x1b[95m", "\x1b[91m", "\x1b[93m"};
constexpr const char* RESET = "\x1b[0m";

std::string_view ColorLetter(CandyColor color) {
    return COLOR_LETTERS[static_cast<std::size_t>(color)];
}

// Only keys present in the map are written, even those with a count of 0. Starting from an
// explicit object makes an empty map read {} rather than null.
template <class E>
nlohmann::ordered_json Counts(const std::map<E, int>& counts) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, count] : counts) {
        object[std::string(Core::EnumName(key))] = count;
    }
    return object;
}

} // namespace

nlohmann::ordered_json TallyJson(const GameState& state) {
    return {{"score", state.score},
            {"collectedCandies", Counts(state.collectedCandies)},
            {"candiesUsed", Counts(state.candiesUsed)},
            {"collectedElements", Counts(state.collectedElements)},
            {"collectedSpecialBlocks", Counts(state.collectedSpecialBlocks)},
            {"collectedCollectables", Counts(state.collectedCollectables)},
            {"destroyedAllChocolates", state.destroyedAllChocolates}};
}

namespace {

// The part of a tally both clients keep alike. What a player spends on reward boosters is known
// only to that player's own client, which alone hands its player the rewards.
nlohmann::ordered_json SharedTallyJson(const GameState& state) {
    nlohmann::ordered_json tally = TallyJson(state);
    tally.erase("candiesUsed");
    return tally;
}

} // namespace

// Compares two clients of one duel, each seeing itself as local: a's local tally must equal b's
// opponent tally and the other way round. Exactly one of them may hold the board as its own, so
// equal answers from IsBoardMine already mean they are out of step.
bool InSync(const GameBoard& a, const GameBoard& b) {
    const auto cellCount = static_cast<std::size_t>(a.GetLevel().width) *
                           static_cast<std::size_t>(a.GetLevel().height);
    // Sizes come first, because the cell loop below uses one index for both boards. The tallies
    // come last, so their JSON is built only when the cheaper checks agree.
    if (a.GetLevel().width != b.GetLevel().width || a.GetLevel().height != b.GetLevel().height ||
        a.GetCurrentLimit() != b.GetCurrentLimit() || a.IsBoardMine() == b.IsBoardMine() ||
        SharedTallyJson(a.GetLocalGameState()) != SharedTallyJson(b.GetOpponentGameState()) ||
        SharedTallyJson(a.GetOpponentGameState()) != SharedTallyJson(b.GetLocalGameState())) {
        return false;
    }
    for (std::size_t index = 0; index < cellCount; ++index) {
        if (CellCode(a, index) != CellCode(b, index) ||
            ElementCode(a, index) != ElementCode(b, index)) {
            return false;
        }
    }
    return true;
}

// A code has at most two characters, which the text board's three-character columns rely on.
// Candies start with their colour letter: "B" is plain, "B-" and "B|" striped, "B@" wrapped.
std::string CellCode(const GameBoard& board, std::size_t index) {
    const Tile* tile = index < board.GetTiles().size() ? board.GetTiles()[index] : nullptr;
    if (!tile) {
        // Without a piece, the level's own tile tells a hole from a cell that is merely empty at
        // the moment.
        const bool hole = index < board.GetLevel().tiles.size() &&
                          dynamic_cast<const HoleTile*>(board.GetLevel().tiles[index].get());
        return hole ? "#" : ".";
    }
    // The special candies are tested before the plain one: a cast to Candy also succeeds for any
    // type derived from it, and their mark would be lost.
    if (const auto* striped = dynamic_cast<const StripedCandy*>(tile)) {
        return std::string(ColorLetter(striped->color)) +
               (striped->direction == StripeDirection::Horizontal ? "-" : "|");
    }
    if (const auto* wrapped = dynamic_cast<const WrappedCandy*>(tile)) {
        return std::string(ColorLetter(wrapped->color)) + "@";
    }
    if (const auto* candy = dynamic_cast<const Candy*>(tile)) {
        return std::string(ColorLetter(candy->color));
    }
    if (dynamic_cast<const ColorBomb*>(tile)) {
        return "CB";
    }
    if (const auto* block = dynamic_cast<const SpecialBlock*>(tile)) {
        // A block type without a case here drops out of the switch and ends at the "?" below.
        switch (block->type) {
        case SpecialBlockType::Marshmallow:
            return "MM";
        case SpecialBlockType::Chocolate:
            return "CH";
        case SpecialBlockType::Unbreakable:
            return "UB";
        }
    }
    if (const auto* collectable = dynamic_cast<const Collectable*>(tile)) {
        return collectable->type == CollectableType::Cherry ? "CY" : "WM";
    }
    return "?";
}

// Read from the level's tile rather than from the piece, so a cell has its layer code whether or
// not a piece lies in it. An index past the end, or a null tile, counts as no layer.
std::string ElementCode(const GameBoard& board, std::size_t index) {
    const LevelTile* cell =
        index < board.GetLevel().tiles.size() ? board.GetLevel().tiles[index].get() : nullptr;
    switch (cell ? cell->elementType : ElementType::None) {
    case ElementType::None:
        return ".";
    case ElementType::Honey:
        return "H";
    case ElementType::Ice:
        return "I";
    case ElementType::Syrup1:
        return "S1";
    case ElementType::Syrup2:
        return "S2";
    }
    return "?";
}

// `cells` and `elements` run in parallel: on a board 9 wide, entry 22 of either is row 2, column
// 4. "end" is null while the header names no end.
nlohmann::ordered_json Snapshot(const GameBoard& board, const SnapshotHeader& header) {
    const auto cellCount = static_cast<std::size_t>(board.GetLevel().width) *
                           static_cast<std::size_t>(board.GetLevel().height);
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (std::size_t index = 0; index < cellCount; ++index) {
        cells.push_back(CellCode(board, index));
        elements.push_back(ElementCode(board, index));
    }
    nlohmann::ordered_json snapshot = {
        {"step", header.step},
        {"command", header.command},
        {"result", header.result},
        {"width", board.GetLevel().width},
        {"height", board.GetLevel().height},
        {"cells", std::move(cells)},
        {"elements", std::move(elements)},
        {"score", board.GetLocalGameState().score},
        {"limitType", std::string(Core::EnumName(board.GetLevel().limitType))},
        {"limit", board.GetCurrentLimit()},
        {"possibleSwaps", board.PossibleSwaps().size()},
        {"tally", TallyJson(board.GetLocalGameState())},
        {"end", header.end.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(header.end)},
        {"cascades", header.cascades},
        {"compliments", header.compliments}};
    // The duel keys are absent outside a duel, not null, so a reader has to test for them.
    if (header.duel) {
        snapshot["owner"] = header.duel->owner;
        snapshot["opponentTally"] = header.duel->opponentTally;
        snapshot["turnLimit"] = header.duel->turnLimit;
        snapshot["inSync"] = header.duel->inSync;
    }
    return snapshot;
}

// Prints the header's facts and the goals, then pieces and layers as two grids side by side.
// Colour is applied to candies alone, and only on request.
std::string TextBoard(const GameBoard& board, const SnapshotHeader& header, bool color) {
    std::ostringstream out;
    out << "step " << header.step << "  " << header.command << "  " << header.result;
    if (header.cascades > 0 || !header.compliments.empty()) {
        out << "  cascades " << header.cascades;
        for (const std::string& compliment : header.compliments) {
            out << " " << compliment << "!";
        }
    }
    out << "\n";
    out << Core::EnumName(board.GetLevel().limitType) << " " << board.GetCurrentLimit()
        << "  score " << board.GetLocalGameState().score << "  stars at " << board.GetLevel().score1
        << " / " << board.GetLevel().score2 << " / " << board.GetLevel().score3 << "\n";
    for (const auto& goal : board.GetLevel().goals) {
        const GoalProgress progress = goal->Progress(board.GetLocalGameState());
        out << "goal: " << goal->ToString() << "  " << progress.reached << " of " << progress.target
            << (goal->IsComplete(board.GetLocalGameState()) ? "  done" : "") << "\n";
    }
    if (header.duel) {
        out << "turn of " << header.duel->owner << "  " << header.duel->turnLimit
            << " s left  opponent score " << header.duel->opponentTally["score"]
            << (header.duel->inSync ? "  in sync" : "  OUT OF SYNC") << "\n";
    }
    if (!header.end.empty()) {
        out << "end: " << header.end << "\n";
    }
    // Column numbers above, and each row's first cell number beside it, so that a cell's number
    // for a command is the row's number plus the column's.
    const int width = board.GetLevel().width;
    // Five spaces: three for the row's number and two for the gap after it.
    out << "     ";
    for (int x = 0; x < width; ++x) {
        std::string column = std::to_string(x);
        column.resize(3, ' ');
        out << column;
    }
    out << "\n";
    for (int y = 0; y < board.GetLevel().height; ++y) {
        std::string rowStart = std::to_string(y * width);
        // The size test keeps the unsigned subtraction from wrapping when a number has more than
        // three digits. On a board 9 wide, row 2 starts with " 18", and column 4 in it is cell 22.
        rowStart.insert(0, rowStart.size() < 3 ? 3 - rowStart.size() : 0, ' ');
        out << rowStart << "  ";
        // One pass over the row fills both halves, which are joined once the row is complete.
        std::ostringstream pieces;
        std::ostringstream layers;
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::size_t>(x + y * width);
            std::string code = CellCode(board, index);
            const Tile* tile = board.GetTiles()[index];
            const auto* candy = dynamic_cast<const Candy*>(tile);
            // Padded before the escapes are added, since those take up characters in the string
            // but no width on the screen.
            code.resize(3, ' ');
            if (color && candy) {
                pieces << COLOR_ESCAPES[static_cast<std::size_t>(candy->color)] << code << RESET;
            } else {
                pieces << code;
            }
            std::string element = ElementCode(board, index);
            element.resize(3, ' ');
            layers << element;
        }
        out << pieces.str() << "  |  " << layers.str() << "\n";
    }
    return out.str();
}

// Without a scene or a board the report holds only the time and a null "board", so a reader must
// check that before using the other keys.
nlohmann::ordered_json BoardReport(const Game::Scenes::GameScene* scene, double time,
                                   const std::function<Core::Vector2(int cell)>& cellPoint) {
    const GameBoard* board = scene ? scene->gameBoard : nullptr;
    nlohmann::ordered_json report;
    report["time"] = time;
    if (!board) {
        report["board"] = nullptr;
        return report;
    }
    SnapshotHeader header;
    header.command = "board";
    header.result = "ok";
    header.cascades = board->GetConsecutiveCascades();
    report["board"] = Snapshot(*board, header);
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    // One [x, y] pair per tile position, in cell order, so the entry at a cell's number is its
    // point. `cellPoint` supplies the coordinates, rounded here to whole numbers.
    for (int cell = 0; cell < static_cast<int>(board->GetTilePositions().size()); ++cell) {
        const Core::Vector2 point = cellPoint(cell);
        points.push_back({std::lround(point.x), std::lround(point.y)});
    }
    report["cellPixels"] = std::move(points);
    // The scene needs no null check here: a board was found, and it can only have come from a
    // scene.
    report["popupOpen"] = scene->HasOpenPopup();
    report["takesMove"] = scene->TakesMove();
    return report;
}

} // namespace Tessel::Lab
