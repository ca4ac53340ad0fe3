/*
 * Checks how a panel is fitted to the part of the screen the device reports as safe. The rectangle
 * is turned into anchors, as fractions of the screen size, on waking and again on a refresh if it
 * differs from the last one applied. Each fit writes one log line, which the tests count to tell a
 * real fit from a skipped one.
 */
#include "backends/headless/headless_device.h"
#include "core/engine.h"
#include "core/rect_layout.h"
#include "game/ui/safe_area.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::UI {
namespace {

class SafeAreaTest : public ::testing::Test {
protected:
    // The screen, the safe rectangle and the panel's layout are set up before the component
    // exists, because waking reads them at once.
    SafeAreaTest() {
        device.SetScreenSize({1080, 2400});
        device.SetSafeArea({0.0f, 96.0f, 1080.0f, 2172.0f});
        panel.Attach<Core::RectLayout>().Stretch();
    }

    // Kept out of the constructor so that a test can change the device's rectangle before the
    // first fit.
    SafeArea& Wake() {
        SafeArea& area = panel.Attach<SafeArea>(device);
        area.OnCreated();
        return area;
    }

    Testing::RecordingLog log;
    Core::Engine engine{log};
    Platform::Headless::HeadlessDevice device;
    Core::Node panel{engine, "SafeAreaPanel"};
};

TEST_F(SafeAreaTest, WakingFitsThePanelsAnchorsToTheSafeRectangle) {
    SafeArea& area = Wake();
    const auto* layout = panel.Find<Core::RectLayout>();
    EXPECT_EQ(area.Panel, layout);
    EXPECT_EQ(area.LastSafeArea, (Platform::PixelRect{0.0f, 96.0f, 1080.0f, 2172.0f}));
    EXPECT_FLOAT_EQ(layout->anchorMin.x, 0.0f);
    // The lower edge is 96 / 2400 = 0.04 and the upper one (96 + 2172) / 2400 = 0.945.
    EXPECT_FLOAT_EQ(layout->anchorMin.y, 0.04f);
    EXPECT_FLOAT_EQ(layout->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(layout->anchorMax.y, 0.945f);
    EXPECT_EQ(layout->extraSize, (Core::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"New safe area applied to SafeAreaPanel: x=0, y=96, "
                                        "w=1080, h=2172 on full extents w=1080, h=2400"}));
}

TEST_F(SafeAreaTest, ThePanelIsRecomputedOnlyWhenTheSafeRectangleChanges) {
    SafeArea& area = Wake();
    auto* layout = panel.Find<Core::RectLayout>();
    layout->extraSize = {10.0f, 10.0f}; // a change the next fit would undo
    area.Refresh();
    area.Refresh();
    // The one line is from the waking; neither refresh added another.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(layout->extraSize, (Core::Vector2{10.0f, 10.0f}));

    device.SetSafeArea({40.5f, 0.0f, 1039.5f, 2400.0f});
    area.Refresh();
    area.Refresh();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].message, "New safe area applied to SafeAreaPanel: x=40.5, y=0, "
                                    "w=1039.5, h=2400 on full extents w=1080, h=2400");
    EXPECT_EQ(layout->extraSize, (Core::Vector2{0.0f, 0.0f}));
    // The left edge is 40.5 / 1080 = 0.0375, and the right one (40.5 + 1039.5) / 1080 = 1.
    EXPECT_FLOAT_EQ(layout->anchorMin.x, 0.0375f);
    EXPECT_FLOAT_EQ(layout->anchorMax.x, 1.0f);
}

TEST_F(SafeAreaTest, AnEmptySafeRectangleEqualsTheInitialOneAndIsNotApplied) {
    device.SetSafeArea({});
    SafeArea& area = Wake();
    // The remembered rectangle starts out empty too, so the comparison finds no change and the
    // anchors are left alone.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(area.LastSafeArea, Platform::PixelRect{});
}

} // namespace
} // namespace Tessel::Game::UI
