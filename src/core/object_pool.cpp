#include "core/object_pool.h"

#include "core/engine.h"

#include <algorithm>
#include <cassert>

namespace Tessel::Core {

std::unique_ptr<Attachment> PooledObject::Clone() const {
    return std::make_unique<PooledObject>();
}

ObjectPool::ObjectPool(std::unique_ptr<Node> templateObject, int initialSize)
    : template_(std::move(templateObject)), initialSize_(initialSize) {
    assert(template_);
    if (const auto* autoKill = template_->Find<AutoKillPooled>()) {
        unseenLifetime_ = autoKill->Lifetime();
    }
}

ObjectPool::~ObjectPool() {
    GetNode().GetEngine().GetScheduler().CancelAll(*this);
}

Node& ObjectPool::CreateCopy() {
    std::unique_ptr<Node> copy = template_->Clone();
    copy->SetLive(false);
    copy->Attach<PooledObject>().pool = this;
    if (auto* autoKill = copy->Find<AutoKillPooled>()) {
        autoKill->pooledObject = copy->Find<PooledObject>();
    }
    return GetNode().AddChild(std::move(copy));
}

void ObjectPool::Initialize() {
    Grow(static_cast<std::size_t>(std::max(initialSize_, 0)));
}

void ObjectPool::Grow(std::size_t count) {
    // Every copy is in the stack at most once, so room for all of them lets returns never
    // allocate.
    instances_.reserve(CopyCount() + count);
    for (std::size_t i = 0; i < count; ++i) {
        Node& copy = CreateCopy();
        copy.Find<PooledObject>()->inPool_ = true;
        instances_.push_back(&copy);
    }
}

Node& ObjectPool::GetObject() {
    if (instances_.empty()) {
        Grow(std::max<std::size_t>(CopyCount(), 1));
    }
    Node* object = instances_.back();
    instances_.pop_back();
    object->Find<PooledObject>()->inPool_ = false;
    object->SetLive(true);
    return *object;
}

void ObjectPool::ReturnObject(Node& object) {
    PooledObject* marker = object.Find<PooledObject>();
    assert(marker && marker->pool == this && "an object returned to a pool that did not make it");
    // A copy handed out again must not be moved by what its last user started.
    object.GetEngine().GetTweens().KillTweensOf(object);
    object.SetLive(false);
    if (!marker->inPool_) {
        marker->inPool_ = true;
        instances_.push_back(&object);
    }
}

void ObjectPool::PassUnseen() {
    if (!unseenLifetime_) {
        return;
    }
    Scheduler& scheduler = GetNode().GetEngine().GetScheduler();
    const Microseconds due = scheduler.Now() + *unseenLifetime_;
    // An unseen return does nothing but hold the clock at its moment, so one return pending at
    // a moment stands for every other at that moment: a line of effects costs one event.
    if (due == unseenDue_ && scheduler.IsLive(unseenReturn_)) {
        return;
    }
    unseenReturn_ = scheduler.Schedule(due, *this);
    unseenDue_ = due;
}

void ObjectPool::Reset() {
    GetNode().GetEngine().GetScheduler().CancelAll(*this);
    for (const auto& child : GetNode().Children()) {
        const PooledObject* marker = child->Find<PooledObject>();
        if (marker && !marker->inPool_) {
            ReturnObject(*child);
        }
    }
}

std::size_t ObjectPool::CopyCount() const {
    return GetNode().Children().size();
}

std::unique_ptr<Attachment> AutoKillPooled::Clone() const {
    return std::make_unique<AutoKillPooled>(time);
}

AutoKillPooled::~AutoKillPooled() {
    // Generation zero means that nothing is scheduled; otherwise the scheduler would later call a
    // deleted component.
    if (ticket_.generation != 0) {
        GetNode().GetEngine().GetScheduler().Cancel(ticket_);
    }
}

void AutoKillPooled::OnLive() {
    if (!pooledObject) {
        return; // a template, not a copy: nothing to return
    }
    Scheduler& scheduler = GetNode().GetEngine().GetScheduler();
    scheduler.Cancel(ticket_);
    activatedAt_ = scheduler.Now();
    ticket_ = scheduler.Schedule(activatedAt_ + lifetime_, *this);
}

void AutoKillPooled::OnDormant() {
    GetNode().GetEngine().GetScheduler().Cancel(ticket_);
}

double AutoKillPooled::AccTime() const {
    return MicrosecondsToSeconds(GetNode().GetEngine().Now() - activatedAt_);
}

void AutoKillPooled::OnDue() {
    // Cleared first, because ReturnObject deactivates the node and OnDisable then cancels whatever
    // ticket is held.
    ticket_ = Ticket{};
    if (pooledObject && pooledObject->pool) {
        pooledObject->pool->ReturnObject(GetNode());
    }
}

} // namespace Tessel::Core
