/*
 * Checks which scene a SceneTransition ends up loading. Each case builds its own engine and scene
 * manager, attaches the transition to a button in the running home scene and starts it. The engine
 * is then stepped past the transition's duration before the name of the current scene is read.
 */
#include "core/engine.h"
#include "core/scene_manager.h"
#include "core/scene_transition.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

// The redirect is asked when the transition starts and decides what loads; without one the
// target itself loads.
TEST(SceneTransitionTest, TheRedirectChoosesTheSceneLoadedWhenTheTransitionStarts) {
    struct Case {
        std::string target;
        bool withRedirect;
        std::string loaded;
    };
    const std::vector<Case> cases{
        {"LevelScene", true, "MultiplayerScene"},
        {"GameScene", true, "GameScene"},
        {"LevelScene", false, "LevelScene"},
    };
    for (const Case& testCase : cases) {
        Engine engine;
        SceneManager scenes(engine);
        for (const char* name : {"HomeScene", "LevelScene", "MultiplayerScene", "GameScene"}) {
            scenes.RegisterScene(name, [](Node&) {});
        }
        scenes.LoadScene("HomeScene");
        Node& button = scenes.CurrentSceneRoot()->CreateChild("BackButton");
        SceneTransition::Redirect redirect;
        if (testCase.withRedirect) {
            // Reroutes LevelScene alone and hands GameScene back unchanged, so a redirect that
            // leaves its target as it is gets covered too.
            redirect = [](const std::string& target) {
                return target == "LevelScene" ? std::string("MultiplayerScene") : target;
            };
        }
        auto& transition = button.Attach<SceneTransition>(scenes, redirect);
        transition.scene = testCase.target;
        transition.duration = 0.2;
        transition.PerformTransition();
        // Four steps of 0.1 s make 0.4 s, twice the duration, which leaves room for the load
        // between fading out and fading in.
        for (int frame = 0; frame < 4; ++frame) {
            engine.Step(100'000);
        }
        EXPECT_EQ(scenes.CurrentSceneName(), testCase.loaded)
            << testCase.target << (testCase.withRedirect ? " redirected" : "");
    }
}

} // namespace
} // namespace Tessel::Core
