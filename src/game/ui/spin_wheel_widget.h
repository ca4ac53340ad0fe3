// One segment of the spin wheel: the prize's picture and its amount.
#pragma once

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

class SpinWheelWidget final : public Core::Attachment {
public:
    std::vector<Core::Sprite> itemSprites; // one per prize type, indexed by its value
    Core::Image* itemImage = nullptr;
    Core::Text* amountText = nullptr;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // Shows the prize's picture and its amount as a plain number.
    void SetInfo(Common::DailyBonusType type, int amount);

    // A plain layout of segment `name` under `parent`, centred at `centre`.
    static SpinWheelWidget& Build(Core::Node& parent, std::string name, Core::Vector2 centre);
};

} // namespace Tessel::Game::UI
