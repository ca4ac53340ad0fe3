// An engine with a scene manager and one loaded scene: a scene controller on a screen canvas,
// for tests of pop-ups, buttons and the interface. Frames are stepped by hand.
#pragma once

#include "core/base_scene.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "support/recording_log.h"

#include <string>

namespace Tessel::Testing {

class TestScene final : public Core::BaseScene {
public:
    using BaseScene::BaseScene;
};

struct SceneRig {
    static constexpr Core::Microseconds FRAME = 50'000; // a frame of 0.05 s

    SceneRig() {
        scenes.RegisterScene("TestScene", [this](Core::Node& root) {
            Core::Node& canvasObject = root.CreateChild("Canvas");
            canvasObject.Attach<Core::Canvas>();
            Core::Node& controller = root.CreateChild("TestScene");
            scene = &controller.Attach<TestScene>(popups);
            scene->canvas = &canvasObject;
            canvas = &canvasObject;
        });
        scenes.LoadScene("TestScene");
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(FRAME);
        }
    }

    RecordingLog log;
    Core::Engine engine{log};
    Core::PopupRegistry popups;
    Core::SceneManager scenes{engine};
    TestScene* scene = nullptr;
    Core::Node* canvas = nullptr;
};

} // namespace Tessel::Testing
