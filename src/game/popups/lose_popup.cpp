/*
 * Adds a retry button and a looping rain sound to the shared end-of-level pop-up. Build attaches
 * the PlaySound that OnReady starts the rain on and OnDormant stops it on.
 */
#include "game/popups/lose_popup.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

void LosePopup::OnReady() {
    EndGamePopup::OnReady();
    if (const auto* sound = GetNode().Find<Core::PlaySound>()) {
        sound->PlayLooped(RAIN_SOUND);
    }
}

// Switching the pop-up off without destroying it leaves the rain playing. One destroyed before it
// was ready has no rain to stop, since the loop begins in OnReady.
void LosePopup::OnDormant() {
    // Being destroyed switches the object off first, while its attachments are all still there.
    if (!GetNode().IsDestroyed() || !IsReady()) {
        return;
    }
    if (const auto* sound = GetNode().Find<Core::PlaySound>()) {
        sound->Stop(RAIN_SOUND);
    }
}

void LosePopup::SetRetryButtonActivate(bool active) {
    if (retryButton) {
        retryButton->SetLive(active);
    }
}

std::unique_ptr<Core::Node> LosePopup::Build(Core::Engine& engine,
                                             const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "LosePopup", {900.0f, 1400.0f});
    LosePopup& popup = root->Attach<LosePopup>(services);
    // The shared parts include the replay button, kept here so that SetRetryButtonActivate can
    // hide it.
    popup.retryButton = &BuildSharedParts(*root, popup, services);
    root->Attach<Core::PlaySound>();
    Core::PopupLayout::Label(*root, "Title", {0.0f, 340.0f}, {800.0f, 120.0f}, 64.0f)
        .SetText("Level failed");
    return root;
}

void LosePopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    registry.Register<LosePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
