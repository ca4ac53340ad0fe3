#include "core/sequence.h"

#include "core/engine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>

namespace Tessel::Core {
namespace {

// Set once the thread's allocator is gone; frames freed later (an engine destroyed at exit) go
// straight back to the heap. Trivially destructible, so it can be read at any time.
thread_local bool framesReleased = false;

// Coroutine frames by size class; a class's freed frames are handed out again.
class FrameAllocator {
public:
    static constexpr std::size_t GRANULE = 64;
    static constexpr std::size_t CLASSES = 32; // frames up to 2 KiB are pooled

    ~FrameAllocator() {
        framesReleased = true;
        for (auto& list : free_) {
            for (void* frame : list) {
                ::operator delete(frame);
            }
        }
    }

    void* Allocate(std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        if (sizeClass >= CLASSES) {
            return ::operator new(size);
        }
        auto& list = free_[sizeClass];
        if (list.empty()) {
            // Every frame of the class may come back at once: room for them all now keeps
            // Free, which runs as a sequence ends, from allocating.
            const std::size_t made = ++made_[sizeClass];
            if (list.capacity() < made) {
                list.reserve(std::max({list.capacity() * 2, made, std::size_t{16}}));
            }
            return ::operator new((sizeClass + 1) * GRANULE);
        }
        void* frame = list.back();
        list.pop_back();
        return frame;
    }

    void Free(void* frame, std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        if (sizeClass >= CLASSES) {
            ::operator delete(frame);
            return;
        }
        free_[sizeClass].push_back(frame);
    }

private:
    // Rounds up to whole granules and counts from 0: 64 bytes give class 0, 65 give class 1, 2048
    // give class 31, and 2049 give 32, which is no longer pooled.
    static std::size_t ClassOf(std::size_t size) { return (size + GRANULE - 1) / GRANULE - 1; }

    std::array<std::vector<void*>, CLASSES> free_;
    std::array<std::size_t, CLASSES> made_{}; // frames of each class taken from the heap
};

FrameAllocator& Frames() {
    thread_local FrameAllocator allocator;
    return allocator;
}

} // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    return framesReleased ? ::operator new(size) : Frames().Allocate(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // Pooled blocks also come from the global operator new, so a frame taken from the pool may be
    // freed directly once the pool is gone.
    if (framesReleased) {
        ::operator delete(frame);
    } else {
        Frames().Free(frame, size);
    }
}

void Sequence::promise_type::OnDue() {
    // Cleared before resuming, because the body may store the ticket of its next wait here;
    // clearing afterwards would lose it.
    wait = Ticket{};
    engine->ResumeSequence(*this);
}

Coroutine::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle handle) noexcept {
    promise_type& promise = handle.promise();
    if (promise.parent) {
        return promise.parent;
    }
    promise.engine->FinishSequence(promise.slot);
    return Coroutine::noop_coroutine();
}

Coroutine::coroutine_handle<> Sequence::ChildAwaiter::await_suspend(Handle awaiting) noexcept {
    parent = awaiting;
    promise_type& childPromise = child.promise();
    childPromise.engine = awaiting.promise().engine;
    childPromise.slot = awaiting.promise().slot;
    childPromise.parent = awaiting;
    awaiting.promise().child = child;
    return child;
}

void Sequence::ChildAwaiter::await_resume() noexcept {
    // The parent is set only if the await really suspended; an empty child skips that. The awaited
    // Sequence still owns the child's frame, so the link must go before that object does.
    if (parent) {
        parent.promise().child = {};
    }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

Sequence::Handle Sequence::Release() noexcept {
    Handle handle = handle_;
    handle_ = {};
    return handle;
}

void Wait::await_suspend(Sequence::Handle handle) {
    Sequence::promise_type& promise = handle.promise();
    Scheduler& scheduler = promise.engine->GetScheduler();
    promise.wait = scheduler.Schedule(scheduler.Now() + delay, promise);
}

void NextFrame::await_suspend(Sequence::Handle handle) {
    Sequence::promise_type& promise = handle.promise();
    Engine& engine = *promise.engine;
    // Unlike Wait, this reserves a ticket without a due time and leaves the wake-up to the engine,
    // noting the frame in which the wait began.
    promise.wait = engine.GetScheduler().Reserve(promise);
    engine.nextFrameWaits_.push_back({promise.wait, engine.frameCount_});
}

void EndOfFrame::await_suspend(Sequence::Handle handle) {
    Sequence::promise_type& promise = handle.promise();
    Engine& engine = *promise.engine;
    promise.wait = engine.GetScheduler().Reserve(promise);
    engine.endOfFrameWaits_.push_back({promise.wait, engine.frameCount_});
}

bool SequenceHandle::IsRunning() const {
    return engine_ && engine_->IsSequenceRunning(slot_, generation_);
}

void SequenceHandle::Stop() {
    if (engine_) {
        engine_->StopSequence(slot_, generation_);
    }
}

SequenceHandle SequenceOwner::Start(Sequence sequence) {
    // Ended sequences are dropped only when the next push would have to grow the vector. With 4
    // handles in a capacity of 4, of which 3 have ended, one stays and no memory is allocated.
    if (sequences_.size() == sequences_.capacity()) {
        std::erase_if(sequences_, [](const SequenceHandle& handle) { return !handle.IsRunning(); });
    }
    SequenceHandle handle = engine_.StartSequence(std::move(sequence));
    // A sequence that ended in its first run needs no stopping later.
    if (handle.IsRunning()) {
        sequences_.push_back(handle);
    }
    return handle;
}

void SequenceOwner::StopAll() {
    // Stopping a sequence may start or stop others of this owner; work on a snapshot.
    stopping_.swap(sequences_);
    for (SequenceHandle& handle : stopping_) {
        handle.Stop();
    }
    stopping_.clear();
    // Sequences started during the loop are already in sequences_ and must stay there, so the
    // buffers are swapped back only when there are none.
    if (sequences_.empty()) {
        sequences_.swap(stopping_); // keep the capacity
    }
}

} // namespace Tessel::Core
