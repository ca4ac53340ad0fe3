// The codes of the events the master raises to every player of the room when a level ends.
#pragma once

#include <cstdint>

namespace Tessel::Game::Common {

struct EventTypes {
    static constexpr std::uint8_t EndGameVictory = 1;
    static constexpr std::uint8_t EndGameLoss = 2;
};

} // namespace Tessel::Game::Common
