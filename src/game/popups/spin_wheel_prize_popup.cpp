/*
 * Shows one prize as a picture and an amount, until its button closes it. Build loads the sprites
 * and lays out the box with the first sprite as a placeholder; SetInfo then puts the won prize in
 * its place.
 */
#include "game/popups/spin_wheel_prize_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/prize_grant.h"
#include "game/ui/daily_bonus_widget.h"

#include <cstddef>
#include <string>

namespace Tessel::Game::Popups {

void SpinWheelPrizePopup::SetInfo(const Common::SpinWheelItem& item) {
    // The prize type serves as the index into sprites, so the list must follow the order of the
    // type's values. A type beyond its end leaves the current picture, while the amount is still
    // updated.
    const auto index = static_cast<std::size_t>(item.type);
    if (image && index < sprites.size()) {
        image->SetSprite(sprites[index]);
    }
    if (text) {
        text->SetText(Common::PrizeAmountText(item.type, item.amount));
    }
}

void SpinWheelPrizePopup::OnButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> SpinWheelPrizePopup::Build(Core::Engine& engine) {
    constexpr float PRIZE_SIZE = 240.0f;
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "SpinWheelPrizePopup", {800.0f, 800.0f});
    SpinWheelPrizePopup& popup = root->Attach<SpinWheelPrizePopup>();
    // Filled before the picture is made below, which takes sprites[0] and so needs at least one
    // entry.
    popup.sprites = UI::PrizeSprites(PRIZE_SIZE);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 280.0f}, {700.0f, 120.0f}, 72.0f)
        .SetText("You won!");
    popup.image = &Core::PopupLayout::Picture(*root, "Image", {0.0f, 50.0f},
                                              {PRIZE_SIZE, PRIZE_SIZE}, popup.sprites[0]);
    popup.text = &Core::PopupLayout::Label(*root, "Text", {0.0f, -130.0f}, {600.0f, 100.0f}, 64.0f);
    Core::PopupLayout::Button(*root, "OkButton", {0.0f, -280.0f}, {320.0f, 130.0f}, "OK")
        .onClick.AddListener([&popup] { popup.OnButtonPressed(); });
    return root;
}

void SpinWheelPrizePopup::Register(Core::PopupRegistry& registry) {
    registry.Register<SpinWheelPrizePopup>([](Core::Engine& engine) { return Build(engine); });
}

} // namespace Tessel::Game::Popups
