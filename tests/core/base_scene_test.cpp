/*
 * Checks how a scene opens, stacks and closes pop-ups, each with a panel of its own that fades in
 * behind it. Two small pop-up classes are registered by factory: one writes its life steps to a
 * list in the fixture, the other closes itself on a timer. The scene keeps pop-ups and panels in
 * two lists that can differ in length, and much of the testing is about closing the right entry of
 * each. Time moves in frames of 0.05 s or by direct advances of the engine.
 */
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/popup.h"
#include "support/scene_rig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

using Testing::SceneRig;

// A pop-up that writes down the steps of its life.
class StepsPopup final : public Popup {
public:
    // Open() spells out the path as "Popups/" followed by this name, so the two have to change
    // together.
    static constexpr std::string_view CLASS_NAME = "StepsPopup";

    // The listeners read the label when they fire, not here, so they see the value that the set-up
    // assigns later.
    explicit StepsPopup(std::vector<std::string>& steps) : steps_(steps) {
        onOpen.AddListener([this] { steps_.push_back("onOpen:" + label); });
        onClose.AddListener([this] { steps_.push_back("onClose:" + label); });
    }

    void OnCreated() override {
        Popup::OnCreated();
        // Runs before the set-up and before the scene is assigned, so the label is still empty and
        // the recorded step is "awake::no-scene".
        steps_.push_back("awake:" + label + (parentScene ? ":with-scene" : ":no-scene"));
    }
    void OnReady() override {
        // Recorded before the base call because that call fires onOpen; the other way round,
        // "onOpen" would precede "start" in the list.
        steps_.push_back("start:" + label);
        Popup::OnReady();
    }

    std::string label;

private:
    std::vector<std::string>& steps_;
};

// A pop-up that closes itself a while after it starts, as the goals pop-up does.
class TimedPopup final : public Popup {
public:
    static constexpr std::string_view CLASS_NAME = "TimedPopup";

    // The time goes to a variable outside the pop-up, which no longer exists when the test reads
    // it.
    explicit TimedPopup(double& closedAt) : closedAt_(closedAt) {}

    void OnReady() override {
        Popup::OnReady();
        StartSequence(CloseLater());
    }

private:
    Sequence CloseLater() {
        co_await Wait(2.4);
        // Written before Close(), since this pop-up is built without an Animator and closing then
        // removes it at once, along with this member.
        closedAt_ = GetNode().GetEngine().NowSeconds();
        Close();
    }

    double& closedAt_;
};

class BaseSceneTest : public ::testing::Test {
protected:
    BaseSceneTest() {
        rig.popups.Register<StepsPopup>([this](Engine& engine) {
            auto object = std::make_unique<Node>(engine, "StepsPopup");
            object->Attach<StepsPopup>(steps);
            // Evaluated each time a pop-up is built, so a test must change the flag before it
            // calls Open().
            if (animated) {
                object->Attach<Animator>();
            }
            return object;
        });
        rig.popups.Register<TimedPopup>([this](Engine& engine) {
            auto object = std::make_unique<Node>(engine, "TimedPopup");
            object->Attach<TimedPopup>(timedPopupClosedAt);
            return object;
        });
    }

    StepsPopup* Open(const std::string& label) {
        // Capturing the label by reference is enough because the set-up runs before OpenPopup
        // returns.
        return rig.scene->OpenPopup<StepsPopup>(
            "Popups/StepsPopup", [&label](StepsPopup& popup) { popup.label = label; });
    }

    static float PanelOpacity(const NodeReference& panel) {
        return panel.Get()->Find<Image>()->GetOpacity();
    }

    // Gives the names in child order, which shows that each panel comes directly before its
    // pop-up.
    std::vector<std::string> CanvasChildren() const {
        std::vector<std::string> names;
        for (const auto& child : rig.canvas->Children()) {
            names.push_back(child->name);
        }
        return names;
    }

    SceneRig rig;
    std::vector<std::string> steps;
    bool animated = true;
    // No clock time is negative, so -1 means that the pop-up has not closed yet.
    double timedPopupClosedAt = -1.0;
};

TEST_F(BaseSceneTest, APopupIsWokenGivenItsSceneSetUpAndThenStartedWithinTheCall) {
    StepsPopup* popup = Open("a");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parentScene, rig.scene);
    // The set-up runs between waking and starting, so its values are in place for onOpen.
    EXPECT_EQ(steps, (std::vector<std::string>{"awake::no-scene", "start:a", "onOpen:a"}));
    EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"Panel", "StepsPopup"}));
    EXPECT_EQ(rig.scene->CurrentPopup(), popup);
}

TEST_F(BaseSceneTest, TwoPopupsStackTwoPanelsAndClosingTheTopFadesOnlyItsPanel) {
    Open("a");
    // Ten frames are 0.5 s, longer than the 0.2 s fade, so each panel has reached its resting
    // opacity before it is compared.
    rig.Frames(10);
    Open("b");
    rig.Frames(10);
    ASSERT_EQ(rig.scene->currentPopups.size(), 2u);
    ASSERT_EQ(rig.scene->currentPanels.size(), 2u);
    EXPECT_EQ(CanvasChildren(),
              (std::vector<std::string>{"Panel", "StepsPopup", "Panel", "StepsPopup"}));
    const NodeReference lowerPanel = rig.scene->currentPanels[0];
    const NodeReference upperPanel = rig.scene->currentPanels[1];
    const float faded = PanelOpacity(lowerPanel);
    EXPECT_GT(faded, 0.6f);
    EXPECT_FLOAT_EQ(PanelOpacity(upperPanel), faded);

    rig.scene->CloseCurrentPopup();
    // The callback and the removal from both lists happen within the call; the nodes stay on the
    // canvas until their animations have played.
    EXPECT_EQ(steps.back(), "onClose:b");
    EXPECT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_EQ(rig.scene->currentPanels.size(), 1u);
    EXPECT_EQ(rig.scene->currentPanels[0], lowerPanel);
    rig.Frames(2);
    EXPECT_LT(PanelOpacity(upperPanel), faded);
    EXPECT_FLOAT_EQ(PanelOpacity(lowerPanel), faded);
    rig.Frames(4);
    // A node reference turns false once its node is gone, so it can be tested after the panel's
    // removal.
    EXPECT_FALSE(upperPanel);
    EXPECT_FLOAT_EQ(PanelOpacity(lowerPanel), faded);
    rig.Frames(10); // the close animation has played: the top pop-up is gone
    EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"Panel", "StepsPopup"}));
}

TEST_F(BaseSceneTest, APanelFadesInOneStepAFrameAndStopsBeforeReachingItsTarget) {
    // 0.05 s frames over 0.2 s: t is 0, 0.25, 0.5 and 0.75 on the frames shown.
    rig.Frames(1);
    Open("a");
    const NodeReference panel = rig.scene->currentPanels[0];
    std::vector<float> opacities{PanelOpacity(panel)};
    for (int frame = 0; frame < 6; ++frame) {
        rig.Frames(1);
        opacities.push_back(PanelOpacity(panel));
    }
    const float target = BaseScene::PANEL_OPACITY;
    // Each frame adds 0.05 / 0.2 = 0.25 to t. On the fourth frame t would be 1, and the fade ends
    // there without setting the opacity again, so it rests at three quarters of the target.
    EXPECT_EQ(opacities, (std::vector<float>{0.0f, target * 0.25f, target * 0.5f, target * 0.75f,
                                             target * 0.75f, target * 0.75f, target * 0.75f}));
}

TEST_F(BaseSceneTest, APopupWithAnAnimatorPlaysCloseAndGoesHalfASecondLater) {
    StepsPopup* popup = Open("a");
    // Taken before closing, because the pop-up pointer dangles once the node has been removed.
    const NodeReference object = popup->GetNode().Reference();
    popup->Close();
    EXPECT_EQ(popup->animator->LastTrigger(), "Close");
    rig.engine.Advance(SecondsToMicroseconds(0.49));
    EXPECT_TRUE(object);
    rig.engine.Advance(SecondsToMicroseconds(0.01));
    EXPECT_FALSE(object);
}

TEST_F(BaseSceneTest, APopupWithoutAnAnimatorGoesAtOnce) {
    animated = false;
    StepsPopup* popup = Open("a");
    const NodeReference object = popup->GetNode().Reference();
    popup->Close();
    EXPECT_FALSE(object);
    EXPECT_TRUE(rig.scene->currentPopups.empty());
}

TEST_F(BaseSceneTest, ClosingTwiceClosesOnceAndLeavesThePopupBelowOpen) {
    Open("a");
    StepsPopup* top = Open("b");
    top->Close();
    // The pop-up still exists during its half second of closing, so a second call can reach it. It
    // must not take "a" or its panel off the lists.
    top->Close();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "onClose:b"), 1);
    EXPECT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_EQ(rig.scene->currentPanels.size(), 1u);
}

TEST_F(BaseSceneTest, APopupOpenedByAnotherOnesCloseStaysOpenWithItsPanel) {
    StepsPopup* shop = Open("shop");
    // Opens a new pop-up while the old one is still closing. The close has to remove the entries
    // of "shop", not whichever ones are on top by then.
    shop->onClose.AddListener([this] { Open("again"); });
    shop->Close();
    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    ASSERT_EQ(rig.scene->currentPanels.size(), 1u);
    EXPECT_EQ(static_cast<StepsPopup*>(rig.scene->CurrentPopup())->label, "again");
    const NodeReference panel = rig.scene->currentPanels[0];
    // One second is enough for a wrongly started fade to finish and remove the panel.
    rig.Frames(20);
    EXPECT_TRUE(panel);
    EXPECT_GT(PanelOpacity(panel), 0.6f);
}

TEST_F(BaseSceneTest, APopupDestroyedWithoutClosingIsDiscardedByTheNextCloseAndLeavesItsPanel) {
    Open("a");
    StepsPopup* lost = Open("b");
    lost->GetNode().Destroy();
    const NodeReference lostPanel = rig.scene->currentPanels[1];

    // The destroyed pop-up still has its entry, and this call only drops that: the pop-ups go from
    // 2 to 1, the panels stay at 2, and no onClose runs.
    rig.scene->CloseCurrentPopup();
    EXPECT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_EQ(rig.scene->currentPanels.size(), 2u);
    rig.Frames(20);
    EXPECT_TRUE(lostPanel);
    EXPECT_EQ(steps.back(), "onOpen:b"); // "a" was not closed
}

TEST_F(BaseSceneTest, ClosingAPopupFadesItsOwnPanelPastOneLeftBehind) {
    // Panels: a's, the discarded one's, c's. When a closes, its own panel goes.
    StepsPopup* first = Open("a");
    Open("lost")->GetNode().Destroy();
    rig.scene->CloseCurrentPopup();
    Open("c");
    const NodeReference firstPanel = rig.scene->currentPanels[0];
    const NodeReference lostPanel = rig.scene->currentPanels[1];
    // The scene now has two pop-ups, a and c, but three panels. A panel chosen by counting from
    // the top could be the wrong one, so it has to be the one that belongs to the pop-up.
    first->Close();
    rig.Frames(20);
    EXPECT_FALSE(firstPanel);
    EXPECT_TRUE(lostPanel);
    EXPECT_EQ(rig.scene->currentPanels.size(), 2u);
}

TEST_F(BaseSceneTest, ClosingWithNoPopupOpenDoesNothing) {
    rig.scene->CloseCurrentPopup();
    EXPECT_TRUE(rig.scene->currentPanels.empty());
    EXPECT_EQ(rig.scene->CurrentPopup(), nullptr);
}

TEST_F(BaseSceneTest, AnUnknownPathOpensNothingAndLeavesNoPanel) {
    EXPECT_EQ(rig.scene->OpenPopup<StepsPopup>("Popups/NoSuchPopup"), nullptr);
    // A panel left after a failed opening would have no pop-up whose closing could remove it.
    EXPECT_TRUE(rig.scene->currentPanels.empty());
    EXPECT_TRUE(rig.canvas->Children().empty());
    ASSERT_FALSE(rig.log.lines.empty());
    EXPECT_EQ(rig.log.lines.back().message,
              "Pop-up Popups/NoSuchPopup cannot be opened: no such resource");
}

TEST_F(BaseSceneTest, APopupsOwnTimersCountFromTheStepInWhichItIsOpened) {
    rig.Frames(20); // one second
    ASSERT_NE(rig.scene->OpenPopup<TimedPopup>(PopupPath<TimedPopup>()), nullptr);
    while (rig.engine.NowSeconds() < 5.0) {
        rig.Frames(1);
    }
    // Opened at 20 * 0.05 = 1.0 s, the pop-up waits 2.4 s and closes at 3.4. If its timer only
    // began with the next frame, the result would be 3.45.
    EXPECT_DOUBLE_EQ(timedPopupClosedAt, 3.4);
    EXPECT_TRUE(rig.scene->currentPopups.empty());
}

} // namespace
} // namespace Tessel::Core
