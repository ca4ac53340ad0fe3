// The controller of the first screen of the game: it logs the player in before anything else
// runs, repeating the way last used or asking the player through the login panel, and leads to
// the home screen once a login succeeds.
#pragma once

#include "core/base_scene.h"
#include "game/common/game_services.h"
#include "game/scenes/login_panel.h"

#include <string_view>

namespace Tessel::Core {
class SceneTransition;
}

namespace Tessel::Game::Scenes {

class LoginScene final : public Core::BaseScene, public LoginPanel {
public:
    static constexpr std::string_view SCENE_NAME = "LoginScene";
    // Where a successful login leads.
    static constexpr std::string_view HOME_SCENE_NAME = "HomeScene";

    // The services and the wrapper outlive the scene.
    LoginScene(const Common::GameServices& services, Common::OrvaneAuthService& auth);

    // Builds the scene's objects under its root: the controller with its transition to the home
    // screen, and the canvas with the login panel and the progress bar.
    static LoginScene& Build(Core::Node& sceneRoot, const Common::GameServices& services,
                             Common::OrvaneAuthService& auth);
    // Registers the scene under SCENE_NAME with the scene manager.
    static void Register(const Common::GameServices& services, Common::OrvaneAuthService& auth);

    Core::SceneTransition* transition = nullptr; // to HOME_SCENE_NAME

    void OnCreated() override;
    void OnReady() override;

protected:
    void OnLoggedIn(const Platform::LoginResult& result) override;

private:
    bool leaving_ = false; // the transition to the home screen has begun
};

} // namespace Tessel::Game::Scenes
