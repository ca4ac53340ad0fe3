/*
 * Opens an alert pop-up through a scene and checks its texts and its two closing buttons. Taps go
 * in as pointer presses at screen positions, so layout, hit testing and the button's delayed
 * action all take part in closing it.
 */
#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/pointer_input.h"
#include "support/scene_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace Tessel::Core {
namespace {

class AlertPopupTest : public ::testing::Test {
protected:
    // Registration has to come before Open(), which asks the scene for the pop-up by its path.
    AlertPopupTest() { AlertPopup::Register(rig.popups); }

    AlertPopup* Open() {
        return rig.scene->OpenPopup<AlertPopup>(PopupPath<AlertPopup>(), [](AlertPopup& popup) {
            popup.SetTitle("Reward");
            popup.SetText("You earned 50 coins!");
        });
    }

    Testing::SceneRig rig;
};

TEST_F(AlertPopupTest, ShowsTheTitleAndTheTextGivenWhenItIsOpened) {
    AlertPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->GetText(), "Reward");
    EXPECT_EQ(popup->bodyText->GetText(), "You earned 50 coins!");
}

TEST_F(AlertPopupTest, EitherOfItsButtonsClosesIt) {
    for (const char* buttonName : {"CloseButton", "OkButton"}) {
        AlertPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        int closes = 0;
        popup->onClose.AddListener([&closes] { ++closes; });
        // A tap in the middle of the button, through the pointer.
        PointerInput input(rig.scenes);
        Node* button = popup->GetNode().FindChild(buttonName);
        // The button's rectangle is only read after the layout has been brought up to date.
        rig.canvas->Find<Canvas>()->UpdateLayout();
        const Rect& area = button->rect;
        const float scale = rig.canvas->Find<Canvas>()->ScaleFactor();
        // The rectangle is in canvas units and the pointer in scaled ones: with x 100, width 40
        // and scale 2 the centre is (100 + 20) * 2 = 240.
        const Vector2 centre{(area.x + area.width * 0.5f) * scale,
                             (area.y + area.height * 0.5f) * scale};
        input.PointerDown(PointerButton::Primary, centre);
        input.PointerUp(PointerButton::Primary, centre);
        rig.Frames(2); // the action runs 0.1 s after the tap
        EXPECT_EQ(closes, 1) << buttonName;
        EXPECT_TRUE(rig.scene->currentPopups.empty()) << buttonName;
        // Lets the closed pop-up go before the next round, since its listener refers to this
        // round's counter.
        rig.Frames(20);
    }
}

} // namespace
} // namespace Tessel::Core
