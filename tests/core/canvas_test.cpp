/*
 * Checks how a canvas derives its scale and its size in canvas units from the screen, and how that
 * size flows down a tree of nodes as rectangles. Each test sets the engine's screen and attaches a
 * Canvas to a root node. Scale and size can be read straight away, whereas the node rectangles are
 * compared after UpdateLayout has run.
 */
#include "core/canvas.h"
#include "core/engine.h"
#include "core/rect_layout.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(CanvasTest, TheReferencePortraitPhoneIsScaledByTheWeightBetweenWidthAndHeight) {
    struct Case {
        int screenWidth;
        int screenHeight;
        float match;
        float scale;
        Vector2 size;
    };
    // The last row tells a geometric blend from a linear one: the width ratio is 2160 / 1080 = 2
    // and the height ratio 1, so a weight of 0.5 gives the square root of 2, not 1.5.
    const std::vector<Case> cases{
        {1080, 1920, 0.0f, 1.0f, {1080.0f, 1920.0f}},
        {540, 960, 0.5f, 0.5f, {1080.0f, 1920.0f}},
        {1080, 2400, 0.0f, 1.0f, {1080.0f, 2400.0f}}, // a tall phone keeps the width
        {1080, 2400, 1.0f, 1.25f, {864.0f, 1920.0f}}, // or the height
        {2160, 1920, 0.5f, 1.41421356f, {1527.35f, 1357.65f}},
    };
    for (const Case& testCase : cases) {
        Engine engine;
        engine.screen = {testCase.screenWidth, testCase.screenHeight};
        Node root(engine, "Canvas");
        Canvas& canvas = root.Attach<Canvas>();
        canvas.heightWeight = testCase.match;
        EXPECT_NEAR(canvas.ScaleFactor(), testCase.scale, 1e-5f)
            << testCase.screenWidth << "x" << testCase.screenHeight << " match " << testCase.match;
        EXPECT_NEAR(canvas.Size().x, testCase.size.x, 0.01f);
        EXPECT_NEAR(canvas.Size().y, testCase.size.y, 0.01f);
    }
}

TEST(CanvasTest, ElementsAreLaidOutFromTheirAnchorsPivotOffsetAndSize) {
    Engine engine;
    engine.screen = {540, 960}; // half the reference: canvas units are half a pixel
    Node root(engine, "Canvas");
    Canvas& canvas = root.Attach<Canvas>();
    Node& panel = root.CreateChild("Panel");
    panel.Attach<RectLayout>().Stretch();
    Node& box = panel.CreateChild("Box");
    auto& boxLayout = box.Attach<RectLayout>();
    // Untouched anchors and pivot mean the centre: (540 + 100, 960 - 200) is (640, 760), and
    // taking off half of 900 by 700 gives the corner (190, 410).
    boxLayout.offset = {100.0f, -200.0f};
    boxLayout.extraSize = {900.0f, 700.0f};
    Node& bar = box.CreateChild("TopBar"); // along the box's top edge, 80 high
    auto& barLayout = bar.Attach<RectLayout>();
    barLayout.anchorMin = {0.0f, 1.0f};
    barLayout.anchorMax = {1.0f, 1.0f};
    barLayout.pivot = {0.5f, 1.0f};
    // Between spread anchors the extra size adds to the anchored width: 900 - 40 is 860. The pivot
    // holds the bar's top at 410 + 700 = 1110, so its lower edge is at 1030.
    barLayout.extraSize = {-40.0f, 80.0f};
    Node& label = bar.CreateChild("Label"); // no layout of its own

    canvas.UpdateLayout();
    EXPECT_EQ(root.rect, (Rect{0.0f, 0.0f, 1080.0f, 1920.0f}));
    EXPECT_EQ(panel.rect, root.rect);
    EXPECT_EQ(box.rect, (Rect{190.0f, 410.0f, 900.0f, 700.0f}));
    EXPECT_EQ(bar.rect, (Rect{210.0f, 1030.0f, 860.0f, 80.0f}));
    EXPECT_EQ(label.rect, bar.rect);
    EXPECT_EQ(canvas.ScreenToCanvas({270.0f, 480.0f}), (Vector2{540.0f, 960.0f}));
}

TEST(CanvasTest, AConstantPixelSizeCanvasMeasuresInScreenPixels) {
    Engine engine;
    engine.screen = {720, 1280};
    Node root(engine, "TransitionCanvas");
    Canvas& canvas = root.Attach<Canvas>();
    // Scaling by the reference width would give 720 / 1080 here, so a factor of 1 shows that this
    // mode ignores the reference.
    canvas.scaleMode = CanvasScaleMode::PixelUnits;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), (Vector2{720.0f, 1280.0f}));
}

} // namespace
} // namespace Tessel::Core
