#include "core/object_pool.h"

#include "core/engine.h"

#include <cassert>

namespace Tessel::Core {

std::unique_ptr<Attachment> PooledObject::Clone() const {
    return std::make_unique<PooledObject>();
}

ObjectPool::ObjectPool(std::unique_ptr<Node> templateObject, int initialSize)
    : template_(std::move(templateObject)), initialSize_(initialSize) {
    assert(template_);
}

ObjectPool::~ObjectPool() = default;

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
    instances_.reserve(instances_.size() + static_cast<std::size_t>(initialSize_));
    for (int i = 0; i < initialSize_; ++i) {
        Node& copy = CreateCopy();
        copy.Find<PooledObject>()->inPool_ = true;
        instances_.push_back(&copy);
    }
}

Node& ObjectPool::GetObject() {
    Node* object;
    if (instances_.empty()) {
        object = &CreateCopy();
    } else {
        object = instances_.back();
        instances_.pop_back();
        object->Find<PooledObject>()->inPool_ = false;
    }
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

void ObjectPool::Reset() {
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
    ticket_ = Ticket{};
    if (pooledObject && pooledObject->pool) {
        pooledObject->pool->ReturnObject(GetNode());
    }
}

} // namespace Tessel::Core
