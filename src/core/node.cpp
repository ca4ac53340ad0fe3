/*
 * Keeps a tree in which each parent owns its children and each node its attachments, and works out
 * whether a node is live or destroyed, and where it stands in the world, by walking up the parent
 * pointers. Adding, detaching and switching compare liveness before and after, and pass a change
 * down to attachments and children. Destroying detaches a node, marks its subtree, switches it off
 * and leaves the memory to the engine. A node shares one pointer cell with its references, cleared
 * when the node goes.
 */
#include "core/node.h"

#include "core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace Tessel::Core {

Node::Node(Engine& engine, std::string nodeName) : name(std::move(nodeName)), engine_(&engine) {}

// Also runs for nodes freed without Destroy, so it clears the shared cell itself. The engine must
// still exist here, as its tweens of this node are killed.
Node::~Node() {
    if (reference_) {
        *reference_ = nullptr;
    }
    engine_->GetTweens().KillTweensOf(*this);
}

void Node::Destroy() {
    if (IsDestroyed()) {
        return;
    }
    assert(parent_ && "a node without a parent is destroyed by handing it over");
    if (parent_) {
        // The parent's list holds the owning pointer, so detaching is what yields something to
        // hand over.
        Destroy(parent_->DetachChild(*this));
    }
}

void Node::Destroy(std::unique_ptr<Node> node) {
    if (!node || node->destroyed_) {
        return;
    }
    // Marked before it is switched off, so an OnDormant hook already finds IsDestroyed true and
    // the references empty, and a Destroy called from it returns at once.
    node->MarkDestroyed();
    node->SetLive(false);
    Engine& engine = *node->engine_;
    engine.DestroyLater(std::move(node));
}

void Node::MarkDestroyed() {
    destroyed_ = true;
    if (reference_) {
        *reference_ = nullptr;
    }
    for (const auto& child : children_) {
        child->MarkDestroyed();
    }
}

bool Node::IsDestroyed() const {
    // A child added below a node already marked has its own flag clear; the walk up still finds it
    // destroyed.
    for (const Node* node = this; node; node = node->parent_) {
        if (node->destroyed_) {
            return true;
        }
    }
    return false;
}

NodeReference Node::Reference() const {
    if (destroyed_) {
        return {};
    }
    // One cell serves all references to this node, so clearing it once empties them all.
    if (!reference_) {
        reference_ = std::make_shared<Node*>(const_cast<Node*>(this));
    }
    return NodeReference(reference_);
}

std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(*engine_, name);
    copy->localPosition = localPosition;
    copy->localScale = localScale;
    copy->localRotation = localRotation;
    copy->sprite = sprite;
    copy->text = text;
    copy->color = color;
    copy->sortingOrder = sortingOrder;
    copy->maskInteraction = maskInteraction;
    copy->isMask = isMask;
    copy->rect = rect;
    copy->tag = tag;
    // Set directly, so cloning calls no OnLive. A live copy then added under a live parent sees no
    // change in AddChild either, and still hears nothing.
    copy->live_ = live_;
    // Room for one more, such as the marker a pool puts on its copies, in one allocation.
    copy->attachments_.reserve(attachments_.size() + 1);
    for (const auto& attachment : attachments_) {
        auto cloned = attachment->Clone();
        assert(cloned && "a node with a attachment that cannot be copied was copied");
        if (!cloned) {
            continue;
        }
        // A copy is of its original's class, so it carries the original's identifier.
#ifndef NDEBUG
        const Attachment& original = *attachment;
        const Attachment& made = *cloned;
        assert(typeid(made) == typeid(original) && "a copy of another class");
#endif
        cloned->node_ = copy.get();
        // Find looks up final classes by this identifier, so a copy without it would not be found.
        cloned->type_ = attachment->type_;
        copy->attachments_.push_back(std::move(cloned));
    }
    copy->children_.reserve(children_.size());
    for (const auto& child : children_) {
        auto childCopy = child->Clone();
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    assert(child && !child->parent_);
    // A parentless node counts as live by its own flag alone. Put under a dormant parent, it goes
    // from true to false, and its attachments hear OnDormant.
    const bool wasActive = child->IsLive();
    child->parent_ = this;
    Node& added = *child;
    children_.push_back(std::move(child));
    if (wasActive != added.IsLive()) {
        added.NotifyLiveChanged(!wasActive);
    }
    return added;
}

Node& Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(*engine_, std::move(childName)));
}

std::unique_ptr<Node> Node::DetachChild(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& owned) { return owned.get() == &child; });
    assert(it != children_.end());
    const bool wasActive = child.IsLive();
    std::unique_ptr<Node> detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    // The reverse of AddChild: a node with its own flag on, taken from a dormant parent, becomes
    // live and hears OnLive.
    if (wasActive != detached->IsLive()) {
        detached->NotifyLiveChanged(!wasActive);
    }
    return detached;
}

Node* Node::FindChild(std::string_view childName) const {
    for (const auto& child : children_) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

bool Node::IsLive() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->live_) {
            return false;
        }
    }
    return true;
}

void Node::SetLive(bool live) {
    if (live_ == live) {
        return;
    }
    // Under a dormant parent just the flag changes; the hooks run later, when the parent goes
    // live.
    const bool parentLive = !parent_ || parent_->IsLive();
    live_ = live;
    if (parentLive) {
        NotifyLiveChanged(live);
    }
}

// The node's own attachments hear the change before its children do. The loops walk the lists
// directly, so a hook must not add or remove attachments or children of a node being notified.
void Node::NotifyLiveChanged(bool nowLive) {
    for (const auto& attachment : attachments_) {
        if (nowLive) {
            attachment->OnLive();
        } else {
            attachment->OnDormant();
        }
    }
    for (const auto& child : children_) {
        // A child switched off itself is dormant before and after, so its whole subtree is
        // skipped.
        if (child->live_) {
            child->NotifyLiveChanged(nowLive);
        }
    }
}

// Scales, then rotates, then moves; the order matters. With scale 2, rotation 90 and position (5,
// 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
void Node::ApplyTransform(float& x, float& y) const {
    float sx = x * localScale.x;
    float sy = y * localScale.y;
    if (localRotation != 0.0f) {
        const double radians = static_cast<double>(localRotation) * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(radians));
        const auto s = static_cast<float>(std::sin(radians));
        const float rx = sx * c - sy * s;
        sy = sx * s + sy * c;
        sx = rx;
    }
    x = sx + localPosition.x;
    y = sy + localPosition.y;
}

Vector3 Node::Position() const {
    Vector3 point{};
    float z = 0.0f;
    for (const Node* node = this; node; node = node->parent_) {
        node->ApplyTransform(point.x, point.y);
        // Depth is a plain sum of offsets; scale and rotation leave it alone.
        z += node->localPosition.z;
    }
    point.z = z;
    return point;
}

Vector3 Node::MapFromParentChain(Vector3 local) const {
    Vector3 point = local;
    for (const Node* node = parent_; node; node = node->parent_) {
        node->ApplyTransform(point.x, point.y);
        point.z += node->localPosition.z;
    }
    return point;
}

bool Node::ParentChainOnlyMoves() const {
    for (const Node* node = parent_; node; node = node->parent_) {
        // Compared exactly, so a rotation of 360 takes the general path. The z scale is not asked
        // for, since no mapping uses it.
        if (node->localRotation != 0.0f || node->localScale.x != 1.0f ||
            node->localScale.y != 1.0f) {
            return false;
        }
    }
    return true;
}

void Node::SetPosition(Vector3 worldPosition) {
    if (!parent_) {
        localPosition = worldPosition;
        return;
    }
    if (ParentChainOnlyMoves()) {
        // The usual case, pieces and effects under their pools: the chain only moves things, so
        // it maps the local origin onto the sum of its offsets, added from the parent up as the
        // general mapping adds them, to the same bits.
        Vector3 origin{};
        for (const Node* node = parent_; node; node = node->parent_) {
            origin.x += node->localPosition.x;
            origin.y += node->localPosition.y;
            origin.z += node->localPosition.z;
        }
        localPosition = worldPosition - origin;
        return;
    }
    const Vector3 origin = MapFromParentChain({});
    // Undo the parent's transform: find the local point that the parent chain maps onto the
    // world point, through the chain's origin and axes.
    const Vector3 xAxis = MapFromParentChain({1.0f, 0.0f, 0.0f}) - origin;
    const Vector3 yAxis = MapFromParentChain({0.0f, 1.0f, 0.0f}) - origin;
    const float dx = worldPosition.x - origin.x;
    const float dy = worldPosition.y - origin.y;
    // Solves the two axes for the local point by Cramer's rule. For a parent at (10, 0) with scale
    // 2 and the world point (14, 6), the axes are (2, 0) and (0, 2), the offset is (4, 6) and the
    // determinant 4, which gives (2, 3).
    const float determinant = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
    assert(determinant != 0.0f && "a parent scaled to nothing has no inverse");
    localPosition.x = (dx * yAxis.y - dy * yAxis.x) / determinant;
    localPosition.y = (dy * xAxis.x - dx * xAxis.y) / determinant;
    localPosition.z = worldPosition.z - origin.z;
}

// The node is set before OnLive runs, so the hook may call GetNode. The hook runs before Attach<T>
// returns, so it does not see fields the caller sets afterwards.
void Node::Attach(std::unique_ptr<Attachment> attachment) {
    attachment->node_ = this;
    Attachment& attached = *attachment;
    attachments_.push_back(std::move(attachment));
    if (IsLive()) {
        attached.OnLive();
    }
}

// The trigger history stays behind: a copy starts with no last trigger and a count of zero.
std::unique_ptr<Attachment> Animator::Clone() const {
    auto copy = std::make_unique<Animator>();
    copy->enabled = enabled;
    copy->hasController = hasController;
    return copy;
}

bool Animator::IsLiveAndEnabled() const {
    return enabled && GetNode().IsLive();
}

// Recorded and announced even when the animator is disabled or has no controller; a listener that
// cares must ask IsAnimated.
void Animator::SetTrigger(std::string_view trigger) {
    lastTrigger_.assign(trigger);
    ++triggerCount_;
    if (AnimationListener* listener = GetNode().GetEngine().GetAnimationListener()) {
        listener->OnTrigger(*this, trigger);
    }
}

// A copy starts stopped, even if its original is playing.
std::unique_ptr<Attachment> ParticleSystem::Clone() const {
    return std::make_unique<ParticleSystem>();
}

// Each call tells the listener, even while already playing, so an effect can be started again
// without Stop.
void ParticleSystem::Play() {
    playing_ = true;
    if (AnimationListener* listener = GetNode().GetEngine().GetAnimationListener()) {
        listener->OnParticlesStarted(*this);
    }
}

} // namespace Tessel::Core
