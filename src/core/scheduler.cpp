/*
 * Runs timed events from a binary heap whose entries name their targets through slots. Releasing a
 * slot, by firing or cancelling, changes its generation, so older tickets stop matching without a
 * search of the heap; their entries stay until they reach the top, where DropStaleTop discards
 * them. A reserved ticket takes a slot but no heap entry, so only its owner's call to Fire wakes
 * the target.
 */
#include "core/scheduler.h"

#include <algorithm>

namespace Tessel::Core {

Scheduler::Scheduler() {
    slots_.reserve(INITIAL_CAPACITY);
    freeSlots_.reserve(INITIAL_CAPACITY);
    queue_.reserve(INITIAL_CAPACITY);
}

Ticket Scheduler::Acquire(TimedEvent& target) {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Every slot can be free at once: room for them all keeps releases from allocating.
        freeSlots_.reserve(slots_.capacity());
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot].target = &target;
    return Ticket{slot, slots_[slot].generation};
}

TimedEvent* Scheduler::Release(Ticket ticket) {
    if (!IsLive(ticket)) {
        return nullptr;
    }
    Slot& slot = slots_[ticket.slot];
    TimedEvent* target = slot.target;
    slot.target = nullptr;
    // Generation 0 is skipped on wrap-around because IsLive takes it for no ticket: after
    // 4294967295 comes 1.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    freeSlots_.push_back(ticket.slot);
    return target;
}

Ticket Scheduler::Schedule(Microseconds due, TimedEvent& target) {
    Ticket ticket = Acquire(target);
    // A due time in the past becomes now, so running the event does not set the clock back: at
    // 500, a due time of 300 is queued as 500, behind events already waiting for 500.
    queue_.push_back(Entry{std::max(due, now_), nextOrder_++, ticket});
    std::push_heap(queue_.begin(), queue_.end(), Later{});
    return ticket;
}

Ticket Scheduler::Reserve(TimedEvent& target) {
    return Acquire(target);
}

bool Scheduler::IsLive(Ticket ticket) const {
    return ticket.generation != 0 && ticket.slot < slots_.size() &&
           slots_[ticket.slot].generation == ticket.generation && slots_[ticket.slot].target;
}

void Scheduler::Fire(Ticket ticket) {
    // The ticket is already stale when OnDue runs, so the target may schedule itself again from
    // there.
    if (TimedEvent* target = Release(ticket)) {
        target->OnDue();
    }
}

void Scheduler::Cancel(Ticket& ticket) {
    Release(ticket);
    ticket = Ticket{};
}

void Scheduler::CancelAll(const TimedEvent& target) {
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot].target == &target) {
            Release(Ticket{slot, slots_[slot].generation});
        }
    }
}

void Scheduler::DropStaleTop() {
    while (!queue_.empty() && !IsLive(queue_.front().ticket)) {
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        queue_.pop_back();
    }
}

std::optional<Microseconds> Scheduler::NextDue() {
    DropStaleTop();
    if (queue_.empty()) {
        return std::nullopt;
    }
    return queue_.front().due;
}

void Scheduler::RunUntil(Microseconds until) {
    for (;;) {
        DropStaleTop();
        if (queue_.empty() || queue_.front().due > until) {
            break;
        }
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        // Copied and popped before firing, since OnDue may schedule more events and reallocate the
        // queue.
        const Entry entry = queue_.back();
        queue_.pop_back();
        now_ = entry.due;
        Fire(entry.ticket);
    }
    now_ = std::max(now_, until);
}

} // namespace Tessel::Core
