/*
 * Checks the score bar's geometry and its three stars. Filling the bar sets the three star scores,
 * places the markers and clears what was achieved; each later update turns the score into a width
 * and lights the stars it has reached. The widths expected here are whole percentages of the third
 * star's score, held between 10 and 100.
 */
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "game/ui/display_rig.h"
#include "game/ui/progress_bar.h"
#include "game/ui/progress_star.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::UI {
namespace {

// A bar 200 wide centred at (50, 10) of its parent, with its filled part, its glow and three
// markers.
class ProgressBarTest : public ::testing::Test {
protected:
    // The parts and markers are assigned before the node is told of its creation, so they are in
    // place for whatever the bar and its stars do on waking. The loop goes over the addresses of
    // the marker fields because it has to set them.
    ProgressBarTest() {
        Core::Node& node = rig.canvas.CreateChild("ProgressBar");
        bar = &node.Attach<ProgressBar>();
        bar->progressBarGrey = &Element(node, "Grey");
        bar->progressBarColor = &Element(node, "Color");
        bar->progressBarLights = &Element(node, "Lights");
        for (ProgressStar** marker : {&bar->star1Image, &bar->star2Image, &bar->star3Image}) {
            Core::Node& star = Element(node, "Star").GetNode();
            star.Attach<Core::Animator>();
            *marker = &star.Attach<ProgressStar>();
            (*marker)->onSprite = {"On"};
            (*marker)->offSprite = {"Off"};
        }
        Core::NotifyCreated(node);
    }

    // Every part gets the same rectangle, centred at x = 50 and 200 wide, so its left end is at
    // -50 and its right end at 150.
    static Core::Image& Element(Core::Node& parent, std::string name) {
        Core::Node& node = parent.CreateChild(std::move(name));
        auto& layout = node.Attach<Core::RectLayout>();
        layout.offset = {50.0f, 10.0f};
        layout.extraSize = {200.0f, 20.0f};
        return node.Attach<Core::Image>();
    }

    static const Core::RectLayout& Layout(const Core::Attachment* part) {
        return *part->GetNode().Find<Core::RectLayout>();
    }

    std::array<ProgressStar*, 3> Markers() const {
        return {bar->star1Image, bar->star2Image, bar->star3Image};
    }

    Testing::DisplayRig rig;
    ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, TheFilledPartGrowsFromTheLeftEndAndNeverShowsLessThanATenth) {
    struct Case {
        int score;
        float width;
        float x;
    };
    // The width is 200 times the percentage, and the centre is -50 plus half the width, which
    // keeps the left end fixed. A score of 100 of 400 is 25 %, so 50 wide and centred at -25. 399
    // is 99.75 %, cut to 99 %, hence 198. 20 is only 5 % and is raised to the tenth, and 1000 is
    // held at the full 200.
    const Case cases[] = {
        {0, 20.0f, -40.0f},   {20, 20.0f, -40.0f},  {100, 50.0f, -25.0f},
        {399, 198.0f, 49.0f}, {400, 200.0f, 50.0f}, {1000, 200.0f, 50.0f},
    };
    bar->Fill(100, 200, 400);
    for (const Case& testCase : cases) {
        bar->UpdateProgressBar(testCase.score);
        for (const Core::Image* part : {bar->progressBarColor, bar->progressBarLights}) {
            EXPECT_FLOAT_EQ(Layout(part).extraSize.x, testCase.width) << testCase.score;
            EXPECT_EQ(Layout(part).offset, (Core::Vector2{testCase.x, 10.0f})) << testCase.score;
        }
    }
}

TEST_F(ProgressBarTest, EachStarLightsOnceWithItsSound) {
    bar->Fill(100, 200, 400);
    for (const ProgressStar* marker : Markers()) {
        EXPECT_EQ(marker->image->GetSprite().name, "Off");
    }

    bar->UpdateProgressBar(150);
    // The same score again must add neither a pop nor a sound for the first star.
    bar->UpdateProgressBar(150);
    EXPECT_EQ(bar->star1Image->image->GetSprite().name, "On");
    EXPECT_EQ(bar->star2Image->image->GetSprite().name, "Off");
    EXPECT_EQ(rig.sounds.played, (std::vector<std::string>{"StarProgressBar"}));

    // This jump passes the second and the third star together, and each still plays its own sound,
    // which makes three in all.
    bar->UpdateProgressBar(1000);
    bar->UpdateProgressBar(1200);
    EXPECT_TRUE(bar->star1Achieved && bar->star2Achieved && bar->star3Achieved);
    for (const ProgressStar* marker : Markers()) {
        EXPECT_EQ(marker->image->GetSprite().name, "On");
        EXPECT_EQ(marker->animator->LastTrigger(), "Pop");
        EXPECT_EQ(marker->animator->TriggerCount(), 1);
    }
    EXPECT_EQ(rig.sounds.Count("StarProgressBar"), 3);
}

TEST_F(ProgressBarTest, AScoreAtTheThirdStarFillsTheBarAndLightsEveryStarAtOnce) {
    bar->Fill(100, 200, 400);
    bar->UpdateProgressBar(400);
    EXPECT_FLOAT_EQ(Layout(bar->progressBarColor).extraSize.x, 200.0f);
    EXPECT_TRUE(bar->star1Achieved && bar->star2Achieved && bar->star3Achieved);
    EXPECT_EQ(rig.sounds.Count("StarProgressBar"), 3);
}

TEST_F(ProgressBarTest, TheMarkersStandAtTheirShareOfTheThirdStarsScoreRoundedDown) {
    // 133 of 400 is 33.25 %, cut to 33 %, which puts the first marker at 50 + 66 = 116. The second
    // stands at 50 + 150 = 200 and the third at the full 50 + 200 = 250.
    bar->Fill(133, 300, 400); // 33 % and 75 %
    EXPECT_EQ(Layout(bar->star1Image).offset, (Core::Vector2{116.0f, 10.0f}));
    EXPECT_EQ(Layout(bar->star2Image).offset, (Core::Vector2{200.0f, 10.0f}));
    EXPECT_EQ(Layout(bar->star3Image).offset, (Core::Vector2{250.0f, 10.0f}));
}

TEST_F(ProgressBarTest, FillingTheBarAgainPutsEveryStarBackToReach) {
    bar->Fill(100, 200, 400);
    bar->UpdateProgressBar(400);
    bar->Fill(100, 200, 400);
    EXPECT_FALSE(bar->star1Achieved || bar->star2Achieved || bar->star3Achieved);
    // The bar returns to its smallest width on filling, with no score update needed.
    EXPECT_FLOAT_EQ(Layout(bar->progressBarColor).extraSize.x, 20.0f);
    for (const ProgressStar* marker : Markers()) {
        EXPECT_EQ(marker->image->GetSprite().name, "Off");
    }
    bar->UpdateProgressBar(400);
    // The sound list is not cleared between the rounds, so three stars lit twice make six.
    EXPECT_EQ(rig.sounds.Count("StarProgressBar"), 6);
}

} // namespace
} // namespace Tessel::Game::UI
