// The way a shop that finds the balance too low sends the player to the coin shop and comes back:
// the shop closes itself, the coin shop opens over the same scene, and when the coin shop closes
// the shop opens again in the state it had.
#pragma once

#include <functional>
#include <string_view>

namespace Tessel::Core {
class BaseScene;
class Log;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

inline constexpr std::string_view BUY_COINS_POPUP = "Popups/BuyCoinsPopup";

// Opens the coin shop over `scene`; `reopen` runs when it closes. Without a coin shop nothing
// opens, `reopen` never runs and `log` is warned that `shopName` is not shown again.
void OpenCoinShopThenReopen(Core::BaseScene& scene, Core::Log& log, std::string_view shopName,
                            std::function<void()> reopen);

} // namespace Tessel::Game::Popups
