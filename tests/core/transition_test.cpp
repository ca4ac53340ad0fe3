#include "core/engine.h"
#include "core/graphic.h"
#include "core/scene_manager.h"
#include "core/transition.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

constexpr Microseconds FRAME = 100'000; // 0.1 s

class TransitionTest : public ::testing::Test {
protected:
    TransitionTest() {
        for (const char* name : {"HomeScene", "LevelScene"}) {
            scenes.RegisterScene(name, [name](Node& root) { root.CreateChild(name); });
        }
        scenes.LoadScene("HomeScene");
    }

    // The overlay's opacity after a frame, or -1 once the overlay is gone.
    float OverlayOpacity() const {
        Node* overlayCanvas = Transition::canvasObject;
        if (!overlayCanvas) {
            return -1.0f;
        }
        Node* overlay = overlayCanvas->FindChild("Overlay");
        return overlay ? overlay->Find<Image>()->GetOpacity() : -1.0f;
    }

    Engine engine;
    SceneManager scenes{engine};
};

TEST_F(TransitionTest, ASecondLongTransitionFadesOutHalfASecondLoadsAndFadesInHalfASecond) {
    Transition::LoadLevel(scenes, "LevelScene", 1.0, {0.0f, 0.0f, 0.0f, 1.0f});
    std::vector<float> opacities;
    std::vector<std::string> sceneNames;
    for (int frame = 0; frame < 13; ++frame) {
        engine.Step(FRAME);
        opacities.push_back(OverlayOpacity());
        sceneNames.emplace_back(scenes.CurrentSceneName());
    }
    // Five frames to opaque, one more frame at the end of which the scene loads, five frames
    // back, one more frame, and the overlay is gone.
    const std::vector<float> expected{0.2f, 0.4f, 0.6f, 0.8f, 1.0f,  1.0f, 0.8f,
                                      0.6f, 0.4f, 0.2f, 0.0f, -1.0f, -1.0f};
    ASSERT_EQ(opacities.size(), expected.size());
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_NEAR(opacities[frame], expected[frame], 1e-6f) << "frame " << frame + 1;
    }
    EXPECT_EQ(sceneNames[4], "HomeScene");
    EXPECT_EQ(sceneNames[5], "LevelScene");
    EXPECT_EQ(scenes.FindObject("TransitionCanvas"), nullptr);
    EXPECT_EQ(scenes.FindObject("Transition"), nullptr);
}

TEST_F(TransitionTest, TheOverlayCanvasLivesAmongThePersistentObjectsWithTheTransitionInFront) {
    Transition::LoadLevel(scenes, "LevelScene", 1.0, {1.0f, 1.0f, 1.0f, 0.5f});
    ASSERT_NE(Transition::canvasObject, nullptr);
    EXPECT_TRUE(scenes.IsPersistent(*Transition::canvasObject));
    const auto& children = Transition::canvasObject->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name, "Overlay");
    EXPECT_EQ(children[1]->name, "Transition");
    for (int frame = 0; frame < 6; ++frame) {
        engine.Step(FRAME);
    }
    // Loading the scene destroyed the old one but not the overlay; the fade colour's own
    // opacity scales the fade.
    EXPECT_EQ(scenes.FindObject("HomeScene"), nullptr);
    EXPECT_NE(scenes.FindObject("TransitionCanvas"), nullptr);
    EXPECT_EQ(children[0]->color, (Color{1.0f, 1.0f, 1.0f, 0.5f}));
}

TEST_F(TransitionTest, AZeroDurationLoadsAfterOneFrameAndEndsOneFrameLater) {
    Transition::LoadLevel(scenes, "LevelScene", 0.0, {0.0f, 0.0f, 0.0f, 1.0f});
    engine.Step(FRAME);
    EXPECT_EQ(scenes.CurrentSceneName(), "LevelScene");
    EXPECT_NE(Transition::canvasObject, nullptr);
    engine.Step(FRAME);
    EXPECT_EQ(Transition::canvasObject, nullptr);
}

} // namespace
} // namespace Tessel::Core
