// Presentation of the rules' animation requests: each trigger an animator receives plays as a
// short procedural change of its node's look (scale, turn, opacity), and each particle effect
// that starts plays as a burst around its node. The node itself is never changed, so the rules
// see nothing of it; time is the engine's game time, so a screenshot at a given moment of game
// time always shows the same thing.
#pragma once

#include "backends/frontend/affine.h"
#include "core/engine.h"
#include "core/node.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessel::Platform::Frontend {

// How a node looks on top of its own transform and colour.
struct Look {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f; // degrees, counter-clockwise
    float opacity = 1.0f;  // multiplies the node's and its subtree's opacity
};

// What a world node's own transform and look add to its parent's: its place, then its scale and
// turn.
inline Affine LocalTransform(const Core::Node& node, const Look& look) {
    return Affine::Translation(node.localPosition.x, node.localPosition.y) *
           Affine::ScaleRotate(node.localScale.x * look.scaleX, node.localScale.y * look.scaleY,
                               node.localRotation + look.rotation);
}

enum class LookAnimation {
    Press,  // a button pressed in
    Settle, // easing back to the plain look from wherever a release or reset found it
    Land,   // a piece squashing as it lands
    Hint,   // a piece of the suggested match pulsing until reset
    Pop,    // a star or goal jumping out
    Open,   // a pop-up growing in as it first shows
    Close,  // a pop-up shrinking away
};

class LookAnimator final : public Core::AnimationListener {
public:
    // How long an effect's burst lasts.
    static constexpr double BURST_TIME = 0.5; // seconds
    // How long a piece taken off the board takes to shrink and fade away.
    static constexpr double GHOST_TIME = 0.25; // seconds

    // A piece taken off the board ("Kill"), as it was drawn at that moment, in world units: the
    // board returns the node to its pool at once, so this is all that is left to show it going.
    struct Ghost {
        std::string sprite;    // sprite resource name
        float x = 0.0f;        // world position of the sprite's centre
        float y = 0.0f;        // world position of the sprite's centre
        float width = 0.0f;    // sprite size at unit scale, world units
        float height = 0.0f;   // sprite size at unit scale, world units
        float scaleX = 1.0f;   // world scale, the looks of the node and its parents included
        float scaleY = 1.0f;   // world scale, the looks of the node and its parents included
        float rotation = 0.0f; // world turn, degrees, counter-clockwise
        Core::Color color;     // the node's colour, its own alpha included
        float opacity = 1.0f;  // the looks' opacity of the node and its parents, 0..1
        int sortingOrder = 0;
        Core::MaskInteraction maskInteraction = Core::MaskInteraction::None;
        double start = 0.0; // seconds of game time
    };
    // A ghost as it looks now: its sprite is drawn centred at (ghost.x, ghost.y), sized
    // ghost.width * ghost.scaleX * scale by ghost.height * ghost.scaleY * scale world units,
    // turned by ghost.rotation, tinted by ghost.color with its alpha multiplied by opacity.
    struct GhostLook {
        Ghost ghost;
        float scale = 1.0f;   // 1 when killed, shrinking
        float opacity = 1.0f; // ghost.opacity when killed, falling to 0
    };

    explicit LookAnimator(Core::Engine& engine) : engine_(engine) {}

    void OnTrigger(Core::Animator& animator, std::string_view trigger) override;
    void OnParticlesStarted(Core::ParticleSystem& particles) override;

    // The node's look at the engine's current time; a closing pop-up keeps its last look.
    Look LookOf(const Core::Node& node) const;
    // Seconds since the node's particle effect started, while its burst is on; else negative.
    // An effect bursts when it first shows (an effect taken from a pool, the stars of a pop-up
    // that opens) and again whenever its particles are started.
    double BurstAge(const Core::Node& node);
    // The pieces taken off the board whose ghost is still fading, oldest first.
    std::vector<GhostLook> Ghosts() const;

    // Drawing marks the nodes it shows; at the end of a frame, the animations of nodes that
    // were not shown (returned to their pools, destroyed) are forgotten, so a node taken from a
    // pool again starts with its plain look. A pop-up that shows for the first time starts its
    // opening here.
    void BeginFrame() { shown_.clear(); }
    void MarkShown(const Core::Node& node) {
        // A pop-up animates only through an animator of its own node; that exact-type lookup
        // is cheap, the search for a pop-up behaviour is made once for each node that passes.
        if (node.Find<Core::Animator>() != nullptr) {
            NoticeAnimatedNode(node);
        }
        if (!animations_.empty() || !bursts_.empty()) {
            shown_.insert(&node);
        }
    }
    void EndFrame();

private:
    struct Playing {
        LookAnimation animation;
        double start = 0.0; // seconds of game time
        Look from;          // the look it started from, for those that continue one
        // The node it plays on, to tell it from a later node made at the same address.
        Core::NodeReference node;
    };

    // The animation playing on the node, if any.
    const Playing* PlayingOf(const Core::Node& node) const;

    // Starts the opening of a pop-up shown for the first time. A pop-up is built whole before
    // it first shows, so whether a node is one is looked up when it first shows.
    void NoticeAnimatedNode(const Core::Node& node);
    // Records a ghost of a node being taken off the board.
    void AddGhost(const Core::Node& node);

    Core::Engine& engine_;
    std::unordered_map<const Core::Node*, Playing> animations_;
    std::unordered_map<const Core::Node*, double> bursts_; // start, seconds of game time
    std::unordered_set<const Core::Node*> shown_;
    // The nodes with an animator that have shown, while they exist; the reference tells a node
    // from a later one made at the same address.
    std::unordered_map<const Core::Node*, Core::NodeReference> seenAnimated_;
    struct Fading {
        Ghost ghost;
        const Core::Node* node = nullptr; // the node it was, to record one kill once
    };
    std::vector<Fading> ghosts_; // oldest first
};

} // namespace Tessel::Platform::Frontend
