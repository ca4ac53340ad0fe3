/*
 * Shows a prize by using its type as an index into a list of sprites, which Build fills before it
 * creates the picture that starts with the first of them.
 */
#include "game/ui/spin_wheel_widget.h"

#include "core/graphic.h"
#include "core/popup_layout.h"
#include "game/common/prize_grant.h"
#include "game/ui/daily_bonus_widget.h"

#include <cstddef>

namespace Tessel::Game::UI {

void SpinWheelWidget::SetInfo(Common::DailyBonusType type, int amount) {
    const auto index = static_cast<std::size_t>(type);
    // A type beyond the list leaves the picture as it was, while the amount below is still
    // updated.
    if (itemImage && index < itemSprites.size()) {
        itemImage->SetSprite(itemSprites[index]);
    }
    if (amountText) {
        amountText->SetText(Common::PrizeAmountText(type, amount));
    }
}

SpinWheelWidget& SpinWheelWidget::Build(Core::Node& parent, std::string name,
                                        Core::Vector2 centre) {
    constexpr float PRIZE_SIZE = 100.0f;
    Core::Node& root =
        Core::PopupLayout::Element(parent, std::move(name), centre, {160.0f, 160.0f});
    SpinWheelWidget& widget = root.Attach<SpinWheelWidget>();
    widget.itemSprites = PrizeSprites(PRIZE_SIZE);
    // Element 0 is read without a check, so PrizeSprites must return at least one sprite. SetInfo
    // replaces this picture once the prize is known.
    widget.itemImage = &Core::PopupLayout::Picture(root, "Item", {0.0f, 20.0f},
                                                   {PRIZE_SIZE, PRIZE_SIZE}, widget.itemSprites[0]);
    widget.amountText =
        &Core::PopupLayout::Label(root, "AmountText", {0.0f, -55.0f}, {160.0f, 50.0f}, 36.0f);
    return widget;
}

} // namespace Tessel::Game::UI
