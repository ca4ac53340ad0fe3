#include "game/common/level.h"

#include "core/enum_traits.h"
#include "game/common/string_serializer_utils.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Tessel::Game::Common {

void Level::Validate(Core::ResourceProblems& problems) const {
    auto checkSide = [&](std::string_view place, int side) {
        if (side < 1 || side > MAX_BOARD_SIDE) {
            problems.Add(place, "must be from 1 to " + std::to_string(MAX_BOARD_SIDE) + ", found " +
                                    std::to_string(side));
        }
    };
    checkSide("width", width);
    checkSide("height", height);
    const std::int64_t cells = std::int64_t{width} * std::int64_t{height};
    const auto entries = static_cast<std::int64_t>(tiles.size());
    auto sideFits = [](int side) { return side >= 1 && side <= MAX_BOARD_SIDE; };
    if (sideFits(width) && sideFits(height) && entries != cells) {
        problems.Add("tiles", std::to_string(tiles.size()) +
                                  (tiles.size() == 1 ? " entry, a " : " entries, a ") +
                                  std::to_string(width) + " x " + std::to_string(height) +
                                  (entries < cells ? " board needs " : " board has only ") +
                                  std::to_string(cells));
    }
    if (availableColors.empty()) {
        problems.Add("availableColors", "empty: every random candy and every refill draws from it");
    }
    if (limit < 1) {
        problems.Add("limit", std::string("must be at least 1 ") +
                                  (limitType == LimitType::Moves ? "move" : "second") + ", found " +
                                  std::to_string(limit));
    }
    // The progress bar measures a score against the third star's.
    if (score3 < 1) {
        problems.Add("score3", "must be at least 1, found " + std::to_string(score3));
    }
    if (score1 >= score2) {
        problems.Add("score2", "must be above score1 (" + std::to_string(score1) + "), found " +
                                   std::to_string(score2));
    }
    if (score2 >= score3) {
        problems.Add("score3", "must be above score2 (" + std::to_string(score2) + "), found " +
                                   std::to_string(score3));
    }
    if (collectableChance < 0 || collectableChance > 100) {
        problems.Add("collectableChance", "must be a percentage from 0 to 100, found " +
                                              std::to_string(collectableChance));
    }
    // Without a goal that must be met, the first settled board would win the level.
    if (std::none_of(goals.begin(), goals.end(),
                     [](const auto& goal) { return goal && goal->IsMandatory(); })) {
        problems.Add("goals", "no goal to meet: a level needs at least one goal other than a "
                              "CollectableRewardGoal");
    }
    // The board lists every collectable still due, one entry each.
    for (std::size_t index = 0; index < goals.size(); ++index) {
        const auto* score = dynamic_cast<const ReachScoreGoal*>(goals[index].get());
        if (score && score->score < 1) {
            problems.Add("goals[" + std::to_string(index) + "].score",
                         "must be at least 1, found " + std::to_string(score->score));
        }
        const auto* collect = dynamic_cast<const CollectCollectableGoal*>(goals[index].get());
        if (collect && (collect->amount < 0 || collect->amount > MAX_COLLECTABLES_DUE)) {
            problems.Add("goals[" + std::to_string(index) + "].amount",
                         "must be from 0 to " + std::to_string(MAX_COLLECTABLES_DUE) + ", found " +
                             std::to_string(collect->amount));
        }
        // A reward is one of the boosters won in a level: the set-up empties the player's stock
        // of it, which for a booster from the shop would throw away what the player bought. A
        // reward for nothing would pay out at every explosion.
        const auto* reward = dynamic_cast<const CollectableRewardGoal*>(goals[index].get());
        if (reward && static_cast<int>(reward->boosterReward) <= 3) {
            problems.Add("goals[" + std::to_string(index) + "].boosterReward",
                         "must be a booster won in a level (ColorBombTemporary, MagicWand, "
                         "AcornThief or LollipopTemporary), found " +
                             std::string(Core::EnumName(reward->boosterReward)));
        }
        if (reward && reward->amount < 1) {
            problems.Add("goals[" + std::to_string(index) + "].amount",
                         "must be at least 1, found " + std::to_string(reward->amount));
        }
    }
}

Level Level::Copy() const {
    // The record's one description of its fields serves the copy as well: written out and read
    // back, every cell and goal comes back as its own class.
    return StringSerializerUtils::Deserialize<Level>(StringSerializerUtils::Serialize(*this));
}

} // namespace Tessel::Game::Common
