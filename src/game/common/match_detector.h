// The detectors that find the lines of a board: horizontal, vertical, T-shaped and L-shaped.
// Both clients of a duel resolve the same moves from these results, so the order of the matches
// and of the pieces inside each match is fixed: move resolution picks a piece of a match by its
// position in the list.
#pragma once

#include "game/common/cell_colors.h"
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

// A line of three or more same-coloured candies, or a T or L shape of them.
struct Match {
    MatchType type = MatchType::Horizontal;
    std::vector<Tile*> tiles; // in the order the detector found them; no piece twice

    Match() = default;
    explicit Match(MatchType matchType) : type(matchType) {}

    // Appends without looking for duplicates: no detector adds a piece twice to one match.
    void AddTile(Tile* tile) { tiles.push_back(tile); }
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
