/*
 * Lays out one day of the daily bonus and fills it in. Build makes the parts with neutral starting
 * pictures and wires them into the widget's fields; SetInfo then sets the prize, the amount and
 * the highlight, and can be called again as the state changes. Parts left null are skipped, so a
 * layout may leave some out.
 */
#include "game/ui/daily_bonus_widget.h"

#include "core/enum_traits.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "game/common/prize_grant.h"

#include <cstddef>
#include <string>

namespace Tessel::Game::UI {

namespace {

constexpr Core::Vector2 WIDGET_SIZE{220.0f, 300.0f};
constexpr float PRIZE_SIZE = 140.0f;

} // namespace

std::string PrizeSpriteName(Common::DailyBonusType type) {
    return "UI/Prize" + std::string(Core::EnumName(type));
}

std::vector<Core::Sprite> PrizeSprites(float size) {
    std::vector<Core::Sprite> sprites;
    for (const auto& member : Core::EnumTraits<Common::DailyBonusType>::members) {
        const auto index = static_cast<std::size_t>(member.value);
        // Grows the table to fit the value at hand, so the enum's members may come in any order. A
        // value of 3 met first makes four slots, with 0 to 2 empty until their own members come.
        if (sprites.size() <= index) {
            sprites.resize(index + 1);
        }
        // Sprite sizes count in hundreds of canvas units: 140 becomes 1.4, just as the 200 by 60
        // day badge is given as 2.0 by 0.6.
        sprites[index] = {PrizeSpriteName(member.value), size / 100.0f, size / 100.0f};
    }
    return sprites;
}

void DailyBonusWidget::SetInfo(Common::DailyBonusType type, int amount, bool active) {
    const auto index = static_cast<std::size_t>(type);
    // A type beyond the table keeps the current picture; a negative value turns into a huge index
    // and is skipped too.
    if (itemImage && index < itemSprites.size()) {
        itemImage->SetSprite(itemSprites[index]);
    }
    if (amountText) {
        amountText->SetText(Common::PrizeCountText(type, amount));
    }
    const Core::Color background = active ? activeBgColor : inactiveBgColor;
    if (bgImage) {
        bgImage->SetColor(background);
    }
    if (bgDayImage) {
        bgDayImage->SetColor(background);
        bgDayImage->SetSprite(active ? activeBgDaySprite : inactiveBgDaySprite);
    }
    if (glitter) {
        glitter->SetLive(active);
    }
    if (tickImage) {
        tickImage->GetNode().SetLive(active);
    }
}

DailyBonusWidget& DailyBonusWidget::Build(Core::Node& parent, int dayIndex, Core::Vector2 centre) {
    Core::Node& root = Core::PopupLayout::Element(parent, "Day" + std::to_string(dayIndex + 1),
                                                  centre, WIDGET_SIZE);
    DailyBonusWidget& widget = root.Attach<DailyBonusWidget>();
    widget.itemSprites = PrizeSprites(PRIZE_SIZE);
    widget.activeBgDaySprite = {"UI/DayBadgeActive", 2.0f, 0.6f};
    widget.inactiveBgDaySprite = {"UI/DayBadgeInactive", 2.0f, 0.6f};

    widget.bgImage = &Core::PopupLayout::Picture(root, "Background", {}, WIDGET_SIZE, {});
    widget.bgDayImage = &Core::PopupLayout::Picture(root, "DayBadge", {0.0f, 115.0f},
                                                    {200.0f, 60.0f}, widget.inactiveBgDaySprite);
    Core::PopupLayout::Label(widget.bgDayImage->GetNode(), "DayText", {}, {200.0f, 60.0f}, 36.0f)
        .SetText("Day " + std::to_string(dayIndex + 1));
    widget.glitter = &Core::PopupLayout::Element(root, "Glitter", {0.0f, 10.0f}, WIDGET_SIZE);
    widget.glitter->Attach<Core::ParticleSystem>().Play();
    // The first prize's picture holds the place until SetInfo chooses one.
    widget.itemImage = &Core::PopupLayout::Picture(root, "Item", {0.0f, 10.0f},
                                                   {PRIZE_SIZE, PRIZE_SIZE}, widget.itemSprites[0]);
    widget.amountText =
        &Core::PopupLayout::Label(root, "AmountText", {0.0f, -110.0f}, {200.0f, 60.0f}, 44.0f);
    widget.tickImage = &Core::PopupLayout::Picture(root, "Tick", {70.0f, -70.0f}, {80.0f, 80.0f},
                                                   {"UI/Tick", 0.8f, 0.8f});
    return widget;
}

} // namespace Tessel::Game::UI
