/*
 * Checks how scenes are built, replaced and searched. A scene is registered as a function that
 * fills a root node; loading it wakes its behaviours, then starts them, and destroys the previous
 * scene except for objects moved to the persistent root. Helper behaviours append to one shared
 * list of steps, so the order of waking, starting and going can be compared as text.
 */
#include "backends/headless/headless_device.h"
#include "core/behaviour.h"
#include "core/engine.h"
#include "core/scene_manager.h"
#include "core/set_fps.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

// Writes down when it wakes, starts and goes, under its object's name.
class Witness final : public Behaviour {
public:
    explicit Witness(std::vector<std::string>& steps) : steps_(steps) {}
    ~Witness() override { steps_.push_back("gone:" + name_); }

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }
    void OnCreated() override {
        // Copied because the destructor writes the name too, at a point where the node itself may
        // already be partly torn down.
        name_ = GetNode().name;
        steps_.push_back("awake:" + name_);
    }
    void OnReady() override { steps_.push_back("start:" + name_); }

private:
    std::vector<std::string>& steps_;
    std::string name_;
};

// Moves its object among the persistent ones when it starts, as the game's services do.
class Persistent final : public Behaviour {
public:
    explicit Persistent(SceneManager& scenes) : scenes_(scenes) {}
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }
    // Moves the whole node, so its other attachments come along. This happens while the load is
    // still starting behaviours, so the load must cope with a node leaving the scene's tree
    // midway.
    void OnReady() override { scenes_.KeepAcrossScenes(GetNode()); }

private:
    SceneManager& scenes_;
};

// Loads another scene, as a button's action does, and goes on using itself afterwards.
class LeavesTheScene final : public Behaviour {
public:
    explicit LeavesTheScene(SceneManager& scenes) : scenes_(scenes) {}
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }
    void Leave() {
        scenes_.LoadScene("LevelScene");
        // Runs after this object's own scene has been destroyed. It works because a destroyed node
        // keeps its memory until the next engine step.
        nameAfterLeaving = GetNode().name;
    }

    std::string nameAfterLeaving;

private:
    SceneManager& scenes_;
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        scenes.RegisterScene("HomeScene", [this](Node& root) {
            root.CreateChild("Home").Attach<Witness>(steps);
            Node& services = root.CreateChild("Services");
            services.Attach<Witness>(steps);
            services.Attach<Persistent>(scenes);
            root.CreateChild("Hidden").SetLive(false);
        });
        scenes.RegisterScene("LevelScene", [this](Node& root) {
            root.CreateChild("Map").Attach<Witness>(steps);
            // Shares its name with the object that HomeScene leaves behind, which lets a test see
            // which of the two a search prefers.
            root.CreateChild("Services");
        });
    }

    std::vector<std::string> steps; // outlives the objects that write to it
    Testing::RecordingLog log;
    Engine engine{log};
    // Declared last, so it is destroyed first, while the engine and the list its objects write to
    // still exist.
    SceneManager scenes{engine};
};

TEST_F(SceneManagerTest, LoadingWakesEveryBehaviourBeforeStartingAny) {
    scenes.LoadScene("HomeScene");
    // Both awake lines come before either start line, so a behaviour that looks for another one in
    // its start finds it already awake.
    EXPECT_EQ(steps, (std::vector<std::string>{"awake:Home", "awake:Services", "start:Home",
                                               "start:Services"}));
    EXPECT_EQ(scenes.CurrentSceneName(), "HomeScene");
}

TEST_F(SceneManagerTest, LoadingDestroysTheOldSceneAndKeepsThePersistentObjects) {
    scenes.LoadScene("HomeScene");
    Node* services = scenes.FindObject("Services");
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(scenes.IsPersistent(*services));
    steps.clear();

    scenes.LoadScene("LevelScene");
    EXPECT_EQ(scenes.FindObject("Home"), nullptr);
    EXPECT_NE(scenes.FindObject("Map"), nullptr);
    // The old scene leaves the tree at once; its memory goes when the engine next steps.
    EXPECT_EQ(steps, (std::vector<std::string>{"awake:Map", "start:Map"}));
    engine.Step(16'667);
    // Home alone is gone: Services left the old scene in its start, so the list has no line for
    // it.
    EXPECT_EQ(steps, (std::vector<std::string>{"awake:Map", "start:Map", "gone:Home"}));
    EXPECT_EQ(scenes.PersistentRoot().FindChild("Services"), services);
}

TEST_F(SceneManagerTest, FindObjectSearchesTheSceneBeforeThePersistentObjectsAndOnlyActiveOnes) {
    scenes.LoadScene("HomeScene");
    scenes.LoadScene("LevelScene");
    // Both have an object "Services": the scene's own comes first.
    Node* found = scenes.FindObject("Services");
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(scenes.IsPersistent(*found));
    // With the scene's own object inactive, the search passes it over and goes on to the
    // persistent one.
    found->SetLive(false);
    found = scenes.FindObject("Services");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(scenes.IsPersistent(*found));

    scenes.LoadScene("HomeScene");
    EXPECT_EQ(scenes.FindObject("Hidden"), nullptr);
}

TEST_F(SceneManagerTest, AnUnknownSceneIsLoggedAndChangesNothing) {
    scenes.LoadScene("HomeScene");
    // The name has to be looked up before the current scene is torn down, or a failed load would
    // leave no scene at all.
    scenes.LoadScene("NoSuchScene");
    EXPECT_EQ(scenes.CurrentSceneName(), "HomeScene");
    EXPECT_NE(scenes.FindObject("Home"), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().message, "Scene NoSuchScene cannot be loaded: no such scene");
}

TEST_F(SceneManagerTest, ASceneLoadedFromItsOwnObjectsCodeLetsThatCodeFinish) {
    LeavesTheScene* leaver = nullptr;
    scenes.RegisterScene("GameScene", [&](Node& root) {
        Node& exit = root.CreateChild("Exit");
        exit.Attach<Witness>(steps);
        leaver = &exit.Attach<LeavesTheScene>(scenes);
    });
    scenes.LoadScene("GameScene");
    steps.clear();
    // The pointer can still be read after this call, though its scene has been replaced; the step
    // below ends that.
    leaver->Leave();
    EXPECT_EQ(leaver->nameAfterLeaving, "Exit");
    EXPECT_TRUE(leaver->GetNode().IsDestroyed());
    EXPECT_EQ(steps, (std::vector<std::string>{"awake:Map", "start:Map"}));
    engine.Step(16'667);
    EXPECT_EQ(steps.back(), "gone:Exit");
}

TEST_F(SceneManagerTest, SetFpsSetsTheTargetFrameRateWhenItsSceneStarts) {
    Platform::Headless::HeadlessDevice device;
    scenes.RegisterScene("GameScene", [&](Node& root) {
        // The value is assigned after Attach has returned, so it must be read when the behaviour
        // starts; reading it while attaching would miss the 30.
        root.CreateChild("Frame rate").Attach<SetFps>(device).fps = 30;
    });
    EXPECT_EQ(device.TargetFrameRate(), 0);
    scenes.LoadScene("GameScene");
    EXPECT_EQ(device.TargetFrameRate(), 30);
}

} // namespace
} // namespace Tessel::Core
