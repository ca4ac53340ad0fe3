#include "backends/frontend/look_animator.h"

#include "core/popup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace Tessel::Platform::Frontend {

namespace {

constexpr double PRESS_TIME = 0.2;   // seconds
constexpr double SETTLE_TIME = 0.15; // seconds
constexpr double LAND_TIME = 0.25;   // seconds
constexpr double HINT_PERIOD = 0.8;  // seconds
constexpr double POP_TIME = 0.4;     // seconds
constexpr double OPEN_TIME = 0.25;   // seconds
constexpr double CLOSE_TIME = 0.3;   // seconds

// Where a pop-up's opening starts from, and where its closing ends.
constexpr Look SMALL_AND_CLEAR{0.7f, 0.7f, 0.0f, 0.0f};
// How small a ghost has become when it has faded out.
constexpr float GHOST_END_SCALE = 0.4f;

std::optional<LookAnimation> AnimationOf(std::string_view trigger) {
    if (trigger == "Pressed") {
        return LookAnimation::Press;
    }
    if (trigger == "Unpressed" || trigger == "Reset") {
        return LookAnimation::Settle;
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
    case LookAnimation::Settle:
        return SETTLE_TIME;
    case LookAnimation::Land:
        return LAND_TIME;
    case LookAnimation::Hint:
        return 1e9; // until reset
    case LookAnimation::Pop:
        return POP_TIME;
    case LookAnimation::Open:
        return OPEN_TIME;
    case LookAnimation::Close:
        return CLOSE_TIME;
    }
    return 0.0;
}

float Bump(double t) {
    return static_cast<float>(std::sin(std::numbers::pi * std::clamp(t, 0.0, 1.0)));
}

// Fast at first, slowing to a stop at 1.
float EaseOut(double t) {
    const double left = 1.0 - std::clamp(t, 0.0, 1.0);
    return static_cast<float>(1.0 - left * left);
}

// The look `t` of the way from `a` to `b`; exactly `a` at 0 and exactly `b` at 1.
Look Blend(const Look& a, const Look& b, float t) {
    auto mix = [t](float x, float y) { return x * (1.0f - t) + y * t; };
    return {mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.rotation, b.rotation),
            mix(a.opacity, b.opacity)};
}

bool IsPlain(const Look& look) {
    const Look plain;
    return look.scaleX == plain.scaleX && look.scaleY == plain.scaleY &&
           look.rotation == plain.rotation && look.opacity == plain.opacity;
}

} // namespace

void LookAnimator::OnTrigger(Core::Animator& animator, std::string_view trigger) {
    const Core::Node* node = &animator.GetNode();
    const double now = engine_.NowSeconds();
    const std::optional<LookAnimation> animation = AnimationOf(trigger);
    const Playing* playing = PlayingOf(*node);
    if (playing && playing->animation == LookAnimation::Close &&
        animation != LookAnimation::Close) {
        return; // a closing pop-up shrinks away whatever else it hears
    }
    if (!animation) {
        // "Kill" and any trigger without an animation of its own bring the plain look back at
        // once. A killed piece goes back to its pool straight away, so what shows it going is
        // its ghost.
        if (trigger == "Kill") {
            AddGhost(*node);
        }
        animations_.erase(node);
        return;
    }
    // A release, a reset and a closing carry on from the look of the moment, so that the
    // change shows as one movement instead of a jump.
    const Look from = LookOf(*node);
    if (*animation == LookAnimation::Settle && IsPlain(from)) {
        animations_.erase(node);
        return;
    }
    animations_[node] = Playing{*animation, now, from, node->Reference()};
}

const LookAnimator::Playing* LookAnimator::PlayingOf(const Core::Node& node) const {
    const auto found = animations_.find(&node);
    return found != animations_.end() && found->second.node.Get() == &node ? &found->second
                                                                           : nullptr;
}

void LookAnimator::OnParticlesStarted(Core::ParticleSystem& particles) {
    bursts_[&particles.GetNode()] = engine_.NowSeconds();
}

Look LookAnimator::LookOf(const Core::Node& node) const {
    const Playing* found = PlayingOf(node);
    if (!found) {
        return {};
    }
    const Playing& playing = *found;
    const double age = engine_.NowSeconds() - playing.start;
    const double t = age / Duration(playing.animation);
    Look look;
    switch (playing.animation) {
    case LookAnimation::Press: {
        const float s = 1.0f - 0.12f * Bump(t);
        look.scaleX = look.scaleY = s;
        break;
    }
    case LookAnimation::Settle:
        look = Blend(playing.from, Look{}, EaseOut(t));
        break;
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
    case LookAnimation::Open:
        look = Blend(SMALL_AND_CLEAR, Look{}, EaseOut(t));
        break;
    case LookAnimation::Close:
        look = Blend(playing.from, SMALL_AND_CLEAR, static_cast<float>(std::clamp(t, 0.0, 1.0)));
        break;
    }
    return look;
}

double LookAnimator::BurstAge(const Core::Node& node) {
    const double now = engine_.NowSeconds();
    const auto found = bursts_.try_emplace(&node, now).first;
    shown_.insert(&node);
    const double age = now - found->second;
    return age <= BURST_TIME ? age : -1.0;
}

std::vector<LookAnimator::GhostLook> LookAnimator::Ghosts() const {
    const double now = engine_.NowSeconds();
    std::vector<GhostLook> looks;
    for (const Fading& fading : ghosts_) {
        const double age = now - fading.ghost.start;
        if (age > GHOST_TIME) {
            continue;
        }
        const auto t = static_cast<float>(std::clamp(age / GHOST_TIME, 0.0, 1.0));
        looks.push_back(
            {fading.ghost, 1.0f - (1.0f - GHOST_END_SCALE) * t, fading.ghost.opacity * (1.0f - t)});
    }
    return looks;
}

void LookAnimator::NoticeAnimatedNode(const Core::Node& node) {
    const auto [entry, added] = seenAnimated_.try_emplace(&node);
    if (!added && entry->second.Get() == &node) {
        return; // shown before: a pop-up opens once
    }
    entry->second = node.Reference();
    const auto* popup = node.Find<Core::Popup>();
    if (!popup) {
        return;
    }
    // A pop-up closed before it ever showed goes without opening first.
    const Playing* playing = PlayingOf(node);
    if (popup->IsClosing() || (playing && playing->animation == LookAnimation::Close)) {
        return;
    }
    animations_[&node] =
        Playing{LookAnimation::Open, engine_.NowSeconds(), Look{}, node.Reference()};
}

void LookAnimator::AddGhost(const Core::Node& node) {
    if (node.sprite.name.empty() || !node.IsLive()) {
        return; // nothing of it shows
    }
    const double now = engine_.NowSeconds();
    for (const Fading& fading : ghosts_) {
        if (fading.node == &node && fading.ghost.start == now) {
            return; // killed twice at once
        }
    }
    // The transform it is drawn with: its own and its parents' transforms and looks.
    Affine world;
    float opacity = 1.0f;
    for (const Core::Node* link = &node; link; link = link->GetParent()) {
        const Look look = LookOf(*link);
        world = LocalTransform(*link, look) * world;
        opacity *= look.opacity;
    }
    Fading fading;
    Ghost& ghost = fading.ghost;
    ghost.sprite = node.sprite.name;
    world.Map(0.0f, 0.0f, ghost.x, ghost.y);
    ghost.width = node.sprite.width;
    ghost.height = node.sprite.height;
    ghost.scaleX = world.ScaleX();
    ghost.scaleY = world.ScaleY();
    ghost.rotation = world.Rotation();
    ghost.color = node.color;
    ghost.opacity = opacity;
    ghost.sortingOrder = node.sortingOrder;
    ghost.maskInteraction = node.maskInteraction;
    ghost.start = now;
    fading.node = &node;
    ghosts_.push_back(std::move(fading));
}

void LookAnimator::EndFrame() {
    const double now = engine_.NowSeconds();
    std::erase_if(animations_, [this, now](const auto& item) {
        const bool over = now - item.second.start > Duration(item.second.animation) &&
                          item.second.animation != LookAnimation::Close;
        return over || !item.second.node || !shown_.contains(item.first);
    });
    // An effect is remembered while it shows, so that its burst plays once.
    std::erase_if(bursts_, [this](const auto& item) { return !shown_.contains(item.first); });
    // A node is remembered while it exists, so that a pop-up opens once however it is shown.
    std::erase_if(seenAnimated_, [](const auto& item) { return !item.second; });
    // A ghost goes when its time is over, whether or not its node is drawn again.
    std::erase_if(ghosts_,
                  [now](const Fading& fading) { return now - fading.ghost.start > GHOST_TIME; });
}

} // namespace Tessel::Platform::Frontend
