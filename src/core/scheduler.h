// The queue of timed events behind sequences, tweens and self-returning effects. Events run in
// order of due time, then of the order in which they were scheduled, with the clock reading each
// event's own due time while it runs.
#pragma once

#include "core/clock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tessel::Core {

// Something that can be woken by the scheduler.
class TimedEvent {
public:
    virtual void OnDue() = 0;

protected:
    ~TimedEvent() = default;
};

// Names one scheduled or reserved wake-up; stale once it fired or was cancelled.
struct Ticket {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0 never names a live slot
};

class Scheduler {
public:
    Scheduler();

    Microseconds Now() const { return now_; }

    // Wakes `target` at `due` (never earlier than now).
    Ticket Schedule(Microseconds due, TimedEvent& target);

    // A wake-up that is not on the clock: the owner fires it itself (frame-bound waits).
    Ticket Reserve(TimedEvent& target);
    bool IsLive(Ticket ticket) const;
    // Fires a reserved ticket if it is still live.
    void Fire(Ticket ticket);
    // Makes the ticket stale; does nothing if it already is.
    void Cancel(Ticket& ticket);
    // Makes every live ticket of `target` stale, for a target that wakes more than once at a
    // time and goes away without keeping their tickets.
    void CancelAll(const TimedEvent& target);

    // The due time of the earliest live event, if any.
    std::optional<Microseconds> NextDue();

    // Runs every event due at or before `until` in order, then sets the clock to `until`.
    void RunUntil(Microseconds until);

private:
    struct Slot {
        TimedEvent* target = nullptr;
        std::uint32_t generation = 1;
    };
    struct Entry {
        Microseconds due;
        std::uint64_t order;
        Ticket ticket;
    };
    // The heap's order, as a type of its own so that the heap's steps compare inline.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    // Events pending at once in a busy game, which the queue holds before it has to grow.
    static constexpr std::size_t INITIAL_CAPACITY = 512;

    Ticket Acquire(TimedEvent& target);
    TimedEvent* Release(Ticket ticket);
    void DropStaleTop();

    Microseconds now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Entry> queue_; // a binary heap, earliest first
};

} // namespace Tessel::Core
