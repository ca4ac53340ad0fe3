// Attachments with a life: told once when their object has been created, told once more when
// everything created with it is ready and before it first acts, and running timed sequences that
// stop when the attachment goes away. Scenes and pop-ups notify the behaviours of what they
// create; a behaviour added later is notified by whoever adds it.
#pragma once

#include "core/node.h"
#include "core/sequence.h"

#include <optional>

namespace Tessel::Core {

class Behaviour : public Attachment {
public:
    // Called once, when the object the behaviour belongs to has been created and placed.
    virtual void OnCreated() {}
    // Called once, after every behaviour of the same creation has heard OnCreated.
    virtual void OnReady() {}

    bool IsCreated() const { return created_; }
    bool IsReady() const { return ready_; }

    // Runs a sequence that belongs to this behaviour: it stops when the behaviour is destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();

protected:
    Behaviour() = default;
    // A copy starts a life of its own: neither created nor ready, without sequences.
    Behaviour(const Behaviour&) : Attachment() {}
    Behaviour& operator=(const Behaviour&) = delete;

private:
    friend void NotifyCreated(Node& root);
    friend void NotifyReady(Node& root);

    bool created_ = false;
    bool ready_ = false;
    std::optional<SequenceOwner> sequences_; // made for the first sequence
};

// Tells every behaviour of the subtree that has not heard it yet OnCreated, depth first in tree
// order. A behaviour destroyed by an earlier one in the same call is skipped.
void NotifyCreated(Node& root);
// Tells every behaviour of the subtree that is not ready yet OnReady, with OnCreated first if it
// has not heard it, in the same order.
void NotifyReady(Node& root);

} // namespace Tessel::Core
