// One level as its level file gives it: the board's cells, the limit, the colours in play, the
// star scores and the goals. The same record, written compactly, is the "SetLevel" payload that
// gives both players of a duel an identical board.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/resource_error.h"
#include "game/common/enums.h"
#include "game/common/goal.h"
#include "game/common/level_tile.h"

#include <map>
#include <memory>
#include <vector>

namespace Tessel::Game::Common {

// The most collectables one goal may ask for.
constexpr int MAX_COLLECTABLES_DUE = 1000;
// The most columns and the most rows of a board: every swap scans the whole board.
constexpr int MAX_BOARD_SIDE = 30;

struct Level {
    int id = 0;     // the level number under which progress is stored, whatever file it came from
    int width = 0;  // columns
    int height = 0; // rows
    // Cell (x, y) is entry x + y * width, row 0 at the top; an empty entry is a plain cell
    // without an element. There is one entry for every cell, no more.
    Core::FamilyList<LevelTile> tiles;
    LimitType limitType = LimitType::Moves;
    int limit = 0; // moves or seconds
    Core::FamilyList<Goal> goals;
    // Each entry is one equally likely outcome of a colour draw.
    std::vector<CandyColor> availableColors;
    int score1 = 0;
    int score2 = 0;
    int score3 = 0;
    bool awardSpecialCandies = false; // the moves left become special candies on a win
    AwardedSpecialCandyType awardedSpecialCandyType = AwardedSpecialCandyType::Striped;
    int collectableChance = 0; // percent
    // A booster is offered only if its key is present with true.
    std::map<BoosterType, bool> availableBoosters;

    template <class V>
    void Describe(V& v) {
        v.Field("id", id);
        v.Field("width", width);
        v.Field("height", height);
        v.Field("tiles", tiles, Core::NullEntries::Allowed);
        v.Field("limitType", limitType);
        v.Field("limit", limit);
        v.Field("goals", goals);
        v.Field("availableColors", availableColors);
        v.Field("score1", score1);
        v.Field("score2", score2);
        v.Field("score3", score3);
        v.Field("awardSpecialCandies", awardSpecialCandies);
        v.Field("awardedSpecialCandyType", awardedSpecialCandyType);
        v.Field("collectableChance", collectableChance);
        v.Field("availableBoosters", availableBoosters);
    }

    // The problems that make a level unplayable although every field read well: a board without
    // columns or rows or larger than MAX_BOARD_SIDE, a cell list that does not fit it, no colour
    // to draw from, no move or second to play, star scores that cannot be reached in order, a
    // collectable chance that is no percentage, and goals that leave nothing to play for.
    void Validate(Core::ResourceProblems& problems) const;
    // The stars a final score earns: 3 from score3, 2 from score2, 1 from score1, else none.
    int StarsForScore(int score) const {
        return score >= score3 ? 3 : score >= score2 ? 2 : score >= score1 ? 1 : 0;
    }
    // A copy of every field, the cells and goals included.
    Level Copy() const;

    // Field by field; cells and goals by class and fields.
    bool operator==(const Level&) const = default;
};

} // namespace Tessel::Game::Common
