/*
 * Fills the part of a pop-up that presents one booster. BuildDescription runs while a layout is
 * being built: it loads a sprite for each booster kind into the pop-up and creates the texts and
 * pictures. SetBooster is called with a bar button; KindOf turns the button's type into a sprite
 * member, a name and a description, which SetBooster puts into whichever of those parts exist. A
 * layout has to run BuildDescription before SetBooster, because the sprites are default ones until
 * then.
 */
#include "game/popups/booster_popup.h"

#include "core/enum_traits.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_board_links.h"
#include "game/common/game_services.h"
#include "game/ui/booster_icons.h"
#include "platform/analytics.h"

#include <string>

namespace Tessel::Game::Popups {
namespace {

using Common::BoosterType;

// A name the catalogue cannot resolve still yields a sprite carrying that name, so callers have
// something to store in either case.
Core::Sprite CanvasSprite(const Core::SpriteCatalogue& sprites, std::string_view name) {
    return sprites.LoadCanvasSprite(name).value_or(Core::Sprite{std::string(name)});
}

} // namespace

// The picture is returned as a pointer to a member, so this static method needs no pop-up object
// and SetBooster reads the sprite from its own instance. LollipopTemporary shares the entry of
// Lollipop, and ColorBombTemporary that of ColorBomb. The texts are views of string literals and
// stay valid after the return.
std::optional<BoosterPopup::BoosterKind> BoosterPopup::KindOf(BoosterType type) {
    switch (type) {
    case BoosterType::Lollipop:
    case BoosterType::LollipopTemporary:
        return BoosterKind{&BoosterPopup::lollipopSprite, "Lollipop",
                           "Destroy one fruit of your choice on the board."};
    case BoosterType::Bomb:
        return BoosterKind{&BoosterPopup::bombSprite, "Bomb", "Destroy all the adjacent fruits."};
    case BoosterType::Switch:
        return BoosterKind{&BoosterPopup::switchSprite, "Switch", "Switch two fruits."};
    case BoosterType::ColorBomb:
    case BoosterType::ColorBombTemporary:
        return BoosterKind{&BoosterPopup::colorBombSprite, "Color bomb",
                           "Destroy all the fruits of the same random color."};
    case BoosterType::MagicWand:
        return BoosterKind{&BoosterPopup::magicWandSprite, "Magic wand",
                           "Convert all the fruits of the same random color to green pears."};
    case BoosterType::AcornThief:
        return BoosterKind{&BoosterPopup::acornThiefSprite, "Acorn thief",
                           "Reduce your opponent's collected pears by 5. This consumes your turn."};
    }
    // With no default label, a value that matches no case leaves the switch and ends up here.
    return std::nullopt;
}

void BoosterPopup::SetBooster(Common::GameBoardBoosterButton& button) {
    const BoosterType type = button.GetBoosterType();
    // Sent before the kind is looked up, so a type that KindOf does not know is reported too,
    // while the pictures and texts stay as they were.
    services_.analytics.Report({Platform::AnalyticsEventType::StoreItemClick,
                                std::string(Core::EnumName(type)),
                                {{"store", "soft"}}});
    const std::optional<BoosterKind> kind = KindOf(type);
    if (!kind) {
        return;
    }
    for (Core::Image* image : {boosterImage, miniBoosterImage}) {
        if (image) {
            image->SetSprite(this->*kind->sprite);
        }
    }
    if (boosterNameText) {
        boosterNameText->SetText(kind->name);
    }
    if (boosterDescriptionText) {
        boosterDescriptionText->SetText(kind->description);
    }
}

void BoosterPopup::BuildDescription(Core::Node& root, BoosterPopup& popup,
                                    const Common::GameServices& services) {
    const Core::SpriteCatalogue& sprites = services.sprites;
    popup.lollipopSprite = CanvasSprite(sprites, UI::BoosterIcons::LOLLIPOP);
    popup.bombSprite = CanvasSprite(sprites, UI::BoosterIcons::BOMB);
    popup.switchSprite = CanvasSprite(sprites, UI::BoosterIcons::SWITCH);
    popup.colorBombSprite = CanvasSprite(sprites, UI::BoosterIcons::COLOR_BOMB);
    popup.magicWandSprite = CanvasSprite(sprites, UI::BoosterIcons::MAGIC_WAND);
    popup.acornThiefSprite = CanvasSprite(sprites, UI::BoosterIcons::ACORN_THIEF);

    popup.boosterNameText =
        &Core::PopupLayout::Label(root, "BoosterNameText", {0.0f, 330.0f}, {800.0f, 110.0f}, 72.0f);
    popup.boosterImage = &Core::PopupLayout::Picture(root, "BoosterImage", {0.0f, 140.0f},
                                                     {240.0f, 240.0f}, Core::Sprite{});
    popup.miniBoosterImage = &Core::PopupLayout::Picture(
        root, "MiniBoosterImage", {-300.0f, 330.0f}, {90.0f, 90.0f}, Core::Sprite{});
    popup.boosterDescriptionText = &Core::PopupLayout::Label(
        root, "BoosterDescriptionText", {0.0f, -60.0f}, {800.0f, 140.0f}, 40.0f);
}

} // namespace Tessel::Game::Popups
