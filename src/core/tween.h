// Tweens on the engine's clock: move a node to a point, or tween a value, with linear or
// ease-in-quadratic easing. A tween's end is a timed event like any other: the final value is set
// and the completion callback runs at the tween's due time, in order with the sequences, so a
// headless run resolves moves exactly as a window does. Values in between are set once a frame,
// for presentation only.
#pragma once

#include "core/clock.h"
#include "core/geometry.h"
#include "core/inline_function.h"
#include "core/scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tessel::Core {

class Node;

// Kept inside the tween for captures of up to six pointers, so a warm game allocates nothing.
using TweenCallback = InlineFunction<void()>;
using TweenApply = InlineFunction<void(float)>;

enum class Easing {
    Linear,          // constant speed
    EaseInQuadratic, // starts slow, speeds up
};

// Whether anything shows the values a tween takes between its start and its end.
enum class Presentation {
    Shown,  // a front end draws the nodes: tweens set their values every frame
    Hidden, // nothing draws them (tools, bots, benchmarks, servers): a move tween sets its node
            // only at its end, with the same timing, end value and completion
};

// Names one tween; stale once the tween has ended or was killed.
struct TweenHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

class Tweens {
public:
    explicit Tweens(Scheduler& scheduler) : scheduler_(scheduler) {}
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    ~Tweens();

    // Moves `node` from where it is to `to` (a world position) in `seconds`. Its identifier for
    // Kill is the node unless another is given.
    TweenHandle Move(Node& node, Vector3 to, double seconds, Easing easing = Easing::Linear,
                     TweenCallback onComplete = {}, const void* identifier = nullptr);
    // Tweens a value from `from` to `to` in `seconds`, handing each new value to `apply`.
    TweenHandle Value(float from, float to, double seconds, TweenApply apply,
                      Easing easing = Easing::Linear, TweenCallback onComplete = {},
                      const void* identifier = nullptr);

    // Stops every running tween with this identifier without completing it; nothing for none.
    void Kill(const void* identifier);
    // Stops every tween that moves the node or is named by it, without completing them.
    void KillTweensOf(const Node& node);
    void Kill(TweenHandle handle);
    bool IsRunning(TweenHandle handle) const;
    bool IsTweening(const void* identifier) const;

    // Sets the values of the running tweens for the clock's current time; while presentation is
    // hidden, only those of value tweens.
    void Update();
    // Hiding presentation applies to the move tweens that begin afterwards; a tween begun hidden
    // shows no values in between even once presentation is shown again.
    void SetPresentation(Presentation presentation) { presentation_ = presentation; }
    Presentation GetPresentation() const { return presentation_; }

private:
    struct Tween final : TimedEvent {
        Tweens* owner = nullptr;
        std::uint32_t index = 0;
        std::uint32_t generation = 1;
        bool running = false;
        const void* identifier = nullptr;
        Node* node = nullptr; // a move tween's node; none for a value tween
        bool shown = true;    // the values in between are set; a move tween begun hidden has none
        Vector3 from;
        Vector3 to;
        TweenApply apply;
        Microseconds start = 0;
        Microseconds duration = 0;
        Easing easing = Easing::Linear;
        TweenCallback onComplete;
        Ticket ticket;
        void OnDue() override;
    };

    void Grow();
    Tween& Begin(double seconds, Easing easing, TweenCallback onComplete, const void* identifier);
    void Apply(Tween& tween, float progress);
    template <class Predicate>
    void KillWhere(Predicate matches);
    void End(Tween& tween);
    static TweenHandle HandleOf(const Tween& tween) { return {tween.index, tween.generation}; }

    Scheduler& scheduler_;
    std::vector<std::unique_ptr<Tween[]>> blocks_; // where the tweens live
    std::vector<Tween*> tweens_;                   // by index
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> running_;
    std::vector<TweenHandle> updating_; // the tweens an Update visits, kept between calls
    Presentation presentation_ = Presentation::Shown;
};

} // namespace Tessel::Core
