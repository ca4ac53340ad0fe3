/*
 * Runs the pop-up of a lost level on top of the shared end-of-level pop-up. Build lays out the
 * parts and adds the PlaySound that Start and OnDisable both look up on the pop-up's node. The
 * looped rain starts in one and has to be stopped in the other, since a loop does not end by
 * itself.
 */
#include "game/popups/lose_popup.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

void LosePopup::Start() {
    EndGamePopup::Start();
    if (const auto* sound = GetNode().GetComponent<Core::PlaySound>()) {
        sound->PlayLooped(RAIN_SOUND);
    }
}

void LosePopup::OnDisable() {
    // Being destroyed switches the object off first, while its components are all still there.
    if (!GetNode().IsDestroyed() || !IsStarted()) {
        return;
    }
    if (const auto* sound = GetNode().GetComponent<Core::PlaySound>()) {
        sound->Stop(RAIN_SOUND);
    }
}

void LosePopup::SetRetryButtonActivate(bool active) {
    if (retryButton) {
        retryButton->SetActive(active);
    }
}

std::unique_ptr<Core::Node> LosePopup::Build(Core::Engine& engine,
                                             const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "LosePopup", {900.0f, 1400.0f});
    LosePopup& popup = root->AddComponent<LosePopup>(services);
    // The shared builder returns its replay button, kept here so that SetRetryButtonActivate can
    // hide it.
    popup.retryButton = &BuildSharedParts(*root, popup, services);
    root->AddComponent<Core::PlaySound>();
    Core::PopupLayout::Label(*root, "Title", {0.0f, 340.0f}, {800.0f, 120.0f}, 64.0f)
        .SetText("Level failed");
    return root;
}

void LosePopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    registry.Register<LosePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
