/*
 * Builds the praise object and switches its picture. Build puts the image, the animator and the
 * timed return to the pool on one node and looks up all three sprites once, so a copy needs no
 * catalogue. Each copy finds its own image when SetComplimentType first runs on it.
 */
#include "game/ui/compliment_text.h"

#include "core/engine.h"
#include "core/graphic.h"
#include "core/object_pool.h"
#include "core/rect_layout.h"
#include "core/sprite_catalogue.h"

#include <string>

namespace Tessel::Game::UI {

std::unique_ptr<Core::Node> ComplimentText::Build(Core::Engine& engine,
                                                  const Core::SpriteCatalogue& sprites) {
    auto canvasSprite = [&](std::string_view name) {
        // A name that the catalogue can't supply still gives a sprite carrying that name, so Build
        // never fails for a lack of pictures.
        return sprites.LoadCanvasSprite(name).value_or(Core::Sprite{std::string(name)});
    };
    auto root = std::make_unique<Core::Node>(engine, "ComplimentText");
    root->Attach<Core::RectLayout>();
    Core::Image& image = root->Attach<Core::Image>();
    image.raycastTarget = false;
    root->Attach<Core::Animator>();
    root->Attach<Core::AutoKillPooled>(LIFETIME);
    ComplimentText& compliment = root->Attach<ComplimentText>();
    compliment.complimentImage = &image;
    compliment.goodSprite = canvasSprite("Game/ComplimentGood");
    compliment.superSprite = canvasSprite("Game/ComplimentSuper");
    compliment.yummySprite = canvasSprite("Game/ComplimentYummy");
    image.SetSprite(compliment.goodSprite);
    image.SetNativeSize();
    return root;
}

std::unique_ptr<Core::Attachment> ComplimentText::Clone() const {
    // The image pointer stays null in the copy: the original's pointer would make the copy change
    // the picture on another node.
    auto copy = std::make_unique<ComplimentText>();
    copy->goodSprite = goodSprite;
    copy->superSprite = superSprite;
    copy->yummySprite = yummySprite;
    return copy;
}

void ComplimentText::SetComplimentType(Common::ComplimentType type) {
    if (!complimentImage) {
        complimentImage = GetNode().Find<Core::Image>();
    }
    if (complimentImage) {
        switch (type) {
        case Common::ComplimentType::Good:
            complimentImage->SetSprite(goodSprite);
            break;
        case Common::ComplimentType::Super:
            complimentImage->SetSprite(superSprite);
            break;
        case Common::ComplimentType::Yummy:
            complimentImage->SetSprite(yummySprite);
            break;
        }
        // Comes after the switch because the size is taken from the sprite now set.
        complimentImage->SetNativeSize();
    }
    GetNode().GetEngine().GetSoundPlayer().PlaySound("ComplimentText");
}

} // namespace Tessel::Game::UI
