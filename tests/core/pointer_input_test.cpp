#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/pointer_input.h"
#include "core/rect_layout.h"
#include "core/scroll_rect.h"
#include "support/scene_rig.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

using Testing::SceneRig;

// An element of `size` canvas units centred at `centre` with an image that catches the pointer.
Node& Element(Node& parent, std::string name, Vector2 centre, Vector2 size) {
    Node& node = parent.CreateChild(std::move(name));
    auto& layout = node.Attach<RectLayout>();
    layout.anchorMin = layout.anchorMax = {0.0f, 0.0f};
    layout.offset = centre;
    layout.extraSize = size;
    node.Attach<Image>();
    return node;
}

class PointerInputTest : public ::testing::Test {
protected:
    PointerInputTest() {
        rig.engine.screen = {540, 960}; // one pixel is two canvas units
        button = &Element(*rig.canvas, "PlayButton", {540.0f, 400.0f}, {300.0f, 120.0f})
                      .Attach<AnimatedButton>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    // A tap at a point of the canvas, given in canvas units.
    void Tap(Vector2 point, PointerButton pointerButton = PointerButton::Primary) {
        const Vector2 screen{point.x * 0.5f, point.y * 0.5f};
        input.PointerDown(pointerButton, screen);
        input.PointerUp(pointerButton, screen);
        rig.engine.Advance(SecondsToMicroseconds(0.6));
    }

    // Presses at `from` (screen pixels), moves twice by `step` pixels upwards, and releases.
    void Drag(Vector2 from, float step) {
        input.PointerDown(PointerButton::Primary, from);
        input.PointerMove({from.x, from.y + step});
        input.PointerMove({from.x, from.y + 2.0f * step});
        input.PointerUp(PointerButton::Primary, {from.x, from.y + 2.0f * step});
        rig.engine.Advance(SecondsToMicroseconds(0.6));
    }

    SceneRig rig;
    PointerInput input{rig.scenes};
    AnimatedButton* button = nullptr;
    int clicks = 0;
};

TEST_F(PointerInputTest, ATapOnAButtonOrItsLabelClicksIt) {
    Node& label = button->GetNode().CreateChild("Label");
    label.Attach<Text>();
    Tap({540.0f, 400.0f});
    Tap({400.0f, 350.0f});
    EXPECT_EQ(clicks, 2);
    Tap({540.0f, 500.0f}); // above the button
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerInputTest, WhatIsDrawnOnTopCatchesThePointerFirst) {
    Node& cover = Element(*rig.canvas, "Panel", {540.0f, 960.0f}, {1080.0f, 1920.0f});
    Tap({540.0f, 400.0f});
    EXPECT_EQ(clicks, 0);
    cover.Find<Image>()->raycastTarget = false;
    Tap({540.0f, 400.0f});
    EXPECT_EQ(clicks, 1);
    cover.SetLive(false);
    Tap({540.0f, 400.0f});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerInputTest, AnOverlayCanvasOfThePersistentObjectsCoversTheScene) {
    Node& overlay = rig.scenes.PersistentRoot().CreateChild("TransitionCanvas");
    auto& canvas = overlay.Attach<Canvas>();
    canvas.sortingOrder = 100;
    Element(overlay, "Overlay", {540.0f, 960.0f}, {1080.0f, 1920.0f});
    Tap({540.0f, 400.0f});
    EXPECT_EQ(clicks, 0);
    overlay.Destroy();
    Tap({540.0f, 400.0f});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, APressReleasedElsewhereIsNoClick) {
    input.PointerDown(PointerButton::Primary, {270.0f, 200.0f});
    input.PointerUp(PointerButton::Primary, {270.0f, 600.0f});
    rig.engine.Advance(SecondsToMicroseconds(0.6));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerInputTest, DraggingAListFromOneOfItsButtonsScrollsItInsteadOfClicking) {
    Node& view = Element(*rig.canvas, "Map", {540.0f, 1200.0f}, {1080.0f, 800.0f});
    view.isMask = true;
    auto& scroll = view.Attach<ScrollRect>();
    Node& content = view.CreateChild("Content");
    auto& contentLayout = content.Attach<RectLayout>();
    contentLayout.anchorMin = {0.0f, 0.0f};
    contentLayout.anchorMax = {1.0f, 0.0f};
    contentLayout.pivot = {0.5f, 0.0f};
    contentLayout.extraSize = {0.0f, 3000.0f}; // the content's bottom at the viewport's
    scroll.content = &content;
    auto& levelButton =
        Element(content, "Level1", {540.0f, 200.0f}, {200.0f, 200.0f}).Attach<AnimatedButton>();
    int levelClicks = 0;
    levelButton.onClick.AddListener([&] { ++levelClicks; });

    Tap({540.0f, 1000.0f});
    EXPECT_EQ(levelClicks, 1);

    // Drag up by 60 pixels (120 canvas units): the content's bottom cannot rise above the
    // viewport's, and the press on the button is no click.
    Drag({270.0f, 500.0f}, 30.0f);
    EXPECT_EQ(levelClicks, 1);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, 0.0f);

    // Drag down by 60 pixels: the content follows the pointer.
    Drag({270.0f, 500.0f}, -30.0f);
    EXPECT_EQ(levelClicks, 1);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, -120.0f);
    EXPECT_FLOAT_EQ(content.rect.y, 680.0f);

    // The button now reaches below the viewport, whose mask hides that part from the pointer.
    Tap({540.0f, 790.0f});
    EXPECT_EQ(levelClicks, 1);
    Tap({540.0f, 900.0f});
    EXPECT_EQ(levelClicks, 2);
}

} // namespace
} // namespace Tessel::Core
