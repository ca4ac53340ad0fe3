#include "core/engine.h"
#include "core/scene_manager.h"
#include "core/scene_transition.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(SceneTransitionTest, OnlineTheWayBackToTheLevelMapEndsInTheDuelLobby) {
    struct Case {
        std::string target;
        bool hasRoomLayer;
        bool offline;
        std::string loaded;
    };
    const std::vector<Case> cases{
        {"LevelScene", true, false, "MultiplayerScene"}, {"LevelScene", true, true, "LevelScene"},
        {"LevelScene", false, false, "LevelScene"}, // no room layer: single-player only
        {"HomeScene", true, false, "HomeScene"},         {"GameScene", true, false, "GameScene"},
    };
    for (const Case& testCase : cases) {
        Engine engine;
        SceneManager scenes(engine);
        for (const char* name : {"HomeScene", "LevelScene", "MultiplayerScene", "GameScene"}) {
            scenes.RegisterScene(name, [](Node&) {});
        }
        scenes.LoadScene("HomeScene");
        Node& button = scenes.CurrentSceneRoot()->CreateChild("BackButton");
        const bool offline = testCase.offline;
        SceneTransition::OfflineModeQuery query;
        if (testCase.hasRoomLayer) {
            query = [offline] { return offline; };
        }
        auto& transition = button.Attach<SceneTransition>(scenes, query);
        transition.scene = testCase.target;
        transition.duration = 0.2;
        transition.PerformTransition();
        for (int frame = 0; frame < 4; ++frame) {
            engine.Step(100'000);
        }
        EXPECT_EQ(scenes.CurrentSceneName(), testCase.loaded)
            << testCase.target << (testCase.offline ? " offline" : " online");
    }
}

} // namespace
} // namespace Tessel::Core
