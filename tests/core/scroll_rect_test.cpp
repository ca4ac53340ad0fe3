/*
 * Moves a 5000-unit-high content inside a 1000-unit-high view, by drag and by normalized position,
 * and checks where it comes to rest. The fixture lays the canvas out once, so that the rectangles
 * are known before a test scrolls.
 */
#include "core/canvas.h"
#include "core/engine.h"
#include "core/rect_transform.h"
#include "core/scroll_rect.h"

#include <gtest/gtest.h>

namespace Tessel::Core {
namespace {

class ScrollRectTest : public ::testing::Test {
protected:
    ScrollRectTest() {
        auto& viewLayout = view.AddComponent<RectTransform>();
        viewLayout.anchorMin = viewLayout.anchorMax = {0.0f, 0.0f};
        viewLayout.pivot = {0.0f, 0.0f};
        viewLayout.sizeDelta = {1000.0f, 1000.0f};
        scroll.content = &content;
        contentLayout.anchorMin = contentLayout.anchorMax = {0.0f, 0.0f};
        contentLayout.pivot = {0.0f, 0.0f};
        contentLayout.sizeDelta = {1000.0f, 5000.0f};
        canvas.UpdateLayout();
    }

    Engine engine;
    // The members below are built on one another, from the engine through the nodes to their
    // components, so their order matters.
    Node root{engine, "Canvas"};
    Canvas& canvas = root.AddComponent<Canvas>();
    Node& view = root.CreateChild("ScrollView");
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    Node& content = view.CreateChild("Content");
    RectTransform& contentLayout = content.AddComponent<RectTransform>();
};

TEST_F(ScrollRectTest, ThePositionCanBeSetWhileDraggingIsOffAndStaysWithinTheContent) {
    scroll.vertical = false;
    PointerEventData drag;
    drag.delta = {0.0f, -500.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.anchoredPosition.y, 0.0f);

    scroll.SetVerticalNormalizedPosition(0.5f);
    // The content can travel 5000 - 1000 = 4000 units, so a position of 0.5 puts it at -2000.
    EXPECT_FLOAT_EQ(contentLayout.anchoredPosition.y, -2000.0f);
    EXPECT_FLOAT_EQ(content.rect.y, -2000.0f);
    EXPECT_FLOAT_EQ(scroll.GetVerticalNormalizedPosition(), 0.5f);
    scroll.SetVerticalNormalizedPosition(7.0f);
    EXPECT_FLOAT_EQ(scroll.GetVerticalNormalizedPosition(), 1.0f);
    // The 7.0 was cut to 1.0: the content lies at -4000 and its top edge at -4000 + 5000 = 1000,
    // level with the view's.
    EXPECT_FLOAT_EQ(content.rect.y + content.rect.height, 1000.0f);
}

TEST_F(ScrollRectTest, DragsMoveTheContentOnlyAlongTheEnabledAxes) {
    PointerEventData drag;
    drag.delta = {-300.0f, -300.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(contentLayout.anchoredPosition.y, -300.0f);
    // From -300 this drag would lead to -9300, but the travel ends at -4000.
    drag.delta = {0.0f, -9000.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.anchoredPosition.y, -4000.0f);
}

} // namespace
} // namespace Tessel::Core
