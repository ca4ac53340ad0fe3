/*
 * Checks text fields from the touch that focuses them to the text they submit. Touches go through
 * PointerInput as screen positions, while typing, erasing and confirming go through the engine's
 * keyboard focus, which passes them to the one field that holds it. The fixture places two fields
 * on a canvas, the second one obscured, and records what the first submits.
 */
#include "core/graphic.h"
#include "core/pointer_input.h"
#include "core/popup_layout.h"
#include "core/text_field.h"
#include "support/scene_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

class TextFieldTest : public ::testing::Test {
protected:
    TextFieldTest() {
        rig.engine.screen = {540, 960}; // one pixel is two canvas units
        name = &PopupLayout::Field(*rig.canvas, "Name", {0.0f, 300.0f}, {600.0f, 120.0f}, 48.0f,
                                   "Your name");
        secret = &PopupLayout::Field(*rig.canvas, "Secret", {0.0f, -300.0f}, {600.0f, 120.0f},
                                     48.0f, "Password");
        secret->textComponent->obscured = true;
        NotifyReady(*rig.canvas);
        name->onSubmit.AddListener([this](const std::string& text) { submitted.push_back(text); });
    }

    // A press and release at the centre of `node`, or at a point of the canvas.
    void Touch(const Node& node) {
        // The centre is computed from the node's rect, so the layout must be up to date or the
        // touch could land beside the field.
        rig.canvas->Find<Canvas>()->UpdateLayout();
        Touch({node.rect.x + node.rect.width / 2.0f, node.rect.y + node.rect.height / 2.0f});
    }
    void Touch(Vector2 canvasPoint) {
        // Input arrives in screen pixels, half the canvas units here: canvas point (10, 10) is
        // pressed at (5, 5).
        const Vector2 screen{canvasPoint.x * 0.5f, canvasPoint.y * 0.5f};
        input.PointerDown(PointerButton::Primary, screen);
        input.PointerUp(PointerButton::Primary, screen);
    }
    bool PlaceholderShown(const TextField& field) const {
        return field.placeholder->GetNode().IsLiveSelf();
    }

    Testing::SceneRig rig;
    PointerInput input{rig.scenes};
    TextField* name = nullptr;
    TextField* secret = nullptr;
    std::vector<std::string> submitted;
};

TEST_F(TextFieldTest, ATouchFocusesTheFieldWhichTakesTypedTextErasesAndConfirmsIt) {
    KeyboardFocus& keyboard = rig.engine.keyboard;
    // No field has the focus yet, so the text is lost and is not kept for the field focused next.
    keyboard.Type("lost");
    EXPECT_EQ(name->GetText(), "");
    EXPECT_TRUE(PlaceholderShown(*name));

    Touch(name->GetNode());
    ASSERT_TRUE(name->IsFocused());
    // The placeholder goes as soon as the field is focused, while its text is still empty.
    EXPECT_FALSE(PlaceholderShown(*name));
    EXPECT_TRUE(name->textComponent->caretShown);
    keyboard.Type("Ann");
    // Only a and b are added, which makes Annab; the erase that follows leaves Anna.
    keyboard.Type("a\tb\n"); // control characters are no text
    keyboard.Erase();
    EXPECT_EQ(name->GetText(), "Anna");
    keyboard.Confirm();
    EXPECT_EQ(submitted, std::vector<std::string>{"Anna"});

    // The caret blinks while the field is focused.
    rig.engine.Advance(SecondsToMicroseconds(TextField::CARET_BLINK_TIME));
    EXPECT_FALSE(name->textComponent->caretShown);
    rig.engine.Advance(SecondsToMicroseconds(TextField::CARET_BLINK_TIME));
    EXPECT_TRUE(name->textComponent->caretShown);

    // A touch elsewhere takes the focus away; typing then goes nowhere.
    Touch({10.0f, 10.0f});
    EXPECT_FALSE(name->IsFocused());
    EXPECT_FALSE(name->textComponent->caretShown);
    keyboard.Type("x");
    // Without a focused field the confirmation reaches nobody, so the count of submissions stays
    // at one.
    keyboard.Confirm();
    EXPECT_EQ(name->GetText(), "Anna");
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(TextFieldTest, TheLengthLimitCountsCharactersAndErasingTakesAWholeOne) {
    name->characterLimit = 4;
    name->Focus();
    // The limit cuts after four characters, although the ë takes two bytes in UTF-8 and the kept
    // text is therefore five bytes long.
    rig.engine.keyboard.Type("Zoë's café");
    EXPECT_EQ(name->GetText(), "Zoë'");
    EXPECT_EQ(CharacterCount(name->GetText()), 4);
    rig.engine.keyboard.Erase();
    // The second erase must remove both bytes of the ë, or half a character would be left behind.
    rig.engine.keyboard.Erase();
    EXPECT_EQ(name->GetText(), "Zo");
    // Text set from code is cut to the same four characters, the space included.
    name->SetText("a much longer name");
    EXPECT_EQ(name->GetText(), "a mu");
}

TEST_F(TextFieldTest, TheFocusMovesBetweenFieldsAndAGoneFieldGivesItUp) {
    Touch(name->GetNode());
    Touch(secret->GetNode());
    EXPECT_FALSE(name->IsFocused());
    ASSERT_TRUE(secret->IsFocused());
    rig.engine.keyboard.Type("hunter2");
    EXPECT_EQ(secret->GetText(), "hunter2");
    EXPECT_EQ(name->GetText(), "");
    // The secret is held as typed; it is drawn as dots.
    EXPECT_TRUE(secret->textComponent->obscured);

    secret->GetNode().Destroy();
    // The focus is already empty right after the destroy, before a frame has run.
    EXPECT_EQ(rig.engine.keyboard.Focused(), nullptr);
    // Typing between the destroy and the next frame must not reach the field that is going away.
    rig.engine.keyboard.Type("after");
    rig.Frames(1);

    // A field that is switched off gives up the focus too.
    name->Focus();
    name->GetNode().SetLive(false);
    EXPECT_EQ(rig.engine.keyboard.Focused(), nullptr);
}

} // namespace
} // namespace Tessel::Core
