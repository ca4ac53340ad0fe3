// One day of the seven-day daily bonus as its pop-up shows it: the prize's picture and amount on a
// background that is highlighted, with a glitter and a tick, for the days reached so far.
#pragma once

#include "core/geometry.h"
#include "core/node.h"
#include "core/rect_layout.h"
#include "game/common/enums.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessel::Core {
class Image;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class DailyBonusWidget final : public Core::Attachment {
public:
    // One picture per prize type, indexed by the type's value.
    std::vector<Core::Sprite> itemSprites;
    Core::Image* itemImage = nullptr;
    Core::Image* bgImage = nullptr;
    Core::Image* bgDayImage = nullptr;
    Core::Color activeBgColor{1.0f, 0.85f, 0.3f, 1.0f};
    Core::Color inactiveBgColor{0.6f, 0.6f, 0.6f, 1.0f};
    Core::Sprite activeBgDaySprite;
    Core::Sprite inactiveBgDaySprite;
    Core::Node* glitter = nullptr;    // an effect shown on the days reached
    Core::Image* tickImage = nullptr; // optional
    Core::Text* amountText = nullptr;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // Shows the prize's picture and "x" followed by the amount, highlighted when `active`.
    void SetInfo(Common::DailyBonusType type, int amount, bool active);

    // A plain layout for day `dayIndex` (0 to 6): a background with a day badge, the prize's
    // picture, its amount, a glitter and a tick, centred at `centre` under `parent`.
    static DailyBonusWidget& Build(Core::Node& parent, int dayIndex, Core::Vector2 centre);
};

// The name of the picture of a prize type, as the bonus, the wheel and the prize pop-up show it.
std::string PrizeSpriteName(Common::DailyBonusType type);
// One picture per prize type, indexed by the type's value, each of `size` canvas units.
std::vector<Core::Sprite> PrizeSprites(float size);

} // namespace Tessel::Game::UI
