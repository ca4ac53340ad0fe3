#include "game/common/match_detector.h"

#include "game/common/game_board.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace Tessel::Game::Common {

Match& MatchList::Add(MatchType type) {
    if (count_ == matches_.size()) {
        // The list doubles, each new match with room for a line across the largest board, so
        // that a busier board than any before costs a few allocations, not one a match.
        const std::size_t size = std::max<std::size_t>(matches_.size() * 2, 8);
        matches_.reserve(size);
        while (matches_.size() < size) {
            matches_.emplace_back().tiles.reserve(static_cast<std::size_t>(MAX_BOARD_SIDE));
        }
    }
    Match& match = matches_[count_++];
    match.type = type;
    match.tiles.clear();
    return match;
}

std::vector<Match> MatchList::Take() {
    matches_.resize(count_);
    std::vector<Match> taken = std::move(matches_);
    matches_.clear();
    count_ = 0;
    return taken;
}

std::vector<Match> MatchDetector::DetectMatches(const GameBoard& board) const {
    MatchList result;
    DetectMatches(board, result);
    return result.Take();
}

void MatchDetector::DetectMatches(const GameBoard& board, MatchList& result) const {
    result.colors_.Read(board);
    DetectMatches(board, result.colors_, result);
}

namespace {

struct Offset {
    int dx = 0;
    int dy = 0;
};

// The cells from `start` on, one `direction` step at a time, for as long as they hold the
// pattern's colour.
struct Extension {
    Offset start;
    Offset direction;
};

// A shape around a pivot cell: five cells that must all hold the pivot's colour, joined in the
// order listed, then the extensions, each in the order listed.
struct ShapePattern {
    std::array<Offset, 5> cells; // cells[0] is the pivot itself
    std::array<Extension, 3> extensions;
    std::size_t extensionCount = 0;
};

constexpr Offset LEFT{-1, 0};
constexpr Offset RIGHT{1, 0};
constexpr Offset UP{0, -1}; // row 0 is the top row
constexpr Offset DOWN{0, 1};

constexpr std::array<ShapePattern, 4> T_SHAPES{{
    // The bar down the pivot's column, the stem to the right.
    {{{{0, 0}, {1, 0}, {2, 0}, {0, -1}, {0, 1}}},
     {{{{3, 0}, RIGHT}, {{0, -2}, UP}, {{0, 2}, DOWN}}},
     3},
    // The stem from the pivot to the right, the bar down column x + 2; its junction is the
    // third piece.
    {{{{0, 0}, {1, 0}, {2, 0}, {2, -1}, {2, 1}}},
     {{{{-1, 0}, LEFT}, {{2, -2}, UP}, {{2, 2}, DOWN}}},
     3},
    // The bar along the pivot's row, the stem upward.
    {{{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, -2}}},
     {{{{-2, 0}, LEFT}, {{2, 0}, RIGHT}, {{0, -3}, UP}}},
     3},
    // The bar along the pivot's row, the stem downward.
    {{{{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, 2}}},
     {{{{-2, 0}, LEFT}, {{2, 0}, RIGHT}, {{0, 3}, DOWN}}},
     3},
}};

// The pivot is the corner.
constexpr std::array<ShapePattern, 4> L_SHAPES{{
    // Arms right and down.
    {{{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}}, {{{{3, 0}, RIGHT}, {{0, 3}, DOWN}}}, 2},
    // Arms right and up.
    {{{{0, 0}, {1, 0}, {2, 0}, {0, -1}, {0, -2}}}, {{{{3, 0}, RIGHT}, {{0, -3}, UP}}}, 2},
    // Arms left and down.
    {{{{0, 0}, {-1, 0}, {-2, 0}, {0, 1}, {0, 2}}}, {{{{-3, 0}, LEFT}, {{0, 3}, DOWN}}}, 2},
    // Arms left and up.
    {{{{0, 0}, {-1, 0}, {-2, 0}, {0, -1}, {0, -2}}}, {{{{-3, 0}, LEFT}, {{0, -3}, UP}}}, 2},
}};

// Whether every cell a pattern reads directly lies within the colour grid's margin; the
// extensions then stop at the margin at the latest, as its cells have no colour.
constexpr bool FitsMargin(const std::array<ShapePattern, 4>& patterns) {
    auto fits = [](Offset offset) {
        constexpr int margin = CellColors::MARGIN;
        return offset.dx >= -margin && offset.dx <= margin && offset.dy >= -margin &&
               offset.dy <= margin;
    };
    for (const ShapePattern& pattern : patterns) {
        for (const Offset& cell : pattern.cells) {
            if (!fits(cell)) {
                return false;
            }
        }
        for (std::size_t index = 0; index < pattern.extensionCount; ++index) {
            if (!fits(pattern.extensions[index].start)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(FitsMargin(T_SHAPES) && FitsMargin(L_SHAPES));

// Reports each maximal run of three or more along one line of `length` cells starting at
// `origin` and stepping by `step`, whole and in scan order.
void FindRuns(const GameBoard& board, const CellColors& colors, Offset origin, Offset step,
              int length, MatchType type, MatchList& result) {
    auto colorAt = [&](int position) {
        return colors.At(origin.dx + position * step.dx, origin.dy + position * step.dy);
    };
    int position = 0;
    while (position < length - 2) {
        const std::int8_t color = colorAt(position);
        if (color == CellColors::NO_COLOR || colorAt(position + 1) != color ||
            colorAt(position + 2) != color) {
            ++position;
            continue;
        }
        Match& match = result.Add(type);
        // The scan goes on at the cell that ends the run, which may start the next one.
        while (position < length && colorAt(position) == color) {
            match.AddTile(
                board.GetTile(origin.dx + position * step.dx, origin.dy + position * step.dy));
            ++position;
        }
    }
}

// Tries every cell, rows from the top and each from the left, as the pivot of each pattern in
// turn; one pivot can yield a match for every pattern.
void FindShapes(const GameBoard& board, const CellColors& colors,
                const std::array<ShapePattern, 4>& patterns, MatchType type, MatchList& result) {
    for (int y = 0; y < colors.Height(); ++y) {
        for (int x = 0; x < colors.Width(); ++x) {
            const std::int8_t color = colors.At(x, y);
            if (color == CellColors::NO_COLOR) {
                continue;
            }
            for (const ShapePattern& pattern : patterns) {
                const bool applies =
                    std::all_of(pattern.cells.begin() + 1, pattern.cells.end(), [&](Offset cell) {
                        return colors.At(x + cell.dx, y + cell.dy) == color;
                    });
                if (!applies) {
                    continue;
                }
                Match& match = result.Add(type);
                for (const Offset& cell : pattern.cells) {
                    match.AddTile(board.GetTile(x + cell.dx, y + cell.dy));
                }
                for (std::size_t index = 0; index < pattern.extensionCount; ++index) {
                    const Extension& extension = pattern.extensions[index];
                    int cellX = x + extension.start.dx;
                    int cellY = y + extension.start.dy;
                    while (colors.At(cellX, cellY) == color) {
                        match.AddTile(board.GetTile(cellX, cellY));
                        cellX += extension.direction.dx;
                        cellY += extension.direction.dy;
                    }
                }
            }
        }
    }
}

// The cells of row y that begin three cells of one colour along the row.
RowMask TriplesAlongRow(const CellColors& colors, int y) {
    RowMask triples = 0;
    for (int color = 0; color < CANDY_COLOR_COUNT; ++color) {
        const RowMask cells = colors.ColorRow(color, y);
        triples |= cells & (cells >> 1) & (cells >> 2);
    }
    return triples;
}

// The columns in which three cells of one colour lie one above the other somewhere.
RowMask ColumnsWithTriples(const CellColors& colors) {
    RowMask columns = 0;
    for (int y = 0; y + 2 < colors.Height(); ++y) {
        for (int color = 0; color < CANDY_COLOR_COUNT; ++color) {
            columns |= colors.ColorRow(color, y) & colors.ColorRow(color, y + 1) &
                       colors.ColorRow(color, y + 2);
        }
    }
    return columns;
}

} // namespace

// The row masks tell which rows and columns hold a run at all; only those are scanned.
void HorizontalMatchDetector::DetectMatches(const GameBoard& board, const CellColors& colors,
                                            MatchList& result) const {
    result.Clear();
    for (int y = 0; y < colors.Height(); ++y) {
        if (TriplesAlongRow(colors, y) != 0) {
            FindRuns(board, colors, {0, y}, RIGHT, colors.Width(), MatchType::Horizontal, result);
        }
    }
}

void VerticalMatchDetector::DetectMatches(const GameBoard& board, const CellColors& colors,
                                          MatchList& result) const {
    result.Clear();
    ForEachColumn(ColumnsWithTriples(colors), [&](int x) {
        FindRuns(board, colors, {x, 0}, DOWN, colors.Height(), MatchType::Vertical, result);
    });
}

void TshapedMatchDetector::DetectMatches(const GameBoard& board, const CellColors& colors,
                                         MatchList& result) const {
    result.Clear();
    FindShapes(board, colors, T_SHAPES, MatchType::TShaped, result);
}

void LshapedMatchDetector::DetectMatches(const GameBoard& board, const CellColors& colors,
                                         MatchList& result) const {
    result.Clear();
    FindShapes(board, colors, L_SHAPES, MatchType::LShaped, result);
}

} // namespace Tessel::Game::Common
