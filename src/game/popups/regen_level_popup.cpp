/*
 * Shows a notice with changing text and closes it by a timer. OnReady starts two independent
 * sequences, one stepping through the texts and one waiting to close, so the closing time does not
 * depend on the text cycle.
 */
#include "game/popups/regen_level_popup.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

void RegenLevelPopup::OnReady() {
    Popup::OnReady();
    StartSequence(CycleText());
    StartSequence(CloseLater());
}

Core::Sequence RegenLevelPopup::CycleText() {
    // A full run would last 100 * 3 * 0.4 = 120 seconds, far beyond the 3 seconds of SHOW_TIME.
    // The close therefore comes during the eighth text, which starts at 7 * 0.4 = 2.8 seconds.
    for (int cycle = 0; cycle < MAX_CYCLES; ++cycle) {
        for (const std::string_view line : TEXTS) {
            if (text) {
                text->SetText(line);
            }
            co_await Core::Wait(TEXT_STEP);
        }
    }
}

Core::Sequence RegenLevelPopup::CloseLater() {
    co_await Core::Wait(SHOW_TIME);
    Close();
}

std::unique_ptr<Core::Node> RegenLevelPopup::Build(Core::Engine& engine) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "RegenLevelPopup", {900.0f, 400.0f});
    RegenLevelPopup& popup = root->Attach<RegenLevelPopup>();
    popup.text = &Core::PopupLayout::Label(*root, "Text", {}, {800.0f, 160.0f}, 64.0f);
    return root;
}

void RegenLevelPopup::Register(Core::PopupRegistry& registry) {
    registry.Register<RegenLevelPopup>(&RegenLevelPopup::Build);
}

} // namespace Tessel::Game::Popups
