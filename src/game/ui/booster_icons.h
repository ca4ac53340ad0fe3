// The pictures of the boosters, shared by the booster bar and the booster pop-ups. The rewards
// that a level hands out look like the boosters they copy.
#pragma once

#include <string_view>

namespace Tessel::Game::UI::BoosterIcons {

inline constexpr std::string_view LOLLIPOP = "Game/BoosterLollipop";
inline constexpr std::string_view BOMB = "Game/BoosterBomb";
inline constexpr std::string_view SWITCH = "Game/BoosterSwitch";
inline constexpr std::string_view COLOR_BOMB = "Game/BoosterColorBomb";
inline constexpr std::string_view MAGIC_WAND = "Game/BoosterMagicWand";
inline constexpr std::string_view ACORN_THIEF = "Game/BoosterAcornThief";

} // namespace Tessel::Game::UI::BoosterIcons
