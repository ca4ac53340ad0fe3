/*
 * Opens four popups for both stored avatar values and checks that the girl or the boy is shown,
 * but not both.
 */
#include "game/common/stored_keys.h"
#include "game/popups/chosen_avatar.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/end_game_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

TEST(ChosenAvatarTest, EveryPopupWithTheAvatarsShowsOnlyTheChosenOne) {
    const std::vector<std::string> paths{Core::PopupPath<WinPopup>(), Core::PopupPath<LosePopup>(),
                                         Core::PopupPath<NoMovesOrTimePopup>(),
                                         Core::PopupPath<DisconnectedPopup>()};
    Testing::LevelPopupRig rig;
    for (const int avatar : {0, 1}) {
        // The choice is stored before the popups are opened, as they are checked straight after
        // opening. Value 0 shows the girl and 1 the boy.
        EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::AVATAR_SELECTED, avatar),
                  Platform::StoreResult::Written);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path + " with avatar " + std::to_string(avatar));
            // Opening by path as the base type lets one loop handle the four popup classes, since
            // the test needs just their nodes.
            Core::Popup* popup = rig.scene->OpenPopup<Core::Popup>(path);
            ASSERT_NE(popup, nullptr);
            const Core::Node* girl = Testing::LevelPopupRig::Find(popup->GetNode(), "Girl");
            const Core::Node* boy = Testing::LevelPopupRig::Find(popup->GetNode(), "Boy");
            ASSERT_NE(girl, nullptr);
            ASSERT_NE(boy, nullptr);
            EXPECT_EQ(girl->IsLiveSelf(), avatar == 0);
            EXPECT_EQ(boy->IsLiveSelf(), avatar != 0);
            popup->Close();
            // One rig serves the eight rounds, two avatars by four popups, so each popup gets
            // frames to finish closing before the next one is opened.
            rig.Frames(20);
        }
    }
}

} // namespace
} // namespace Tessel::Game::Popups
