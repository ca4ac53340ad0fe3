/*
 * Checks the popup that asks for a rating: which level triggers the next offer, how the rating
 * decides between feedback mail and store page, and when the offer is switched off for good. Each
 * test loads the level scene and opens the popup on it, so stored values and configuration that
 * matter at opening must be set before Open. Links are not followed; the rig's device records the
 * addresses it was asked to open.
 */
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/rate_us_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::StoredKeys::NEXT_LEVEL;
using Common::StoredKeys::NEXT_LEVEL_RATE_US;
using Common::StoredKeys::RATED_US;

class RateUsPopupTest : public ::testing::Test {
protected:
    RateUsPopup* Open() {
        rig.Load(Scenes::LevelScene::SCENE_NAME);
        return rig.Scene()->OpenPopup<RateUsPopup>(Core::PopupPath<RateUsPopup>());
    }
    static int LitStars(const RateUsPopup& popup) {
        int lit = 0;
        for (const Core::Image* star : popup.starImages) {
            // A star counts as lit when its sprite has the name of the enabled sprite, so the
            // count follows what is drawn and not the popup's own rating value.
            lit += star->GetSprite().name == popup.enabledStarSprite.name ? 1 : 0;
        }
        return lit;
    }

    Testing::MetaSceneRig rig;
};

TEST_F(RateUsPopupTest, ItOpensWithFiveStarsAndMovesTheNextOfferFifteenLevelsOn) {
    EXPECT_EQ(rig.store.SetInt(NEXT_LEVEL, 4), Platform::StoreResult::Written);
    RateUsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentRating, 5);
    EXPECT_EQ(LitStars(*popup), 5);
    EXPECT_EQ(popup->buttonText->GetText(), "Rate Us");
    // Opening alone moves the next offer on, whatever the player then does: level 4 plus 15 gives
    // 19.
    EXPECT_EQ(rig.store.GetInt(NEXT_LEVEL_RATE_US), 19);
}

TEST_F(RateUsPopupTest, WithoutAStoredLevelTheNextOfferCountsFromLevelTen) {
    // The key is removed, not set to 0, because the fallback applies to a missing value.
    EXPECT_EQ(rig.store.DeleteKey(NEXT_LEVEL), Platform::StoreResult::Written);
    ASSERT_NE(Open(), nullptr);
    // The fallback level of 10 plus the 15 levels gives 25.
    EXPECT_EQ(rig.store.GetInt(NEXT_LEVEL_RATE_US), 25);
}

TEST_F(RateUsPopupTest, TheRatingChoosesTheWordingAndTheLink) {
    // This identifier ends up in the store link below. The test of the good rating sets one in the
    // configuration instead and expects that one in the link.
    rig.device.SetApplicationIdentifier("tessel.test");
    RateUsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const std::string mail =
        "mailto:" + rig.manager->gameConfig.supportEmailAddress + "?subject=Feedback&body=Feedback";
    const std::string store = "market://details?id=tessel.test";
    struct Case {
        int rating;
        const char* wording;
        int lit;
        std::string link;
    };
    // The cases lie on both sides of the change: 2 still asks for a comment by mail, while 3 is
    // the lowest rating that leads to the store.
    for (const Case& test : {Case{1, "Comment", 1, mail}, Case{2, "Comment", 2, mail},
                             Case{3, "Rate Us", 3, store}, Case{5, "Rate Us", 5, store}}) {
        popup->SetRating(test.rating);
        EXPECT_EQ(popup->buttonText->GetText(), test.wording) << test.rating;
        EXPECT_EQ(LitStars(*popup), test.lit) << test.rating;
        // The popup builds either link on request, so the test picks the one for the rating with
        // the same threshold constant.
        EXPECT_EQ(test.rating < RateUsPopup::RATING_THRESHOLD ? popup->FeedbackMailLink()
                                                              : popup->StorePageLink(),
                  test.link);
    }
}

TEST_F(RateUsPopupTest, TheMainButtonOpensTheLinkOnceDisarmsTheOfferAndCloses) {
    RateUsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "Star2");
    // The button is pressed twice while the popup is still waiting to close. Only one address may
    // be recorded, and it is the mail link, because two stars are below the threshold.
    popup->RateUsButtonPressed();
    popup->RateUsButtonPressed();
    EXPECT_EQ(rig.device.OpenedUrls(), std::vector<std::string>{popup->FeedbackMailLink()});
    EXPECT_EQ(rig.store.GetInt(RATED_US), 1);
    // The rating is stored at once, but the popup stays open until the delay has passed.
    EXPECT_TRUE(rig.Scene()->HasOpenPopup());
    rig.Advance(RateUsPopup::CLOSE_DELAY);
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(RateUsPopupTest, AGoodRatingOpensTheStorePageOfTheConfiguredApplication) {
    rig.manager->gameConfig.applicationIdentifier = "tessel.store";
    RateUsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "Star4");
    popup->RateUsButtonPressed();
    // Four stars lead to the store page, and the link carries the identifier from the
    // configuration.
    EXPECT_EQ(rig.device.OpenedUrls(),
              std::vector<std::string>{"market://details?id=tessel.store"});
}

TEST_F(RateUsPopupTest, LaterClosesAndKeepsTheOfferArmed) {
    RateUsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "LaterButton");
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
    // The flag stays 0 and no link is opened, so the popup may be offered again later.
    EXPECT_EQ(rig.store.GetInt(RATED_US), 0);
    EXPECT_TRUE(rig.device.OpenedUrls().empty());
}

} // namespace
} // namespace Tessel::Game::Popups
