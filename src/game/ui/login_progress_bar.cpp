/*
 * Fills a bar from empty to full over a fixed time and then runs an action once. The tweens are
 * tagged with this object, which lets ResetFill, IsFilling and the destructor find them.
 */
#include "game/ui/login_progress_bar.h"

#include "core/engine.h"
#include "core/graphic.h"

namespace Tessel::Game::UI {

LoginProgressBar::~LoginProgressBar() {
    // The tween's callbacks hold this object's pointer, so none may outlive it.
    engine_.GetTweens().Kill(this);
}

void LoginProgressBar::SetLabel(std::string_view text) {
    if (label) {
        label->SetText(text);
    }
}

std::string LoginProgressBar::Label() const {
    return label ? label->GetText() : std::string();
}

void LoginProgressBar::ResetFill() {
    // The old fill must stop first; ShowFill also asks whether one is running, and hides the track
    // at 0 if not.
    engine_.GetTweens().Kill(this);
    onEnd_ = nullptr;
    ShowFill(0.0f);
}

void LoginProgressBar::AnimateFill(std::function<void()> onEnd) {
    ResetFill();
    onEnd_ = std::move(onEnd);
    engine_.GetTweens().Value(
        0.0f, 1.0f, FILL_TIME, [this](float value) { ShowFill(value); }, Core::Easing::Linear,
        [this] { EndFill(); }, this);
}

bool LoginProgressBar::IsFilling() const {
    return engine_.GetTweens().IsTweening(this);
}

void LoginProgressBar::ShowFill(float fill) {
    fill_ = fill;
    if (fillBar) {
        fillBar->localScale.x = fill;
    }
    if (track) {
        // At 0 the track is visible only while a fill is running.
        track->SetLive(fill > 0.0f || IsFilling());
    }
}

void LoginProgressBar::EndFill() {
    // The action may start the next fill, which sets an end of its own.
    std::function<void()> onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd) {
        onEnd();
    }
}

} // namespace Tessel::Game::UI
