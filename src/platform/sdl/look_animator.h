// Presentation of the rules' animation requests: each trigger an animator receives plays as a
// short procedural change of its node's look (scale, turn, opacity), and each particle effect
// that starts plays as a burst around its node. The node itself is never changed, so the rules
// see nothing of it; time is the engine's game time, so a screenshot at a given moment of game
// time always shows the same thing.
#pragma once

#include "core/engine.h"
#include "core/node.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Tessel::Platform::Sdl {

// How a node looks on top of its own transform and colour.
struct Look {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f; // degrees, counter-clockwise
    float opacity = 1.0f;  // multiplies the node's and its subtree's opacity
};

enum class LookAnimation {
    Press, // a button pressed in
    Land,  // a piece squashing as it lands
    Hint,  // a piece of the suggested match pulsing until reset
    Pop,   // a star or goal jumping out
    Close, // a pop-up shrinking away
};

class LookAnimator final : public Core::AnimationListener {
public:
    // How long an effect's burst lasts.
    static constexpr double BURST_TIME = 0.5; // seconds

    explicit LookAnimator(Core::Engine& engine) : engine_(engine) {}

    void OnTrigger(Core::Animator& animator, std::string_view trigger) override;
    void OnParticlesStarted(Core::ParticleSystem& particles) override;

    // The node's look at the engine's current time; a closing pop-up keeps its last look.
    Look LookOf(const Core::Node& node) const;
    // Seconds since the node's particle effect started, while its burst is on; else negative.
    // An effect bursts when it first shows (an effect taken from a pool, the stars of a pop-up
    // that opens) and again whenever its particles are started.
    double BurstAge(const Core::Node& node);

    // Drawing marks the nodes it shows; at the end of a frame, the animations of nodes that
    // were not shown (returned to their pools, destroyed) are forgotten, so a node taken from a
    // pool again starts with its plain look.
    void BeginFrame() { shown_.clear(); }
    void MarkShown(const Core::Node& node) {
        if (!animations_.empty() || !bursts_.empty()) {
            shown_.insert(&node);
        }
    }
    void EndFrame();

private:
    struct Playing {
        LookAnimation animation;
        double start = 0.0; // seconds of game time
    };

    Core::Engine& engine_;
    std::unordered_map<const Core::Node*, Playing> animations_;
    std::unordered_map<const Core::Node*, double> bursts_; // start, seconds of game time
    std::unordered_set<const Core::Node*> shown_;
};

} // namespace Tessel::Platform::Sdl
