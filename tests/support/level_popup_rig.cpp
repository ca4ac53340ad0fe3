/*
 * Builds a small running level scene and gives tests the means to drive it and read back what
 * happened. The constructor makes the manager and registers the pop-ups before it loads
 * "GameScene", whose builder puts the recording controller into `scene`, the pointer that opening
 * a pop-up goes through. Taps and frames then move the engine's clock, and the last two methods
 * search what the log and the audio output recorded meanwhile.
 */
#include "support/level_popup_rig.h"

#include "core/canvas.h"
#include "core/object_pool.h"
#include "core/popup.h"
#include "core/popup_layout.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "game/popups/level_popups.h"

#include <filesystem>
#include <memory>

namespace Tessel::Testing {

LevelPopupRig::LevelPopupRig() : resources(std::filesystem::path(TESSEL_TEST_ASSETS_DIR)) {
    manager = &Game::Common::PuzzleMatchManager::Create(scenes.PersistentRoot(),
                                                        {resources, store, device});
    Game::Popups::RegisterLevelPopups(popups, services);
    // The builder captures `this`, so the rig has to stay at one address for as long as its scenes
    // can be loaded.
    scenes.RegisterScene("GameScene", [this](Core::Node& root) {
        auto playerTemplate = std::make_unique<Core::Node>(engine, "SoundFx");
        playerTemplate->Attach<Core::SoundFx>(audio);
        Core::Node& soundObject = root.CreateChild("SoundManager");
        soundObject.Attach<Core::ObjectPool>(std::move(playerTemplate));
        soundObject.Attach<Core::SoundManager>(store, scenes).sounds = {
            {"Button", 0.3}, {"CoinsPopButton", 0.8}, {"Rain", 4.0}};
        Core::Node& canvas = root.CreateChild("Canvas");
        canvas.Attach<Core::Canvas>();
        // Each build of the scene points `scene` at its new controller. The controller keeps a
        // reference to `level`, so a test can change the level afterwards and PlayedLevel() shows
        // it.
        scene = &root.CreateChild("GameScene").Attach<RecordingLevelScene>(popups, level);
        scene->canvas = &canvas;
    });
    scenes.RegisterScene("LevelScene", [](Core::Node&) {});
    scenes.RegisterScene("MultiplayerScene", [](Core::Node&) {});
    scenes.LoadScene("GameScene");
}

void LevelPopupRig::Tap(const Core::Node& popupRoot, std::string_view buttonName) {
    Core::Node* button = Find(popupRoot, buttonName);
    // A missing button does not fail the test here: it leaves an Error line in the log, which
    // HasWarning() does not count.
    if (!button || !button->Find<Core::AnimatedButton>()) {
        log.Write(Core::LogLevel::Error, "No button " + std::string(buttonName));
        return;
    }
    button->Find<Core::AnimatedButton>()->Press();
    engine.Advance(Core::SecondsToMicroseconds(Core::AnimatedButton::ACTION_DELAY));
}

Core::Node* LevelPopupRig::Find(const Core::Node& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        // A child is compared before its own subtree, and that subtree before the next sibling.
        // The root's own name is never compared.
        if (child->name == name) {
            return child.get();
        }
        if (Core::Node* found = Find(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void LevelPopupRig::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine.Step(FRAME);
    }
}

void LevelPopupRig::RegisterStandIn(std::string_view className) {
    // The name is copied into the closure because the view may end before the pop-up is opened.
    popups.Register(className, [name = std::string(className)](Core::Engine& popupEngine) {
        std::unique_ptr<Core::Node> root =
            Core::PopupLayout::Box(popupEngine, name, {600.0f, 600.0f});
        root->Attach<Core::Popup>();
        return root;
    });
}

Platform::Headless::HeadlessAudioOutput::VoiceState
LevelPopupRig::Voice(std::string_view clip) const {
    for (const auto& request : audio.Requests()) {
        if (request.kind == Platform::Headless::HeadlessAudioOutput::RequestKind::Play &&
            request.clip == clip) {
            return audio.GetVoice(request.voice);
        }
    }
    // A clip that was never played gives a default-made state, not an error.
    return {};
}

bool LevelPopupRig::HasWarning() const {
    for (const RecordingLog::Line& line : log.lines) {
        if (line.level == Core::LogLevel::Warning) {
            return true;
        }
    }
    return false;
}

} // namespace Tessel::Testing
