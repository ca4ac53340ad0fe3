// The scene graph: a small retained tree of nodes. A node has a name, a tag, a live flag, a
// transform (local position, scale and rotation under its parent), a look (sprite or text, colour
// and opacity, sorting order, mask interaction), an optional rectangle for the interface, and
// attachments that give it behaviour: the game's pieces, pool markers, animators and particles.
// Copying a node copies its subtree with every attachment, which is how pools make their copies.
#pragma once

#include "core/geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tessel::Core {

class Engine;
class Node;

// A reference to a node that reads as nothing once the node has been destroyed, for holders that
// do not own the node (a pop-up stack, a fade that may outlive its image).
class NodeReference {
public:
    NodeReference() = default;
    Node* Get() const { return target_ ? *target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const NodeReference& a, const NodeReference& b) {
        return a.Get() == b.Get();
    }

private:
    friend class Node;
    explicit NodeReference(std::shared_ptr<Node*> target) : target_(std::move(target)) {}

    std::shared_ptr<Node*> target_;
};

namespace Detail {
// One object per attachment class, whose address names the class.
template <class T>
inline constexpr char attachmentTypeTag = 0;
} // namespace Detail

// The identifier of an attachment class: a lookup by an exact class compares one pointer instead
// of the type names the type system compares.
template <class T>
constexpr const void* AttachmentTypeOf() {
    return &Detail::attachmentTypeTag<T>;
}

// Behaviour attached to a node.
class Attachment {
public:
    virtual ~Attachment() = default;
    Node& GetNode() const { return *node_; }
    // A copy for a copied node; attachments that cannot be copied return nothing.
    virtual std::unique_ptr<Attachment> Clone() const = 0;
    // Called whenever the node goes live in the tree (it and every parent switched on), and
    // when it goes dormant.
    virtual void OnLive() {}
    virtual void OnDormant() {}

protected:
    Attachment() = default;
    Attachment(const Attachment&) = default;
    Attachment& operator=(const Attachment&) = default;

private:
    friend class Node;
    Node* node_ = nullptr;
    const void* type_ = nullptr; // AttachmentTypeOf its own class, set when it is attached
};

// How a sprite interacts with masks: drawn everywhere, or only inside the masks of its layer.
enum class MaskInteraction {
    None,          // not masked
    VisibleInside, // drawn only inside a mask
    VisibleOutside // drawn only outside a mask
};

struct Sprite {
    std::string name;    // resource name, e.g. "Game/RedCandy"
    float width = 0.0f;  // world units at unit scale
    float height = 0.0f; // world units at unit scale
};

class Node {
public:
    Node(Engine& engine, std::string name);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    Engine& GetEngine() const { return *engine_; }

    // Removes the node and its subtree from the tree at once: it is detached from its parent,
    // made dormant (its attachments hear OnDormant) and every reference to it or below it reads as
    // nothing. The memory goes when the engine next finishes a step, so code of the node's own
    // attachments that is running (a button's action closing its pop-up) may finish safely.
    // Destroying a destroyed node does nothing. A node without a parent is destroyed by handing
    // it over with Destroy(std::move(owner)).
    void Destroy();
    static void Destroy(std::unique_ptr<Node> node);
    // Whether this node or one above it has been destroyed.
    bool IsDestroyed() const;
    NodeReference Reference() const;

    // A deep copy of this node, its attachments and its children, not attached to any parent;
    // it keeps this node's live flag.
    std::unique_ptr<Node> Clone() const;

    Node* GetParent() const { return parent_; }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string name);
    std::unique_ptr<Node> DetachChild(Node& child);
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node* FindChild(std::string_view childName) const;

    bool IsLiveSelf() const { return live_; }
    bool IsLive() const;
    // Changes the node's own flag; attachments hear OnLive/OnDormant when the node's state in
    // the tree changes, children included.
    void SetLive(bool live);

    // Transform. Rotation is in degrees about the axis facing the viewer.
    Vector3 localPosition;
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    float localRotation = 0.0f;
    Vector3 Position() const;
    void SetPosition(Vector3 worldPosition);

    // Look.
    Sprite sprite;
    std::string text;
    Color color;
    int sortingOrder = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;
    bool isMask = false; // this node's rectangle masks its layer
    Rect rect;

    std::string name;
    std::string tag;

    template <class T, class... Args>
    T& Attach(Args&&... args) {
        auto attachment = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *attachment;
        attachment->type_ = AttachmentTypeOf<T>();
        Attach(std::move(attachment));
        return added;
    }

    template <class T>
    T* Find() const {
        for (const auto& attachment : attachments_) {
            // A final class is found by its identifier, which is much cheaper than a cast
            // through the hierarchy; pools and animators look their markers up all the time.
            if constexpr (std::is_final_v<T>) {
                if (attachment->type_ == AttachmentTypeOf<T>()) {
                    return static_cast<T*>(attachment.get());
                }
            } else if (auto* found = dynamic_cast<T*>(attachment.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // The attachment Find<T> finds, for a node whose attachments are mostly of the classes
    // `Known`: an attachment of one of them is judged by its class alone, without asking the
    // type system, and any other is cast as Find casts it.
    template <class T, class... Known>
    T* FindAmong() const {
        for (const auto& attachment : attachments_) {
            T* found = nullptr;
            const bool known = ((attachment->type_ == AttachmentTypeOf<Known>() &&
                                 (found = AsIfOf<T, Known>(attachment.get()), true)) ||
                                ...);
            if (!known) {
                found = dynamic_cast<T*>(attachment.get());
            }
            if (found) {
                return found;
            }
        }
        return nullptr;
    }

    // Every attachment of the type on this node and below it, depth first.
    template <class T>
    void FindAllBelow(std::vector<T*>& found) const {
        for (const auto& attachment : attachments_) {
            if constexpr (std::is_final_v<T>) {
                if (attachment->type_ == AttachmentTypeOf<T>()) {
                    found.push_back(static_cast<T*>(attachment.get()));
                }
            } else if (auto* match = dynamic_cast<T*>(attachment.get())) {
                found.push_back(match);
            }
        }
        for (const auto& child : children_) {
            child->FindAllBelow(found);
        }
    }

private:
    // The attachment, known to be of class `Known`, as a T, or nothing when no `Known` is a T.
    template <class T, class Known>
    static T* AsIfOf(Attachment* attachment) {
        if constexpr (std::is_base_of_v<T, Known>) {
            return static_cast<Known*>(attachment);
        } else {
            return nullptr;
        }
    }
    void Attach(std::unique_ptr<Attachment> attachment);
    void MarkDestroyed();
    void NotifyLiveChanged(bool nowLive);
    void ApplyTransform(float& x, float& y) const;
    // Where the node would stand in the world with `local` as its local position.
    Vector3 MapFromParentChain(Vector3 local) const;
    // Whether no parent up the chain scales or rotates.
    bool ParentChainOnlyMoves() const;

    Engine* engine_;
    Node* parent_ = nullptr;
    bool live_ = true;
    bool destroyed_ = false;
    mutable std::shared_ptr<Node*> reference_; // made on the first Reference()
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Attachment>> attachments_;
};

// Receives named triggers ("Kill", "Pressed", ...) and passes them to presentation, which plays
// the animation on the node's look. `hasController` is false for a node that cannot animate.
class Animator final : public Attachment {
public:
    bool enabled = true;
    bool hasController = true;

    std::unique_ptr<Attachment> Clone() const override;
    // Whether the animator is enabled and its node live in the tree.
    bool IsLiveAndEnabled() const;
    // Whether it is live and has animations to play.
    bool IsAnimated() const { return IsLiveAndEnabled() && hasController; }
    void SetTrigger(std::string_view trigger);
    const std::string& LastTrigger() const { return lastTrigger_; }
    int TriggerCount() const { return triggerCount_; }

private:
    std::string lastTrigger_;
    int triggerCount_ = 0;
};

// A particle effect that presentation plays while it is started.
class ParticleSystem final : public Attachment {
public:
    std::unique_ptr<Attachment> Clone() const override;
    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

} // namespace Tessel::Core
