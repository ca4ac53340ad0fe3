// The reusable-object pool behind every piece, effect and sound player. A pool is a attachment on
// its own node; the copies it makes of its template live under that node for the pool's life and
// are only activated and deactivated. Once a pool is warm, taking and returning copies allocates
// nothing; an empty pool doubles its copies rather than failing, so a pool has no upper limit and
// grows only a few times in its life, however often a busy moment needs one copy more.
#pragma once

#include "core/clock.h"
#include "core/node.h"
#include "core/scheduler.h"

#include <memory>
#include <optional>
#include <vector>

namespace Tessel::Core {

class ObjectPool;

// The marker on every copy a pool makes: the pool it returns to.
class PooledObject final : public Attachment {
public:
    ObjectPool* pool = nullptr;

    std::unique_ptr<Attachment> Clone() const override;
    bool IsInPool() const { return inPool_; }

private:
    friend class ObjectPool;
    bool inPool_ = false;
};

class ObjectPool final : public Attachment, private TimedEvent {
public:
    // `templateObject` is one kind of object; `initialSize` copies are made by Initialize.
    explicit ObjectPool(std::unique_ptr<Node> templateObject, int initialSize = 0);
    ~ObjectPool() override;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    const Node& Template() const { return *template_; }
    int InitialSize() const { return initialSize_; }

    // Makes `initialSize` copies, each inactive and ready to be handed out.
    void Initialize();
    // Hands out a ready copy, activated; when none is ready the pool first doubles (at least one
    // copy).
    Node& GetObject();
    // Lets the time of a copy that nobody sees pass without taking one: where nothing draws the
    // engine's nodes, a copy that returns itself after its lifetime matters only by that return,
    // a timed event that holds the clock at the moment a copy's own would. Nothing is scheduled
    // for a template that does not return itself; Reset and the pool's end drop what is pending.
    void PassUnseen();
    // Deactivates the object, stops its tweens and makes it ready again; returning it twice
    // keeps it once.
    void ReturnObject(Node& object);
    // Returns every copy of this pool that is handed out, and drops the unseen ones' returns.
    void Reset();

    std::size_t ReadyCount() const { return instances_.size(); }
    std::size_t CopyCount() const;

private:
    void OnDue() override {} // an unseen copy's return: nothing to take back
    Node& CreateCopy();
    // Makes `count` more copies, ready to be handed out.
    void Grow(std::size_t count);

    std::unique_ptr<Node> template_;
    int initialSize_;
    std::vector<Node*> instances_;               // the inactive copies, a stack
    std::optional<Microseconds> unseenLifetime_; // of a template that returns itself
    Microseconds unseenDue_ = 0;                 // when the last unseen return is due
    Ticket unseenReturn_;
};

// Returns its copy to its pool `time` seconds after each activation.
class AutoKillPooled final : public Attachment, private TimedEvent {
public:
    explicit AutoKillPooled(double seconds)
        : time(seconds), lifetime_(SecondsToMicroseconds(seconds)) {}
    ~AutoKillPooled() override;

    const double time; // seconds
    PooledObject* pooledObject = nullptr;

    Microseconds Lifetime() const { return lifetime_; }

    std::unique_ptr<Attachment> Clone() const override;
    void OnLive() override;
    void OnDormant() override;
    // Seconds since the copy was last handed out.
    double AccTime() const;

private:
    void OnDue() override;

    const Microseconds lifetime_; // the time, on the clock's scale
    Microseconds activatedAt_ = 0;
    Ticket ticket_;
};

} // namespace Tessel::Core
