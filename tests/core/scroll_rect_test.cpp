/*
 * Checks how far a ScrollRect lets its content move, by drag and by normalized position. The
 * fixture lays a content 5000 units high in a view 1000 high, so the vertical offset runs from 0
 * down to -4000. The tests read the result from the content's layout offset and from its rect.
 */
#include "core/canvas.h"
#include "core/engine.h"
#include "core/rect_layout.h"
#include "core/scroll_rect.h"

#include <gtest/gtest.h>

namespace Tessel::Core {
namespace {

class ScrollRectTest : public ::testing::Test {
protected:
    ScrollRectTest() {
        auto& viewLayout = view.Attach<RectLayout>();
        viewLayout.anchorMin = viewLayout.anchorMax = {0.0f, 0.0f};
        viewLayout.pivot = {0.0f, 0.0f};
        viewLayout.extraSize = {1000.0f, 1000.0f};
        scroll.content = &content;
        contentLayout.anchorMin = contentLayout.anchorMax = {0.0f, 0.0f};
        contentLayout.pivot = {0.0f, 0.0f};
        contentLayout.extraSize = {1000.0f, 5000.0f};
        canvas.UpdateLayout();
    }

    // The initializers use the members above them, so this order has to stay; the nodes also go
    // before the engine they were built on.
    Engine engine;
    Node root{engine, "Canvas"};
    Canvas& canvas = root.Attach<Canvas>();
    Node& view = root.CreateChild("ScrollView");
    ScrollRect& scroll = view.Attach<ScrollRect>();
    Node& content = view.CreateChild("Content");
    RectLayout& contentLayout = content.Attach<RectLayout>();
};

TEST_F(ScrollRectTest, ThePositionCanBeSetWhileDraggingIsOffAndStaysWithinTheContent) {
    scroll.vertical = false;
    PointerEventData drag;
    drag.delta = {0.0f, -500.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, 0.0f);

    // Half of the 4000 units of travel gives -2000, and the rect follows without another layout
    // call from the test.
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, -2000.0f);
    EXPECT_FLOAT_EQ(content.rect.y, -2000.0f);
    EXPECT_FLOAT_EQ(scroll.GetVerticalNormalizedPosition(), 0.5f);
    // The position is held at 1: the content then starts at -4000 and its end, -4000 + 5000, meets
    // the view's edge at 1000.
    scroll.SetVerticalNormalizedPosition(7.0f);
    EXPECT_FLOAT_EQ(scroll.GetVerticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(content.rect.y + content.rect.height, 1000.0f);
}

TEST_F(ScrollRectTest, DragsMoveTheContentOnlyAlongTheEnabledAxes) {
    PointerEventData drag;
    drag.delta = {-300.0f, -300.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.offset.x, 0.0f);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, -300.0f);
    // From -300 this would lead to -9300, so the offset stops at -4000.
    drag.delta = {0.0f, -9000.0f};
    scroll.OnDrag(drag);
    EXPECT_FLOAT_EQ(contentLayout.offset.y, -4000.0f);
}

} // namespace
} // namespace Tessel::Core
