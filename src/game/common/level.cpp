#include "game/common/level.h"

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
}

} // namespace Tessel::Game::Common
