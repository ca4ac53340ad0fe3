// Finding what the player touched: boxes on nodes that touches can hit, and the search for the
// topmost one under a point of the world.
#pragma once

#include "core/geometry.h"
#include "core/node.h"

namespace Tessel::Core {

// A rectangle centred on its node that touches hit; its size scales with the node.
class BoxCollider final : public Attachment {
public:
    BoxCollider(float boxWidth, float boxHeight) : width(boxWidth), height(boxHeight) {}

    float width;  // world units at unit scale
    float height; // world units at unit scale

    std::unique_ptr<Attachment> Clone() const override;
    bool Contains(Vector3 worldPoint) const;
};

// The active node with a box under `worldPoint` that is drawn on top, searched in `root`'s
// subtree: the highest sorting order, and of equal ones the last in the tree, as drawing goes.
Node* HitTest(Node& root, Vector3 worldPoint);

} // namespace Tessel::Core
