#include "game/common/level.h"

#include "core/enum_traits.h"
#include "game/common/string_serializer_utils.h"

#include <cstdint>
#include <string>

namespace Tessel::Game::Common {

void Level::Validate(Core::ResourceProblems& problems) const {
    if (width < 1) {
        problems.Add("width", "must be at least 1, found " + std::to_string(width));
    }
    if (height < 1) {
        problems.Add("height", "must be at least 1, found " + std::to_string(height));
    }
    const std::int64_t cells = std::int64_t{width} * std::int64_t{height};
    if (width >= 1 && height >= 1 && static_cast<std::int64_t>(tiles.size()) < cells) {
        problems.Add("tiles", std::to_string(tiles.size()) +
                                  (tiles.size() == 1 ? " entry, a " : " entries, a ") +
                                  std::to_string(width) + " x " + std::to_string(height) +
                                  " board needs " + std::to_string(cells));
    }
    if (availableColors.empty()) {
        problems.Add("availableColors", "empty: every random candy and every refill draws from it");
    }
    // The board lists every collectable still due, one entry each.
    for (std::size_t index = 0; index < goals.size(); ++index) {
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
