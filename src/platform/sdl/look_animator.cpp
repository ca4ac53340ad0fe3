/*
 * Gives nodes short timed looks without advancing anything per frame: OnTrigger and
 * OnParticlesStarted only stamp a node with the engine's game time, and LookOf and BurstAge work
 * out from that stamp how far the change has come. All state is keyed by node address. EndFrame
 * keeps just the entries of nodes in shown_, so the drawing pass must lie between BeginFrame and
 * EndFrame.
 */
#include "platform/sdl/look_animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace Tessel::Platform::Sdl {

namespace {

constexpr double PRESS_TIME = 0.2;  // seconds
constexpr double LAND_TIME = 0.25;  // seconds
constexpr double HINT_PERIOD = 0.8; // seconds
constexpr double POP_TIME = 0.4;    // seconds
constexpr double CLOSE_TIME = 0.3;  // seconds

std::optional<LookAnimation> AnimationOf(std::string_view trigger) {
    if (trigger == "Pressed") {
        return LookAnimation::Press;
    }
    if (trigger == "Falling") {
        return LookAnimation::Land;
    }
    if (trigger == "SuggestedMatch") {
        return LookAnimation::Hint;
    }
    if (trigger == "Pop" || trigger == "GoalAchieved") {
        return LookAnimation::Pop;
    }
    if (trigger == "Close") {
        return LookAnimation::Close;
    }
    return std::nullopt;
}

double Duration(LookAnimation animation) {
    switch (animation) {
    case LookAnimation::Press:
        return PRESS_TIME;
    case LookAnimation::Land:
        return LAND_TIME;
    case LookAnimation::Hint:
        // So large that EndFrame does not end a hint by its age; LookOf takes the wave from the
        // age itself and ignores the tiny t this gives.
        return 1e9; // until reset
    case LookAnimation::Pop:
        return POP_TIME;
    case LookAnimation::Close:
        return CLOSE_TIME;
    }
    return 0.0;
}

// Half a sine wave: 0 at t = 0, 1 at t = 0.5 and back to about 0 at t = 1. The clamp holds it
// there, so an animation that has run out shows the plain look until EndFrame erases it.
float Bump(double t) {
    return static_cast<float>(std::sin(std::numbers::pi * std::clamp(t, 0.0, 1.0)));
}

} // namespace

void LookAnimator::OnTrigger(Core::Animator& animator, std::string_view trigger) {
    const Core::Node* node = &animator.GetNode();
    if (const std::optional<LookAnimation> animation = AnimationOf(trigger)) {
        // A node has one animation at a time: a new trigger replaces it and starts again from age
        // 0.
        animations_[node] = Playing{*animation, engine_.NowSeconds()};
    } else {
        // "Reset", "Unpressed" and any trigger without an animation of its own bring the plain
        // look back. "Kill" is one of them: the board takes a destroyed piece off at once and its
        // explosion effect shows the loss, so a swelling piece would only show on the next
        // piece taken from the pool.
        animations_.erase(node);
    }
}

void LookAnimator::OnParticlesStarted(Core::ParticleSystem& particles) {
    bursts_[&particles.GetNode()] = engine_.NowSeconds();
}

Look LookAnimator::LookOf(const Core::Node& node) const {
    const auto found = animations_.find(&node);
    if (found == animations_.end()) {
        return {};
    }
    const double age = engine_.NowSeconds() - found->second.start;
    const double t = age / Duration(found->second.animation);
    Look look;
    switch (found->second.animation) {
    case LookAnimation::Press: {
        const float s = 1.0f - 0.12f * Bump(t);
        look.scaleX = look.scaleY = s;
        break;
    }
    case LookAnimation::Land:
        look.scaleX = 1.0f + 0.1f * Bump(t);
        look.scaleY = 1.0f - 0.15f * Bump(t);
        break;
    case LookAnimation::Hint: {
        const auto wave = static_cast<float>(std::sin(2.0 * std::numbers::pi * age / HINT_PERIOD));
        look.scaleX = look.scaleY = 1.0f + 0.08f * wave;
        look.rotation = 6.0f * wave;
        break;
    }
    case LookAnimation::Pop: {
        const float s = 1.0f + 0.4f * Bump(t);
        look.scaleX = look.scaleY = s;
        break;
    }
    case LookAnimation::Close: {
        // Falls from 1 to 0 and stays there, so a finished closing rests at scale 0.7 and opacity
        // 0.
        const auto shown = static_cast<float>(1.0 - std::clamp(t, 0.0, 1.0));
        look.scaleX = look.scaleY = 0.7f + 0.3f * shown;
        look.opacity = shown;
        break;
    }
    }
    return look;
}

double LookAnimator::BurstAge(const Core::Node& node) {
    const double now = engine_.NowSeconds();
    // Keeps a start that is already there; only an effect not yet remembered starts now.
    const auto found = bursts_.try_emplace(&node, now).first;
    // MarkShown skips nodes while both maps are empty. Without this mark EndFrame would drop the
    // new entry and the burst would begin again in the next frame.
    shown_.insert(&node);
    const double age = now - found->second;
    return age <= BURST_TIME ? age : -1.0;
}

void LookAnimator::EndFrame() {
    const double now = engine_.NowSeconds();
    std::erase_if(animations_, [this, now](const auto& item) {
        // Close is exempt from ending by age, as its node would jump back to full size; it goes
        // when the node is no longer shown.
        const bool over = now - item.second.start > Duration(item.second.animation) &&
                          item.second.animation != LookAnimation::Close;
        return over || !shown_.contains(item.first);
    });
    // An effect is remembered while it shows, so that its burst plays once.
    std::erase_if(bursts_, [this](const auto& item) { return !shown_.contains(item.first); });
}

} // namespace Tessel::Platform::Sdl
