/*
 * Shows a fixed title and one line of text, and closes without any button. Build makes the box and
 * its two texts, OnReady starts a timed sequence, and that sequence waits out SHOW_TIME before it
 * calls Close.
 */
#include "game/popups/special_candies_award_popup.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

void SpecialCandiesAwardPopup::OnReady() {
    Popup::OnReady();
    // CloseLater is a coroutine: the wait suspends the sequence instead of holding up OnReady.
    StartSequence(CloseLater());
}

Core::Sequence SpecialCandiesAwardPopup::CloseLater() {
    co_await Core::Wait(SHOW_TIME);
    Close();
}

std::unique_ptr<Core::Node> SpecialCandiesAwardPopup::Build(Core::Engine& engine) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "SpecialCandiesAwardPopup", {900.0f, 500.0f});
    SpecialCandiesAwardPopup& popup = root->Attach<SpecialCandiesAwardPopup>();
    popup.titleText =
        &Core::PopupLayout::Label(*root, "Title", {0.0f, 100.0f}, {800.0f, 140.0f}, 88.0f);
    popup.titleText->SetText("Bonus Time!");
    popup.bodyText =
        &Core::PopupLayout::Label(*root, "Text", {0.0f, -100.0f}, {800.0f, 160.0f}, 44.0f);
    popup.bodyText->SetText("Your moves left become special pieces!");
    return root;
}

void SpecialCandiesAwardPopup::Register(Core::PopupRegistry& registry) {
    registry.Register<SpecialCandiesAwardPopup>(&SpecialCandiesAwardPopup::Build);
}

} // namespace Tessel::Game::Popups
