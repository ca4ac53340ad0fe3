/*
 * Assembles the game over the front end's services and moves it between scenes. The constructor
 * registers the pop-ups, creates the objects that persist across scenes and gives each scene a
 * builder, which runs when that scene is loaded. Each builder first makes sure the sound objects
 * exist, then sets or clears the pointer to the level's scene, on which the board lookup and the
 * pause handling depend. Starting a level stores its preset before the scene that reads it is
 * loaded.
 */
#include "client/game_client.h"

#include "client/video_countdown_view.h"
#include "core/background_music.h"
#include "core/object_pool.h"
#include "core/popup.h"
#include "core/sound_catalogue.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_popups.h"
#include "game/popups/meta_popups.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/login_scene.h"
#include "game/scenes/multiplayer_scene.h"

namespace Tessel::Client {

using namespace Game::Common;

namespace {

// Players of sound effects made ready at the start; the pool grows when more play at once.
constexpr int SOUND_PLAYERS = 8;

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here:
// the resources come before the sprite catalogue loaded from them, the engine before the video
// that uses it, and the purchases and video before the shop that joins them.
GameClient::GameClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                       GameClientServices services)
    : audio_(audio), resources_(assetsRoot), store_(services.store), room_(services.room),
      login_(services.login), rewardedVideo_(engine_), shop_{purchases_, rewardedVideo_},
      sprites_(Core::LoadSpriteCatalogue(resources_)),
      services_{engine_,      scenes_,        popups_,         resources_,
                sprites_,     services.store, services.device, services.analytics,
                services.room},
      scenes_(engine_) {
    Game::Popups::RegisterLevelPopups(popups_, services_);
    Game::Popups::RegisterMetaPopups(popups_, services_, shop_);
    PuzzleMatchManager::Create(scenes_.PersistentRoot(),
                               PuzzleMatchManagerTemplate{resources_, store_, services_.device});
    // The stand-in video plays as a countdown, which is shown over the game.
    VideoCountdownView::Build(scenes_.PersistentRoot(), rewardedVideo_);
    // The level's builder is the one that sets scene_; the others clear it, so that Board() and
    // OnApplicationPause don't reach into a level scene that has been left.
    scenes_.RegisterScene(
        std::string(Game::Scenes::GameScene::SCENE_NAME), [this](Core::Node& root) {
            AddSoundObjects(root);
            scene_ = &Game::Scenes::GameScene::Build(root, services_);
            // Offline mode selects the single-player preset, otherwise the duel's. The scene gets
            // a pointer into this client's optional, not a copy, so replacing the preset changes
            // what the scene sees. Without a preset it gets null.
            std::optional<LevelPreset>& preset = room_.IsOfflineMode() ? preset_ : duelPreset_;
            scene_->levelPreset = preset ? &*preset : nullptr;
        });
    scenes_.RegisterScene(std::string(Game::Scenes::HomeScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::HomeScene::Build(root, services_);
                          });
    scenes_.RegisterScene(std::string(Game::Scenes::LevelScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::LevelScene::Build(root, services_, &shop_);
                          });
    scenes_.RegisterScene(std::string(Game::Scenes::MultiplayerScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::MultiplayerScene::Build(root, services_, &shop_);
                          });
    // Registered only with a login wrapper, because the builder dereferences it. StartLogin
    // therefore has no scene to load without one.
    if (login_) {
        scenes_.RegisterScene(std::string(Game::Scenes::LoginScene::SCENE_NAME),
                              [this](Core::Node& root) {
                                  AddSoundObjects(root);
                                  scene_ = nullptr;
                                  Game::Scenes::LoginScene::Build(root, services_, *login_);
                              });
    }
    // Lets the room layer change scenes by name without knowing the scene manager.
    room_.SetSceneLoader([this](std::string_view sceneName) { scenes_.LoadScene(sceneName); });
}

// The room layer outlives this client, and its loader captures `this`; left in place, it would
// call into a destroyed object.
GameClient::~GameClient() {
    room_.SetSceneLoader({});
}

// Called by each scene's builder, since any of them may be the first to run; the sound manager's
// instance tells whether the work is done.
void GameClient::AddSoundObjects(Core::Node& sceneRoot) {
    if (Core::SoundManager::instance) {
        return; // made with the first scene, and kept since
    }
    const Core::SoundCatalogue catalogue = Core::LoadSoundCatalogue(resources_);
    // Every sound is made before play starts, so that no frame waits for one.
    for (const Platform::AudioClip& clip : catalogue.Clips()) {
        audio_.Prepare(clip);
    }
    audio_.Prepare(catalogue.music.ToClip());
    // The pool takes ownership of this node as the pattern for its players.
    auto playerTemplate = std::make_unique<Core::Node>(engine_, "SoundFx");
    playerTemplate->Attach<Core::SoundFx>(audio_);
    Core::Node& manager = sceneRoot.CreateChild("SoundManager");
    manager.Attach<Core::ObjectPool>(std::move(playerTemplate), SOUND_PLAYERS);
    manager.Attach<Core::SoundManager>(store_, scenes_).sounds = catalogue.Clips();
    sceneRoot.CreateChild(Core::BackgroundMusic::OBJECT_NAME)
        .Attach<Core::BackgroundMusic>(audio_, store_, scenes_, catalogue.music.ToClip());
}

// The preset and offline mode must both be set before the scene is loaded: its builder reads the
// mode to choose between the presets, and would otherwise pass on the duel's or an outdated one.
void GameClient::StartLevel(LevelPreset preset) {
    preset_ = std::move(preset);
    room_.SetOfflineMode(true);
    room_.CreateRoom("null", {});
    scenes_.LoadScene(Game::Scenes::GameScene::SCENE_NAME);
}

void GameClient::OnApplicationPause(bool paused) {
    if (scene_) {
        scene_->OnApplicationPause(paused);
    }
    // The lives hear only of the return; the level's scene, when there is one, hears of both
    // directions.
    if (!paused && PuzzleMatchManager::instance) {
        PuzzleMatchManager::instance->livesSystem.OnApplicationResume();
    }
}

void GameClient::OnApplicationQuit() {
    if (PuzzleMatchManager::instance) {
        PuzzleMatchManager::instance->livesSystem.OnApplicationQuit(scenes_.CurrentSceneRoot());
    }
}

// Searches below the current root for scene objects and asks the first one found. With no root or
// no scene object the list stays empty and the result is null.
const Core::Popup* GameClient::CurrentPopup() {
    std::vector<Core::BaseScene*> scenes;
    if (Core::Node* root = scenes_.CurrentSceneRoot()) {
        root->FindAllBelow(scenes);
    }
    return scenes.empty() ? nullptr : scenes.front()->CurrentPopup();
}

void GameClient::Start() {
    if (login_) {
        StartLogin();
    } else {
        StartHome();
    }
}

void GameClient::StartHome() {
    scenes_.LoadScene(Game::Scenes::HomeScene::SCENE_NAME);
}

void GameClient::StartLogin() {
    scenes_.LoadScene(Game::Scenes::LoginScene::SCENE_NAME);
}

} // namespace Tessel::Client
