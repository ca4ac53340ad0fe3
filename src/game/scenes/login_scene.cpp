#include "game/scenes/login_scene.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/scene_manager.h"
#include "core/scene_transition.h"
#include "game/common/orvane_auth_service.h"
#include "game/common/stored_keys.h"

namespace Tessel::Game::Scenes {

// The wrapper sits below the game and names its stored keys itself; they must stay the game's.
static_assert(Common::OrvaneAuthService::REMEMBER_ME_KEY ==
              Common::StoredKeys::ORVANE_LOGIN_REMEMBER);
static_assert(Common::OrvaneAuthService::REMEMBER_ME_ID_KEY ==
              Common::StoredKeys::ORVANE_ID_PASS_GUID);
static_assert(Common::OrvaneAuthService::AUTH_TYPE_KEY == Common::StoredKeys::ORVANE_AUTH_TYPE);

LoginScene::LoginScene(const Common::GameServices& services, Common::OrvaneAuthService& auth)
    : BaseScene(services.popups), LoginPanel(auth, services.engine.GetLog()) {}

LoginScene& LoginScene::Build(Core::Node& sceneRoot, const Common::GameServices& services,
                              Common::OrvaneAuthService& auth) {
    Core::Node& controller = sceneRoot.CreateChild(std::string(SCENE_NAME));
    LoginScene& scene = controller.Attach<LoginScene>(services, auth);
    scene.transition = &controller.Attach<Core::SceneTransition>(services.scenes);
    scene.transition->scene = std::string(HOME_SCENE_NAME);

    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.Attach<Core::Canvas>();
    scene.canvas = &canvasObject;
    BuildLayout(canvasObject, services.engine, scene);
    return scene;
}

void LoginScene::Register(const Common::GameServices& services, Common::OrvaneAuthService& auth) {
    services.scenes.RegisterScene(std::string(SCENE_NAME), [&services, &auth](Core::Node& root) {
        Build(root, services, auth);
    });
}

void LoginScene::OnCreated() {
    WakePanel();
}

void LoginScene::OnReady() {
    StartPanel();
}

void LoginScene::OnLoggedIn(const Platform::LoginResult&) {
    // Two logins may be under way at once (one from Facebook's start, one from the screen's);
    // the first success leads on.
    if (transition && !leaving_) {
        leaving_ = true;
        transition->PerformTransition();
    }
}

} // namespace Tessel::Game::Scenes
