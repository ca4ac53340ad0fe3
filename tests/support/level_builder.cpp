/*
 * Turns boards written as rows of short text codes into playable levels, and generates such rows
 * at random from a seed. Each code becomes one tile, with an optional element after a slash, and
 * the tiles are stored row by row from the top. The random boards use the same codes, so their
 * rows can be passed straight to the level builder.
 */
#include "support/level_builder.h"

#include "game/common/goal.h"
#include "game/common/level_tile.h"

#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

namespace Tessel::Testing {

using namespace Game::Common;

namespace {

CandyColor ColorOfLetter(char letter) {
    static const std::map<char, CandyColor> colors{
        {'B', CandyColor::Blue},   {'G', CandyColor::Green}, {'O', CandyColor::Orange},
        {'P', CandyColor::Purple}, {'R', CandyColor::Red},   {'Y', CandyColor::Yellow}};
    // A letter outside the table throws std::out_of_range, so a mistyped colour fails at once.
    return colors.at(letter);
}

std::unique_ptr<LevelTile> CellOf(const std::string& code) {
    // A null tile, unlike "#" and ".", which both create a tile object.
    if (code == "_") {
        return nullptr;
    }
    if (code == "?") {
        auto cell = std::make_unique<CandyTile>();
        cell->type = CandyType::RandomCandy;
        return cell;
    }
    if (code == "#") {
        return std::make_unique<HoleTile>();
    }
    if (code == ".") {
        return std::make_unique<LevelTile>();
    }
    static const std::map<std::string, SpecialBlockType> blocks{
        {"MM", SpecialBlockType::Marshmallow},
        {"CH", SpecialBlockType::Chocolate},
        {"UB", SpecialBlockType::Unbreakable}};
    if (auto block = blocks.find(code); block != blocks.end()) {
        auto cell = std::make_unique<SpecialBlockTile>();
        cell->type = block->second;
        return cell;
    }
    if (code == "CY" || code == "WM") {
        auto cell = std::make_unique<CollectableTile>();
        cell->type = code == "CY" ? CollectableType::Cherry : CollectableType::Watermelon;
        return cell;
    }
    if (code == "CB") {
        auto cell = std::make_unique<SpecialCandyTile>();
        cell->type = SpecialCandyType::ColorBomb;
        return cell;
    }
    // The fixed codes must be handled before this: none starts with a colour letter, so one that
    // got here would throw.
    const auto color = static_cast<int>(ColorOfLetter(code.at(0)));
    if (code.size() == 1) {
        auto cell = std::make_unique<CandyTile>();
        // Relies on CandyType listing the colours with the same values as CandyColor.
        cell->type = static_cast<CandyType>(color);
        return cell;
    }
    // The second character picks a block of six values in SpecialCandyType, one per colour. For a
    // colour of value c, "-" gives c, "|" gives 6 + c and "@" gives 12 + c, so both enumerations
    // must keep that order. Any other suffix, or a third character, is refused.
    const int block = code[1] == '-' ? 0 : code[1] == '|' ? 1 : code[1] == '@' ? 2 : -1;
    if (block < 0 || code.size() != 2) {
        throw std::invalid_argument("unknown cell code " + code);
    }
    auto cell = std::make_unique<SpecialCandyTile>();
    cell->type = static_cast<SpecialCandyType>(block * 6 + color);
    return cell;
}

} // namespace

Level LevelFromRows(const std::vector<std::string>& rows, std::vector<CandyColor> availableColors) {
    Level level;
    level.id = 99;
    level.limit = 20;
    // Stars and a goal as every playable level has them; the goal is out of reach, so that play
    // goes on until a test ends it.
    level.score1 = 100;
    level.score2 = 200;
    level.score3 = 300;
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = 100'000'000;
    level.goals.push_back(std::move(goal));
    level.availableColors = std::move(availableColors);
    level.height = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        std::istringstream cells(row);
        std::string code;
        int width = 0;
        while (cells >> code) {
            ElementType element = ElementType::None;
            // "R/I" splits into the code "R" and the element Ice. The element is read first
            // because the next step cuts it off the code.
            if (const auto slash = code.find('/'); slash != std::string::npos) {
                static const std::map<std::string, ElementType> elements{
                    {"H", ElementType::Honey},
                    {"I", ElementType::Ice},
                    {"S1", ElementType::Syrup1},
                    {"S2", ElementType::Syrup2}};
                element = elements.at(code.substr(slash + 1));
                code = code.substr(0, slash);
            }
            auto cell = CellOf(code);
            // An empty cell has nothing to carry an element, so one written after "_" is dropped.
            if (cell) {
                cell->elementType = element;
            }
            level.tiles.push_back(std::move(cell));
            ++width;
        }
        // The last row's count stays as the width, so all rows must hold equally many cells for
        // the row-by-row tiles to line up.
        level.width = width;
    }
    return level;
}

std::vector<std::vector<std::string>> RandomBoards(std::uint32_t seed, int count) {
    static const std::vector<std::string> rare{"R-", "G|", "B@", "Y-", "CB", "MM",
                                               "CH", "UB", "CY", "WM", ".",  "#"};
    // The standard fixes this generator's output, and plain remainders are used instead of library
    // distributions, so a seed gives the same boards on every platform.
    std::mt19937 random(seed);
    std::vector<std::vector<std::string>> boards;
    for (int board = 0; board < count; ++board) {
        // Board 10 gets the full width, board 15 the full height, and boards 0 and 30 both; other
        // sides run from 1 to 12, so single rows and columns occur too.
        const int width = board % 10 == 0 ? MAX_BOARD_SIDE : 1 + static_cast<int>(random() % 12);
        const int height = board % 15 == 0 ? MAX_BOARD_SIDE : 1 + static_cast<int>(random() % 12);
        const std::string colors = random() % 2 == 0 ? "RGB" : "RGBY";
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                row += x == 0 ? "" : " ";
                // About one cell in eight takes a rare code, the rest a plain candy of the board's
                // three or four colours.
                row += random() % 8 == 0 ? rare[random() % rare.size()]
                                         : std::string(1, colors[random() % colors.size()]);
            }
            rows.push_back(std::move(row));
        }
        boards.push_back(std::move(rows));
    }
    return boards;
}

Level EndlessDuelLevel(LimitType type, int limit) {
    // Seven by seven random candies in five colours. The score goal of 100,000,000 comes with the
    // builder, while its id and limit are replaced below.
    Level level = LevelFromRows({"? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                                 "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?"},
                                {CandyColor::Blue, CandyColor::Green, CandyColor::Orange,
                                 CandyColor::Purple, CandyColor::Red});
    level.id = 1337;
    level.limitType = type;
    level.limit = limit;
    return level;
}

} // namespace Tessel::Testing
