// One client's engine: the virtual clock with its scheduler, timed sequences, tweens, frames and
// the services that the game reaches through it (log, sounds, screen, camera, animation notices).
// Tests and tools feed it time directly and may jump to the next due event; a front end feeds it
// fixed steps.
#pragma once

#include "core/clock.h"
#include "core/keyboard_focus.h"
#include "core/log.h"
#include "core/scheduler.h"
#include "core/sequence.h"
#include "core/sound_player.h"
#include "core/touch.h"
#include "core/tween.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace Tessel::Core {

class Animator;
class Node;
class ParticleSystem;

// What presentation hears of the rules' animation requests; the rules never wait on it.
class AnimationListener {
public:
    virtual void OnTrigger(Animator& animator, std::string_view trigger) = 0;
    virtual void OnParticlesStarted(ParticleSystem& particles) = 0;

protected:
    ~AnimationListener() = default;
};

// The screen in pixels, as the device reports it.
struct Screen {
    int width = 1080;
    int height = 1920;
};

// The main camera: half the visible height in world units.
struct Camera {
    float orthographicSize = 5.0f;
    Vector3 position; // the world point at the centre of the screen
};

class Engine {
public:
    explicit Engine(Log& log = StandardErrorLog());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Microseconds Now() const { return scheduler_.Now(); }
    double NowSeconds() const { return MicrosecondsToSeconds(Now()); }
    std::uint64_t FrameCount() const { return frameCount_; }
    // The length of the frame under way, or of the last one; zero before the first frame.
    Microseconds FrameTime() const { return frameTime_; }
    double FrameTimeSeconds() const { return MicrosecondsToSeconds(frameTime_); }

    // One frame: every timed event due within `frameTime` in order, then the waits for the next
    // frame, the per-frame updates (tweens) and the waits for the end of the frame.
    void Step(Microseconds frameTime);
    // Runs every timed event due up to `time` and leaves the clock there; no frame happens.
    void AdvanceTo(Microseconds time);
    // Runs every timed event due within `duration` from now; no frame happens.
    void Advance(Microseconds duration) { AdvanceTo(Now() + duration); }
    // Keeps a destroyed node (Node::Destroy) until the step or advance under way has finished,
    // or, when none is, until the next one begins, so that nothing of it runs in a later step.
    void DestroyLater(std::unique_ptr<Node> node);
    // The due time of the next timed event (sequence wake-up, tween end, effect return).
    std::optional<Microseconds> NextDueTime() { return scheduler_.NextDue(); }

    // Whether a front end draws this engine's nodes; see Presentation. A tool, a bot, a
    // benchmark or a server hides it before play starts.
    void SetPresentation(Presentation presentation) { tweens_.SetPresentation(presentation); }
    Presentation GetPresentation() const { return tweens_.GetPresentation(); }

    Scheduler& GetScheduler() { return scheduler_; }
    Tweens& GetTweens() { return tweens_; }
    Log& GetLog() { return *log_; }
    SoundPlayer& GetSoundPlayer() { return *soundPlayer_; }
    void SetSoundPlayer(SoundPlayer* player);
    AnimationListener* GetAnimationListener() const { return animationListener_; }
    void SetAnimationListener(AnimationListener* listener) { animationListener_ = listener; }

    // The world point under a point of the screen, through the main camera.
    Vector3 ScreenToWorld(Vector3 screenPoint) const;
    // The device's own random source, for choices that never change the board (a hint's pick,
    // the master's seed); unseeded unless a tool seeds it to be reproducible.
    std::mt19937& PlatformRandom() { return platformRandom_; }

    Screen screen;
    Camera mainCamera;
    TouchState touch;
    KeyboardFocus keyboard; // the text field that typed text goes to

private:
    friend class Sequence;
    friend class SequenceHandle;
    friend class SequenceOwner;
    friend struct NextFrame;
    friend struct EndOfFrame;

    struct SequenceRecord {
        Sequence::Handle top;
        std::uint32_t generation = 1;
        bool running = false;
        bool stopRequested = false;
    };
    struct FrameWait {
        Ticket ticket;
        std::uint64_t frame; // the frame during which the wait began
    };

    SequenceHandle StartSequence(Sequence sequence);
    void ResumeSequence(Sequence::promise_type& promise);
    void FinishSequence(std::uint32_t slot);
    void StopSequence(std::uint32_t slot, std::uint32_t generation);
    void DestroySequence(std::uint32_t slot);
    bool IsSequenceRunning(std::uint32_t slot, std::uint32_t generation) const;
    void RunFrameWaits(std::vector<FrameWait>& waits, std::uint64_t beganBefore);
    void ReleaseDestroyedNodes();

    Scheduler scheduler_;
    Tweens tweens_;
    Log* log_;
    SoundPlayer* soundPlayer_;
    AnimationListener* animationListener_ = nullptr;
    std::uint64_t frameCount_ = 0;
    Microseconds frameTime_ = 0;
    std::mt19937 platformRandom_;
    std::vector<SequenceRecord> sequences_;
    std::vector<std::uint32_t> freeSequences_;
    std::vector<FrameWait> nextFrameWaits_;
    std::vector<FrameWait> endOfFrameWaits_;
    std::vector<FrameWait> runningWaits_;
    std::vector<std::unique_ptr<Node>> destroyedNodes_;
    std::vector<std::unique_ptr<Node>> releasingNodes_;
};

} // namespace Tessel::Core
