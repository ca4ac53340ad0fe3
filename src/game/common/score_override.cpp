/*
 * Gives both score classes their text: the enum value's name, then a colon and the points.
 */
#include "game/common/score_override.h"

namespace Tessel::Game::Common {

std::string TileScore::ToString() const {
    return std::string(Core::EnumName(type)) + ": " + std::to_string(score);
}

std::string ElementScore::ToString() const {
    return std::string(Core::EnumName(type)) + ": " + std::to_string(score);
}

} // namespace Tessel::Game::Common
