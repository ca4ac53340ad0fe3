#include "core/hit_test.h"

#include <cmath>

namespace Tessel::Core {

std::unique_ptr<Attachment> BoxCollider::Clone() const {
    return std::make_unique<BoxCollider>(*this);
}

bool BoxCollider::Contains(Vector3 worldPoint) const {
    const Node& node = GetNode();
    const Vector3 centre = node.Position();
    // The absolute value keeps a mirrored node hittable: width 2 at scale -1.5 gives a half width
    // of 1.5.
    const float halfWidth = 0.5f * width * std::abs(node.localScale.x);
    const float halfHeight = 0.5f * height * std::abs(node.localScale.y);
    return std::abs(worldPoint.x - centre.x) <= halfWidth &&
           std::abs(worldPoint.y - centre.y) <= halfHeight;
}

namespace {

void Search(Node& node, Vector3 worldPoint, Node*& best) {
    if (!node.IsLiveSelf()) {
        return;
    }
    if (const auto* box = node.Find<BoxCollider>(); box && box->Contains(worldPoint)) {
        if (!best || node.sortingOrder >= best->sortingOrder) {
            best = &node;
        }
    }
    for (const auto& child : node.Children()) {
        Search(*child, worldPoint, best);
    }
}

} // namespace

Node* HitTest(Node& root, Vector3 worldPoint) {
    if (!root.IsLive()) {
        return nullptr;
    }
    Node* best = nullptr;
    Search(root, worldPoint, best);
    return best;
}

} // namespace Tessel::Core
