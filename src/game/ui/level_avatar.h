// The player's avatar on the level map: the chosen girl or boy standing over the current level,
// floating gently up and down once it has arrived there.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "core/sequence.h"

#include <memory>

namespace Tessel::Core {
class Engine;
class Image;
} // namespace Tessel::Core

namespace Tessel::Platform {
class KeyValueStore;
}

namespace Tessel::Game::UI {

class LevelAvatar final : public Core::Behaviour {
public:
    // How far one frame's float moves the avatar at most, in canvas units.
    static constexpr float FLOAT_AMPLITUDE = 0.2f;

    // The store outlives the avatar.
    explicit LevelAvatar(const Platform::KeyValueStore& store) : store_(store) {}

    // A copy is the avatar made from the map's template, with its settings and pictures.
    std::unique_ptr<Attachment> Clone() const override;

    Core::Sprite girlAvatarSprite;
    Core::Sprite boyAvatarSprite;
    Core::Image* avatarImage = nullptr;
    bool floating = false;
    float runningTime = 0.0f; // seconds, grown twice as fast as the frames

    // Shows the chosen avatar: the girl when "avatar_selected" is 0, the boy otherwise; then
    // floats every frame while `floating` is set.
    void OnReady() override;
    void StartFloatingAnimation() { floating = true; }

    // The avatar's template: a picture and the avatar on the same node, under no parent.
    static std::unique_ptr<Core::Node> BuildTemplate(Core::Engine& engine,
                                                     const Platform::KeyValueStore& store);

private:
    Core::Sequence Float();

    const Platform::KeyValueStore& store_;
};

} // namespace Tessel::Game::UI
