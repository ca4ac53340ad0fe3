/*
 * Runs node moves and value changes in reusable slots whose ends are events on the scheduler. Move
 * and Value take a slot through Begin, which books its due time; Update fills in the values before
 * that, and OnDue sets the last one, frees the slot and runs the completion. A slot's index is in
 * either free_ or running_, and its generation changes at each end, so a handle to an earlier use
 * no longer matches. Killing goes through End as well, with the completion dropped.
 */
#include "core/tween.h"

#include "core/node.h"

#include <algorithm>

namespace Tessel::Core {

Tweens::~Tweens() {
    for (Tween* tween : tweens_) {
        // The scheduler was given these tweens by reference, so pending events are withdrawn
        // before the blocks are freed.
        if (tween->running) {
            scheduler_.Cancel(tween->ticket);
        }
    }
}

Tweens::Tween& Tweens::Begin(double seconds, Easing easing, TweenCallback onComplete,
                             const void* identifier) {
    if (free_.empty()) {
        Grow();
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Tween& tween = *tweens_[index];
    tween.running = true;
    tween.identifier = identifier;
    tween.start = scheduler_.Now();
    // A negative time counts as zero: such a tween is due at the current time.
    tween.duration = std::max<Microseconds>(SecondsToMicroseconds(seconds), 0);
    tween.easing = easing;
    tween.onComplete = std::move(onComplete);
    tween.ticket = scheduler_.Schedule(tween.start + tween.duration, tween);
    running_.push_back(index);
    return tween;
}

void Tweens::Grow() {
    // Doubles the tweens in one block, so that a busy moment costs one allocation rather than
    // one a tween, and reserves every list of indices for them all: none grows in play.
    const std::size_t count = std::max<std::size_t>(tweens_.size(), 16);
    // The total goes 16, 32, 64 and so on. Blocks are added and never moved, so pointers in
    // tweens_ and references held by the scheduler stay valid.
    auto& block = blocks_.emplace_back(std::make_unique<Tween[]>(count));
    const std::size_t total = tweens_.size() + count;
    tweens_.reserve(total);
    free_.reserve(total);
    running_.reserve(total);
    updating_.reserve(total);
    // Pushed highest first, so that Begin, which takes from the back, hands out the lowest new
    // index first.
    for (std::size_t i = count; i-- > 0;) {
        Tween& tween = block[i];
        tween.owner = this;
        // tweens_ gains the new entries only in the second loop, so its size is still the old one
        // here: the second block's first tween gets index 16.
        tween.index = static_cast<std::uint32_t>(tweens_.size() + i);
        free_.push_back(tween.index);
    }
    for (std::size_t i = 0; i < count; ++i) {
        tweens_.push_back(&block[i]);
    }
}

TweenHandle Tweens::Move(Node& node, Vector3 to, double seconds, Easing easing,
                         TweenCallback onComplete, const void* identifier) {
    Tween& tween = Begin(seconds, easing, std::move(onComplete), identifier ? identifier : &node);
    tween.node = &node;
    // Where the node starts matters only to the values in between.
    tween.shown = presentation_ == Presentation::Shown;
    tween.from = tween.shown ? node.Position() : to;
    tween.to = to;
    return HandleOf(tween);
}

TweenHandle Tweens::Value(float from, float to, double seconds, TweenApply apply, Easing easing,
                          TweenCallback onComplete, const void* identifier) {
    Tween& tween = Begin(seconds, easing, std::move(onComplete), identifier);
    tween.node = nullptr;
    tween.shown = true;
    tween.from = {from, 0.0f, 0.0f};
    tween.to = {to, 0.0f, 0.0f};
    tween.apply = std::move(apply);
    // The starting value is handed over during this call, not at the next Update.
    tween.apply(from);
    return HandleOf(tween);
}

void Tweens::Apply(Tween& tween, float progress) {
    // Half way, easing in gives 0.25, so a value going from 0 to 8 stands at 2.
    const float eased = tween.easing == Easing::EaseInQuadratic ? progress * progress : progress;
    const Vector3 value = tween.from + (tween.to - tween.from) * eased;
    if (tween.node) {
        // The end is written exactly as given, because the start plus the scaled difference can
        // miss it by rounding.
        tween.node->SetPosition(progress >= 1.0f ? tween.to : value);
    } else {
        tween.apply(progress >= 1.0f ? tween.to.x : value.x);
    }
}

// Needs a running tween, since the erase relies on finding its index in running_. onComplete is
// left to the callers, which move it out or clear it beforehand.
void Tweens::End(Tween& tween) {
    tween.running = false;
    scheduler_.Cancel(tween.ticket);
    tween.node = nullptr;
    tween.apply = nullptr;
    // Zero is skipped on wrap-around because a default TweenHandle has generation 0 and must match
    // nothing.
    if (++tween.generation == 0) {
        tween.generation = 1;
    }
    running_.erase(std::find(running_.begin(), running_.end(), tween.index));
    free_.push_back(tween.index);
}

void Tweens::Tween::OnDue() {
    ticket = Ticket{}; // fired: nothing to cancel any more
    const TweenHandle self = HandleOf(*this);
    owner->Apply(*this, 1.0f);
    if (!owner->IsRunning(self)) {
        return; // killed by its own last value
    }
    // Taken out before End frees the slot: the callback may start a tween, which can then reuse
    // this very slot.
    TweenCallback callback = std::move(onComplete);
    onComplete = nullptr;
    owner->End(*this);
    if (callback) {
        callback();
    }
}

template <class Predicate>
void Tweens::KillWhere(Predicate matches) {
    // Backwards: ending a tween removes only its own entry, and no callback runs.
    for (std::size_t i = running_.size(); i-- > 0;) {
        Tween& tween = *tweens_[running_[i]];
        if (matches(tween)) {
            tween.onComplete = nullptr;
            End(tween);
        }
    }
}

void Tweens::Kill(const void* identifier) {
    // Value tweens begun without an identifier store null, so a null here would stop all of them.
    if (identifier) {
        KillWhere([&](const Tween& tween) { return tween.identifier == identifier; });
    }
}

void Tweens::KillTweensOf(const Node& node) {
    // The first test finds moves that were given another identifier, the second value tweens named
    // after the node.
    KillWhere([&](const Tween& tween) { return tween.node == &node || tween.identifier == &node; });
}

void Tweens::Kill(TweenHandle handle) {
    if (IsRunning(handle)) {
        Tween& tween = *tweens_[handle.index];
        tween.onComplete = nullptr;
        End(tween);
    }
}

bool Tweens::IsRunning(TweenHandle handle) const {
    return handle.index < tweens_.size() && tweens_[handle.index]->running &&
           tweens_[handle.index]->generation == handle.generation;
}

bool Tweens::IsTweening(const void* identifier) const {
    return std::any_of(running_.begin(), running_.end(), [&](std::uint32_t index) {
        return tweens_[index]->identifier == identifier;
    });
}

void Tweens::Update() {
    // A value tween's callback may start or kill tweens: visit the ones running now, by handle.
    const Microseconds now = scheduler_.Now();
    updating_.clear();
    for (const std::uint32_t index : running_) {
        if (const Tween& tween = *tweens_[index]; tween.shown) {
            updating_.push_back(HandleOf(tween));
        }
    }
    for (const TweenHandle handle : updating_) {
        if (!IsRunning(handle)) {
            continue;
        }
        Tween& tween = *tweens_[handle.index];
        // A tween of zero length is left to OnDue, which also avoids dividing by zero.
        if (tween.duration > 0) {
            const auto progress = static_cast<float>(static_cast<double>(now - tween.start) /
                                                     static_cast<double>(tween.duration));
            // Kept below 1 so that Apply never takes its end branch here; that belongs to OnDue.
            // 300 ms into a 400 ms tween gives 0.75.
            Apply(tween, std::clamp(progress, 0.0f, 0.999999f));
        }
    }
}

} // namespace Tessel::Core
