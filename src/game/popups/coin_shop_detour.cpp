#include "game/popups/coin_shop_detour.h"

#include "core/base_scene.h"
#include "core/log.h"
#include "core/popup.h"

#include <string>

namespace Tessel::Game::Popups {

void OpenCoinShopThenReopen(Core::BaseScene& scene, Core::Log& log, std::string_view shopName,
                            std::function<void()> reopen) {
    Core::Popup* coinShop = scene.OpenPopup<Core::Popup>(BUY_COINS_POPUP);
    if (!coinShop) {
        log.Warning("No coin shop to open: the " + std::string(shopName) + " is not shown again");
        return;
    }
    // The coin shop is the scene's, so the scene is there when the shop closes.
    coinShop->onClose.AddListener(std::move(reopen));
}

} // namespace Tessel::Game::Popups
