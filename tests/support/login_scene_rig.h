// The login screen over the account wrapper of LoginRig, in an engine with its scene manager and
// the game's services over headless stand-ins. "HomeScene" exists, empty, so that a successful
// login can be seen to arrive there. The social sign-ins are the scripted ones, or the ones of a
// build where neither is set up.
#pragma once

#include "backends/headless/recording_analytics.h"
#include "backends/social/not_set_up_facebook_login.h"
#include "backends/social/not_set_up_google_sign_in.h"
#include "core/animated_button.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_services.h"
#include "game/scenes/login_scene.h"
#include "support/login_rig.h"
#include "support/offline_flag_room_layer.h"

#include <functional>

namespace Tessel::Testing {

// Which social sign-ins the screen talks to.
enum class SocialSignIns {
    Scripted, // the rig's scripted ones, which the test steers
    NotSetUp, // the ones of a build without a Facebook or Google application
};

class LoginSceneRig {
public:
    static constexpr Core::Microseconds FRAME = 50'000; // a frame of 0.05 s

    explicit LoginSceneRig(SocialSignIns social = SocialSignIns::Scripted)
        : wrapper(Game::Common::OrvaneAuthServices{
              *accounts.accounts, accounts.store, accounts.protectedStore, accounts.device,
              social == SocialSignIns::Scripted
                  ? static_cast<Platform::FacebookLogin&>(accounts.facebook)
                  : notSetUpFacebook,
              social == SocialSignIns::Scripted
                  ? static_cast<Platform::GoogleSignIn&>(accounts.google)
                  : notSetUpGoogle,
              accounts.log}) {
        scenes.RegisterScene("HomeScene", [this](Core::Node&) { ++homeLoads; });
        Game::Scenes::LoginScene::Register(services, wrapper);
    }

    // Loads the login screen as the application start does; `setUp` sees the scene after it is
    // built and before it wakes.
    Game::Scenes::LoginScene& Load(std::function<void(Game::Scenes::LoginScene&)> setUp = {}) {
        if (setUp) {
            scenes.RegisterScene("LoginScene", [this, setUp](Core::Node& root) {
                setUp(Game::Scenes::LoginScene::Build(root, services, wrapper));
            });
        }
        scenes.LoadScene("LoginScene");
        Core::Node* controller = scenes.FindObject("LoginScene");
        EXPECT_NE(controller, nullptr);
        scene = controller ? controller->Find<Game::Scenes::LoginScene>() : nullptr;
        return *scene;
    }

    // Taps a button and lets its action run.
    void Tap(Core::AnimatedButton* button) {
        ASSERT_NE(button, nullptr);
        button->Press();
        engine.Advance(Core::SecondsToMicroseconds(Core::AnimatedButton::ACTION_DELAY));
    }
    void Seconds(double seconds) { engine.Advance(Core::SecondsToMicroseconds(seconds)); }
    // Frames long enough for the transition to the home screen to load it.
    void FramesFor(double seconds) {
        for (double elapsed = 0; elapsed < seconds; elapsed += 0.05) {
            engine.Step(FRAME);
        }
    }
    bool Logged(std::string_view message) const {
        for (const std::string& line : accounts.log.Messages()) {
            if (line == message) {
                return true;
            }
        }
        return false;
    }

    LoginRig accounts;
    Platform::Social::NotSetUpFacebookLogin notSetUpFacebook;
    Platform::Social::NotSetUpGoogleSignIn notSetUpGoogle;
    Game::Common::OrvaneAuthService wrapper;
    Platform::Headless::RecordingAnalytics analytics;
    OfflineFlagRoomLayer room;
    Core::Resources resources{TESSEL_TEST_ASSETS_DIR};
    Core::SpriteCatalogue sprites;
    Core::Engine engine{accounts.log};
    Core::PopupRegistry popups;
    Core::SceneManager scenes{engine};
    Game::Common::GameServices services{engine,          scenes,    popups,
                                        resources,       sprites,   accounts.store,
                                        accounts.device, analytics, room};
    Game::Scenes::LoginScene* scene = nullptr;
    int homeLoads = 0; // how often the home screen was loaded
};

} // namespace Tessel::Testing
