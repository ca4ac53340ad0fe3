// Timed sequences: C++20 coroutines resumed by the engine's scheduler.
//
//     Sequence GameBoard::SetCameraSize(float width, float height) {
//         co_await EndOfFrame();
//         ...
//     }
//     sequences.Start(SetCameraSize(w, h));
//
// Starting a sequence runs it at once up to its first wait. `co_await Wait(seconds)` resumes it
// when the clock reaches that time (`Wait(0)` in the same step, after what is already due);
// `co_await NextFrame()` and `co_await EndOfFrame()` are bound to frames and serve presentation
// only. `co_await Child()` runs another sequence inside this one and goes on when it ends.
// Every sequence belongs to a SequenceOwner, which stops its sequences when it goes away. Write
// sequences as member functions: a coroutine lambda that captures dangles once it has returned.
#pragma once

#include "core/clock.h"
#include "core/coroutine.h"
#include "core/scheduler.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace Tessel::Core {

class Engine;

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = Coroutine::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        Coroutine::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type final : TimedEvent {
        Engine* engine = nullptr;
        std::uint32_t slot = 0; // the engine's record of the outermost sequence of this chain
        Handle parent;          // the sequence awaiting this one, if it runs as a child
        Handle child;           // the child this one awaits, if any
        Ticket wait;            // the wake-up this sequence is suspended on

        Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
        Coroutine::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        void OnDue() override;

        // Frames come from a free list: a warm game starts sequences without touching the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() noexcept { return !child; }
        Coroutine::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
        void await_resume() noexcept;
    };

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_, {}}; }

private:
    friend class Engine;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle Release() noexcept;

    Handle handle_;
};

// Suspends the sequence for `seconds` of game time.
struct Wait {
    explicit Wait(double seconds) : delay(SecondsToMicroseconds(seconds)) {}
    Microseconds delay;
    bool await_ready() noexcept { return false; }
    void await_suspend(Sequence::Handle handle);
    void await_resume() noexcept {}
};

// Suspends the sequence until the next frame.
struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Sequence::Handle handle);
    void await_resume() noexcept {}
};

// Suspends the sequence until the end of the current frame, after the frame's updates.
struct EndOfFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Sequence::Handle handle);
    void await_resume() noexcept {}
};

// Names a started sequence; stops it or asks whether it still runs. Stale once it has ended.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool IsRunning() const;
    // Stops the sequence; a sequence stopped while it runs ends at its next wait.
    void Stop();

private:
    friend class Engine;
    SequenceHandle(Engine* engine, std::uint32_t slot, std::uint32_t generation)
        : engine_(engine), slot_(slot), generation_(generation) {}

    Engine* engine_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The group a sequence belongs to: stopping the group, or destroying it, stops them all. An owner
// and every handle must go before their engine does.
class SequenceOwner {
public:
    explicit SequenceOwner(Engine& engine) : engine_(engine) {}
    SequenceOwner(const SequenceOwner&) = delete;
    SequenceOwner& operator=(const SequenceOwner&) = delete;
    ~SequenceOwner() { StopAll(); }

    SequenceHandle Start(Sequence sequence);
    void StopAll();
    Engine& GetEngine() const { return engine_; }

private:
    Engine& engine_;
    std::vector<SequenceHandle> sequences_;
    std::vector<SequenceHandle> stopping_;
};

} // namespace Tessel::Core
