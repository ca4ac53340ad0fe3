// The detectors that find the lines of a board: horizontal, vertical, T-shaped and L-shaped.
// Both clients of a duel resolve the same moves from these results, so the order of the matches
// and of the pieces inside each match is fixed: move resolution picks a piece of a match by its
// position in the list.
#pragma once

#include "game/common/enums.h"
#include "game/common/tile.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Tessel::Game::Common {

class GameBoard;

// The colour a piece matches by: a candy's (plain, striped or wrapped) colour. Colour bombs,
// blocks, collectables and empty cells have none and never belong to a match.
inline std::optional<CandyColor> MatchColorOf(const Tile* tile) {
    const Candy* candy = AsCandy(tile);
    return candy ? std::optional<CandyColor>(candy->color) : std::nullopt;
}

// A line of three or more same-coloured candies, or a T or L shape of them.
struct Match {
    MatchType type = MatchType::Horizontal;
    std::vector<Tile*> tiles; // in the order the detector found them; no piece twice

    Match() = default;
    explicit Match(MatchType matchType) : type(matchType) {}

    // Appends without looking for duplicates: no detector adds a piece twice to one match.
    void AddTile(Tile* tile) { tiles.push_back(tile); }
};

// The match colour of every cell of a board, read once per scan so that the scans compare small
// numbers instead of asking each piece what it is. A margin of cells without colour surrounds the
// grid, wide enough for every cell a pattern reads around its pivot, so the scans run off the
// edges without bounds checks.
class CellColors {
public:
    static constexpr std::int8_t NO_COLOR = -1;
    static constexpr int MARGIN = 3; // cells on every side of the grid

    // The colour code of a piece: NO_COLOR, or the value of its MatchColorOf.
    static std::int8_t CodeOf(const Tile* tile) {
        const std::optional<CandyColor> color = MatchColorOf(tile);
        return color ? static_cast<std::int8_t>(*color) : NO_COLOR;
    }

    // Reads the board's size and the colour of each of its cells.
    void Read(const GameBoard& board);
    // Exchanges the colours of two cells of the grid, as an exchange of their pieces would.
    void Exchange(int ax, int ay, int bx, int by) {
        std::swap(colors_[Index(ax, ay)], colors_[Index(bx, by)]);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour code of (x, y), which may lie up to MARGIN cells outside the grid; NO_COLOR or
    // the CandyColor's value.
    std::int8_t At(int x, int y) const { return colors_[Index(x, y)]; }

    // The flat layout, margins included, for scans that step through it by index: (x, y) is at
    // Index(x, y), its right neighbour one further and the cell below it Stride() further.
    std::size_t Index(int x, int y) const {
        assert(x >= -MARGIN && x < width_ + MARGIN && y >= -MARGIN && y < height_ + MARGIN);
        return static_cast<std::size_t>((y + MARGIN) * stride_ + x + MARGIN);
    }
    std::size_t Stride() const { return static_cast<std::size_t>(stride_); }
    std::size_t Size() const { return colors_.size(); }
    std::int8_t AtIndex(std::size_t index) const { return colors_[index]; }

private:
    std::vector<std::int8_t> colors_;
    int width_ = 0;  // cells
    int height_ = 0; // cells
    int stride_ = 0; // entries per row, margins included
};

// The matches of one detector run. A caller that keeps one across runs reuses its storage: the
// matches' piece lists keep their capacity and the working colours their size, so a warm run
// allocates nothing.
class MatchList {
public:
    // Forgets the matches; their storage stays for the next run.
    void Clear() { count_ = 0; }
    // A new, empty match of `type` at the end of the list; valid until the next Add.
    Match& Add(MatchType type);

    std::size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const Match& operator[](std::size_t index) const {
        assert(index < count_);
        return matches_[index];
    }
    std::span<const Match> Matches() const { return {matches_.data(), count_}; }
    const Match* begin() const { return matches_.data(); }
    const Match* end() const { return matches_.data() + count_; }

    // Moves the matches out into a list of their own, leaving this one empty.
    std::vector<Match> Take();

private:
    friend class MatchDetector;

    std::vector<Match> matches_; // the first count_ are the matches; the rest are kept for reuse
    std::size_t count_ = 0;
    CellColors colors_; // the colours read for a detector run without colours of its own
};

// Finds every match of one kind on the whole board. Detectors only read the board and keep no
// state between runs, so they can run at any time.
class MatchDetector {
public:
    virtual ~MatchDetector() = default;

    // The board's matches in a new list.
    std::vector<Match> DetectMatches(const GameBoard& board) const;
    // The same matches in `result`, which is emptied first and whose storage is reused.
    void DetectMatches(const GameBoard& board, MatchList& result) const;
    // The same again from `colors`, the board's colours as CellColors::Read has just taken them,
    // so that several detectors run on one reading.
    virtual void DetectMatches(const GameBoard& board, const CellColors& colors,
                               MatchList& result) const = 0;
};

// Runs of three or more along each row, rows from the top, each from the left.
class HorizontalMatchDetector final : public MatchDetector {
public:
    using MatchDetector::DetectMatches;
    void DetectMatches(const GameBoard& board, const CellColors& colors,
                       MatchList& result) const override;
};

// Runs of three or more down each column, columns from the left, each from the top.
class VerticalMatchDetector final : public MatchDetector {
public:
    using MatchDetector::DetectMatches;
    void DetectMatches(const GameBoard& board, const CellColors& colors,
                       MatchList& result) const override;
};

// A line of three with a line of two joined to its middle, tried with every cell as the pivot.
class TshapedMatchDetector final : public MatchDetector {
public:
    using MatchDetector::DetectMatches;
    void DetectMatches(const GameBoard& board, const CellColors& colors,
                       MatchList& result) const override;
};

// Two lines of three sharing an end piece, tried with every cell as the corner.
class LshapedMatchDetector final : public MatchDetector {
public:
    using MatchDetector::DetectMatches;
    void DetectMatches(const GameBoard& board, const CellColors& colors,
                       MatchList& result) const override;
};

} // namespace Tessel::Game::Common
