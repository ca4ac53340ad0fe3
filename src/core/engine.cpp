/*
 * Time enters through Step or AdvanceTo, which run the scheduler up to the new time and then
 * update the tweens; Step also counts a frame and fires the frame waits. Sequences live in
 * reusable slots, and a generation number tells a handle whether its slot still holds the same
 * sequence. Game code that runs inside these calls may start or stop sequences and destroy nodes,
 * so destruction is put off until it can no longer pull the ground from under running code.
 */
#include "core/engine.h"

#include "core/node.h"

#include <cassert>

namespace Tessel::Core {

namespace {

class Silent final : public SoundPlayer {
public:
    void PlaySound(std::string_view) override {}
};

} // namespace

SoundPlayer& SilentSoundPlayer() {
    static Silent player;
    return player;
}

Engine::Engine(Log& log)
    : tweens_(scheduler_), log_(&log), soundPlayer_(&SilentSoundPlayer()),
      platformRandom_(std::random_device{}()) {}

Engine::~Engine() {
    // Nodes go first, while the sequence records are still there for attachments that stop their
    // sequences on the way out.
    ReleaseDestroyedNodes();
    for (std::uint32_t slot = 0; slot < sequences_.size(); ++slot) {
        if (sequences_[slot].top) {
            DestroySequence(slot);
        }
    }
}

void Engine::SetSoundPlayer(SoundPlayer* player) {
    // Null selects the silent player, so GetSoundPlayer has an object to return whether or not
    // sound is set up.
    soundPlayer_ = player ? player : &SilentSoundPlayer();
}

void Engine::Step(Microseconds frameTime) {
    ReleaseDestroyedNodes();
    ++frameCount_;
    frameTime_ = frameTime;
    scheduler_.RunUntil(Now() + frameTime);
    // A wait begun by a timed event of frame 7 carries 7, fails 7 < 7 and fires in frame 8. The
    // end-of-frame call below compares with 8 instead, so a wait begun in frame 7 still fires in
    // frame 7.
    RunFrameWaits(nextFrameWaits_, frameCount_);
    tweens_.Update();
    RunFrameWaits(endOfFrameWaits_, frameCount_ + 1);
    touch.pressed = false;
    touch.released = false;
    ReleaseDestroyedNodes();
}

Vector3 Engine::ScreenToWorld(Vector3 screenPoint) const {
    // With a half height of 5 and 1920 pixels, a pixel is 10 / 1920 units, so the top edge lies 5
    // units above the camera. The screen height must not be zero.
    const float unitsPerPixel =
        2.0f * mainCamera.orthographicSize / static_cast<float>(screen.height);
    return {mainCamera.position.x +
                (screenPoint.x - 0.5f * static_cast<float>(screen.width)) * unitsPerPixel,
            mainCamera.position.y +
                (screenPoint.y - 0.5f * static_cast<float>(screen.height)) * unitsPerPixel,
            0.0f};
}

void Engine::AdvanceTo(Microseconds time) {
    ReleaseDestroyedNodes();
    scheduler_.RunUntil(time);
    tweens_.Update();
    ReleaseDestroyedNodes();
}

void Engine::DestroyLater(std::unique_ptr<Node> node) {
    destroyedNodes_.push_back(std::move(node));
}

void Engine::ReleaseDestroyedNodes() {
    // A node's attachments may destroy further nodes as they go.
    while (!destroyedNodes_.empty()) {
        // The swap lets destructors add to destroyedNodes_ while the other list is being cleared;
        // the loop then picks up what they added.
        releasingNodes_.swap(destroyedNodes_);
        releasingNodes_.clear();
    }
}

void Engine::RunFrameWaits(std::vector<FrameWait>& waits, std::uint64_t beganBefore) {
    // Waits that begin while these run belong to a later frame.
    runningWaits_.clear();
    std::erase_if(waits, [&](const FrameWait& wait) {
        if (wait.frame < beganBefore) {
            runningWaits_.push_back(wait);
            return true;
        }
        return false;
    });
    for (const FrameWait& wait : runningWaits_) {
        scheduler_.Fire(wait.ticket);
    }
    runningWaits_.clear();
}

SequenceHandle Engine::StartSequence(Sequence sequence) {
    Sequence::Handle top = sequence.Release();
    assert(top);
    std::uint32_t slot;
    if (freeSequences_.empty()) {
        slot = static_cast<std::uint32_t>(sequences_.size());
        sequences_.emplace_back();
    } else {
        slot = freeSequences_.back();
        freeSequences_.pop_back();
    }
    SequenceRecord& record = sequences_[slot];
    record.top = top;
    record.running = false;
    record.stopRequested = false;
    // The handle is made before the first resume, which may already end the sequence and change
    // the generation, or grow sequences_ and leave `record` dangling.
    const SequenceHandle handle(this, slot, record.generation);
    top.promise().engine = this;
    top.promise().slot = slot;
    ResumeSequence(top.promise());
    return handle;
}

void Engine::ResumeSequence(Sequence::promise_type& promise) {
    const std::uint32_t slot = promise.slot;
    const std::uint32_t generation = sequences_[slot].generation;
    const bool wasRunning = sequences_[slot].running;
    sequences_[slot].running = true;
    Sequence::Handle::from_promise(promise).resume();
    // The sequence may have ended, and its record been reused, while it ran.
    if (sequences_[slot].generation != generation) {
        return;
    }
    sequences_[slot].running = wasRunning;
    // Only the outermost resume destroys a stopped sequence; a nested one restores the flag and
    // leaves the request standing.
    if (!wasRunning && sequences_[slot].stopRequested) {
        DestroySequence(slot);
    }
}

void Engine::FinishSequence(std::uint32_t slot) {
    SequenceRecord& record = sequences_[slot];
    Sequence::Handle top = record.top;
    record.top = {};
    // The new generation makes old handles stale, and zero is skipped when the counter wraps.
    if (++record.generation == 0) {
        record.generation = 1;
    }
    freeSequences_.push_back(slot);
    // The record is already released here, since destructors in the coroutine's frame may start
    // sequences that reuse the slot.
    top.destroy();
}

void Engine::DestroySequence(std::uint32_t slot) {
    Sequence::Handle innermost = sequences_[slot].top;
    while (innermost.promise().child) {
        innermost = innermost.promise().child;
    }
    // The innermost child holds the pending wait, which must be cancelled before its frame is
    // freed, or the scheduler could resume a destroyed coroutine.
    scheduler_.Cancel(innermost.promise().wait);
    FinishSequence(slot);
}

void Engine::StopSequence(std::uint32_t slot, std::uint32_t generation) {
    if (!IsSequenceRunning(slot, generation)) {
        return;
    }
    // A sequence that stops itself cannot be destroyed while its code runs, so ResumeSequence does
    // it once control returns. Its handle reports it as stopped from this point on.
    if (sequences_[slot].running) {
        sequences_[slot].stopRequested = true;
        return;
    }
    DestroySequence(slot);
}

bool Engine::IsSequenceRunning(std::uint32_t slot, std::uint32_t generation) const {
    return slot < sequences_.size() && sequences_[slot].generation == generation &&
           sequences_[slot].top && !sequences_[slot].stopRequested;
}

} // namespace Tessel::Core
