/*
 * Checks that the coins bar shows the stored balance, follows a purchase and opens the coin shop.
 */
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_coins_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/buy_coins_bar.h"

#include <gtest/gtest.h>

namespace Tessel::Game::UI {
namespace {

TEST(BuyCoinsBarTest, TheBarFollowsTheBalanceAndOpensTheCoinShop) {
    Testing::MetaSceneRig rig;
    // Stored before the scene loads, so the bar has to start from this balance. Spending 300 then
    // leaves 950, which needs no thousands separator.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 1250),
              Platform::StoreResult::Written);
    rig.Load(Scenes::LevelScene::SCENE_NAME);
    BuyCoinsBar& bar =
        *Testing::MetaSceneRig::Find(*rig.Scene()->canvas, "BuyCoinsBar")->Find<BuyCoinsBar>();
    EXPECT_EQ(bar.numCoinsText->GetText(), "1,250");
    EXPECT_EQ(rig.manager->coinsSystem.SpendCoins(300), Platform::StoreResult::Written);
    EXPECT_EQ(bar.numCoinsText->GetText(), "950");
    rig.Tap(bar.GetNode(), "BuyButton");
    EXPECT_NE(rig.Top<Popups::BuyCoinsPopup>(), nullptr);
}

} // namespace
} // namespace Tessel::Game::UI
