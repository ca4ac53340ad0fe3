/*
 * Notification walks a snapshot of the subtree's behaviours, and two flags in each behaviour make
 * repeated calls on the same subtree harmless to those already told.
 */
#include "core/behaviour.h"

#include "core/engine.h"

#include <vector>

namespace Tessel::Core {

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    if (!sequences_) {
        // The owner needs the engine, which is reached through the node, so it is made only once a
        // sequence is started.
        sequences_.emplace(GetNode().GetEngine());
    }
    return sequences_->Start(std::move(sequence));
}

void Behaviour::StopAllSequences() {
    if (sequences_) {
        sequences_->StopAll();
    }
}

void NotifyCreated(Node& root) {
    // Waking may add objects or destroy them; the snapshot holds the ones created before it.
    std::vector<Behaviour*> behaviours;
    root.FindAllBelow(behaviours);
    for (Behaviour* behaviour : behaviours) {
        if (!behaviour->created_ && !behaviour->GetNode().IsDestroyed()) {
            // The flag is set before the call, so a notification nested inside OnCreated does not
            // send it again.
            behaviour->created_ = true;
            behaviour->OnCreated();
        }
    }
}

void NotifyReady(Node& root) {
    std::vector<Behaviour*> behaviours;
    root.FindAllBelow(behaviours);
    for (Behaviour* behaviour : behaviours) {
        if (behaviour->GetNode().IsDestroyed()) {
            continue;
        }
        if (!behaviour->created_) {
            behaviour->created_ = true;
            behaviour->OnCreated();
        }
        // OnCreated may just have destroyed the node, so this is tested a second time.
        if (!behaviour->ready_ && !behaviour->GetNode().IsDestroyed()) {
            behaviour->ready_ = true;
            behaviour->OnReady();
        }
    }
}

} // namespace Tessel::Core
