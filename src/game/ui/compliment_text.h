// The praise that floats over the board after a long chain of cascades: one of three pictures,
// "Good", "Super" and "Yummy", shown by an object that the scene takes from its effect pool.
#pragma once

#include "core/node.h"
#include "game/common/enums.h"

#include <memory>

namespace Tessel::Core {
class Engine;
class Image;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class ComplimentText final : public Core::Attachment {
public:
    // How long a compliment shows before it goes back to its pool.
    static constexpr double LIFETIME = 1.5; // seconds

    Core::Image* complimentImage = nullptr; // the object's own image unless set otherwise
    Core::Sprite goodSprite;
    Core::Sprite superSprite;
    Core::Sprite yummySprite;

    // The compliment object: an image with an animator for its own animation, returning itself
    // to the pool that copies it after LIFETIME seconds.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Core::SpriteCatalogue& sprites);

    // A copy shows its pictures on its own node's image.
    std::unique_ptr<Core::Attachment> Clone() const override;

    // Shows the picture of the type (another value keeps the picture), sizes the image to it
    // and plays the sound "ComplimentText".
    void SetComplimentType(Common::ComplimentType type);
};

} // namespace Tessel::Game::UI
