// The base of the two pop-ups that present one booster of the level's booster bar, the booster
// shop and the progress pop-up: the booster's picture, name and description.
#pragma once

#include "core/node.h"
#include "core/popup.h"
#include "game/common/enums.h"

#include <optional>
#include <string_view>

namespace Tessel::Core {
class Image;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class GameBoardBoosterButton;
struct GameServices;
} // namespace Tessel::Game::Common

namespace Tessel::Game::Popups {

class BoosterPopup : public Core::Popup {
public:
    explicit BoosterPopup(const Common::GameServices& services) : services_(services) {}

    Core::Sprite lollipopSprite;
    Core::Sprite bombSprite;
    Core::Sprite switchSprite;
    Core::Sprite colorBombSprite;
    Core::Sprite magicWandSprite;
    Core::Sprite acornThiefSprite;
    Core::Text* boosterNameText = nullptr;
    Core::Text* boosterDescriptionText = nullptr;
    Core::Image* boosterImage = nullptr;
    Core::Image* miniBoosterImage = nullptr;

    // Reports that the player looked at the booster in the shop, then shows its kind's pictures,
    // name and description. The pop-ups built on this one run it first.
    virtual void SetBooster(Common::GameBoardBoosterButton& button);

protected:
    // The sprites of the kinds, and the booster's picture, name and description placed in the
    // upper half of a plain box layout, `root`, whose pop-up is `popup`.
    static void BuildDescription(Core::Node& root, BoosterPopup& popup,
                                 const Common::GameServices& services);

    const Common::GameServices& services_;

private:
    // What the pop-up shows of one booster kind.
    struct BoosterKind {
        Core::Sprite BoosterPopup::*sprite;
        std::string_view name;
        std::string_view description;
    };
    // The kind of a booster type; nothing for a value outside the kinds.
    static std::optional<BoosterKind> KindOf(Common::BoosterType type);
};

} // namespace Tessel::Game::Popups
