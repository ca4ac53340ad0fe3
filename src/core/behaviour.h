// Attachments with a life: woken when their object is created, started once before it first acts,
// and running timed sequences that stop when the attachment goes away. Scenes and pop-ups wake and
// start the behaviours of what they create; a behaviour added later is woken and started by
// whoever adds it.
#pragma once

#include "core/node.h"
#include "core/sequence.h"

#include <optional>

namespace Tessel::Core {

class Behaviour : public Attachment {
public:
    // Called once, when the object the behaviour belongs to has been created and placed.
    virtual void OnCreated() {}
    // Called once, after every behaviour of the same creation has woken.
    virtual void OnReady() {}

    bool IsCreated() const { return awake_; }
    bool IsReady() const { return started_; }

    // Runs a sequence that belongs to this behaviour: it stops when the behaviour is destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();

protected:
    Behaviour() = default;
    // A copy starts a life of its own: not woken, not started, without sequences.
    Behaviour(const Behaviour&) : Attachment() {}
    Behaviour& operator=(const Behaviour&) = delete;

private:
    friend void NotifyCreated(Node& root);
    friend void NotifyReady(Node& root);

    bool awake_ = false;
    bool started_ = false;
    std::optional<SequenceOwner> sequences_; // made for the first sequence
};

// Wakes every behaviour of the subtree that has not woken yet, depth first in tree order. A
// behaviour destroyed by an earlier one in the same call is skipped.
void NotifyCreated(Node& root);
// Starts every behaviour of the subtree that has not started yet, waking it first if needed, in
// the same order.
void NotifyReady(Node& root);

} // namespace Tessel::Core
