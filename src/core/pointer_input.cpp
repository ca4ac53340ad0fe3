/*
 * Turns raw presses, moves and releases into calls on the handler interfaces of interface nodes. A
 * press raycasts the canvases from the topmost down and remembers the nearest down, click and drag
 * handlers at or above the hit node. Moves and the release then go to those remembered targets,
 * not to whatever lies under the pointer by then; the release raycasts once more only to decide
 * whether a click happened. Moves and releases without a press before them do nothing.
 */
#include "core/pointer_input.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/scene_manager.h"
#include "core/text_field.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core {
namespace {

// Parents are added before their children, which the ordering in CollectCanvases relies on. A node
// that is not live hides its whole subtree.
void CollectCanvasesUnder(Node& node, std::vector<Canvas*>& found) {
    if (!node.IsLiveSelf()) {
        return;
    }
    if (Canvas* canvas = node.Find<Canvas>()) {
        found.push_back(canvas);
    }
    for (const auto& child : node.Children()) {
        CollectCanvasesUnder(*child, found);
    }
}

// The last-drawn raycast target under `point` in the subtree, skipping canvases of their own
// and whatever a mask hides.
Node* HitIn(Node& node, Vector2 point) {
    if (!node.IsLiveSelf()) {
        return nullptr;
    }
    const bool inside = node.rect.Contains(point.x, point.y);
    if (node.isMask && !inside) {
        return nullptr;
    }
    const auto& children = node.Children();
    // Later children are drawn over earlier ones, and children over their parent, so the search
    // runs backwards and tests the node itself last. A child may be hit outside its parent's rect
    // unless the parent is a mask.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((*child)->Find<Canvas>()) {
            continue;
        }
        if (Node* hit = HitIn(**child, point)) {
            return hit;
        }
    }
    const Graphic* graphic = node.Find<Graphic>();
    return graphic && graphic->raycastTarget && inside ? &node : nullptr;
}

template <class T>
T* HandlerOf(const NodeReference& reference) {
    // The reference is resolved anew at each use, so a null node simply yields no handler.
    Node* node = reference.Get();
    return node ? node->Find<T>() : nullptr;
}

template <class T>
NodeReference HandlerNode(Node* hit) {
    // The climb lets a press on a button's label reach the button. A null hit gives an empty
    // reference.
    for (Node* node = hit; node; node = node->GetParent()) {
        if (node->Find<T>()) {
            return node->Reference();
        }
    }
    return {};
}

} // namespace

void PointerInput::CollectCanvases() {
    canvases_.clear();
    if (Node* scene = scenes_.CurrentSceneRoot()) {
        CollectCanvasesUnder(*scene, canvases_);
    }
    CollectCanvasesUnder(scenes_.PersistentRoot(), canvases_);
    // Overlays over the others, then higher sorting orders, then the later one in the tree.
    std::reverse(canvases_.begin(), canvases_.end());
    // The sort must be stable: the reversed list already has later nodes first, and ties keep that
    // order. Two canvases A then B, both non-overlay with order 0, come out as B, A; on a tie
    // persistent canvases precede the scene's.
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        const bool aOverlay = a->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        const bool bOverlay = b->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        if (aOverlay != bOverlay) {
            return aOverlay;
        }
        return a->sortingOrder > b->sortingOrder;
    });
}

Node* PointerInput::Raycast(Vector2 screenPosition, PointerEventData& event) {
    CollectCanvases();
    event.screenPosition = screenPosition;
    for (Canvas* canvas : canvases_) {
        canvas->UpdateLayout();
        const Vector2 point = canvas->ScreenToCanvas(screenPosition);
        if (Node* hit = HitIn(canvas->GetNode(), point)) {
            event.position = point;
            event.canvas = canvas;
            return hit;
        }
    }
    event.canvas = nullptr;
    return nullptr;
}

void PointerInput::PointerDown(PointerButton button, Vector2 screenPosition) {
    if (pressed_) {
        return; // one press at a time; another button's press waits for the release
    }
    press_ = {};
    press_.button = button;
    Node* hit = Raycast(screenPosition, press_);
    // Set even when nothing was hit, so the press still lasts until its own button is released.
    pressed_ = true;
    dragging_ = false;
    lastScreenPosition_ = screenPosition;
    downTarget_ = HandlerNode<PointerDownHandler>(hit);
    clickTarget_ = HandlerNode<PointerClickHandler>(hit);
    dragTarget_ = HandlerNode<DragHandler>(hit);
    eligibleForClick_ = static_cast<bool>(clickTarget_);
    // A press anywhere but on the focused text field takes the keyboard's focus away from it.
    if (TextField* focused = scenes_.GetEngine().keyboard.Focused();
        focused && downTarget_.Get() != &focused->GetNode()) {
        focused->Blur();
    }
    if (PointerDownHandler* handler = HandlerOf<PointerDownHandler>(downTarget_)) {
        handler->OnPointerDown(press_);
    }
}

void PointerInput::PointerMove(Vector2 screenPosition) {
    if (!pressed_) {
        return;
    }
    // Starting from the press keeps its button and canvas, so positions stay in that canvas's
    // units even when the pointer is over another.
    PointerEventData event = press_;
    event.screenPosition = screenPosition;
    if (event.canvas) {
        event.position = event.canvas->ScreenToCanvas(screenPosition);
        event.delta = event.canvas->ScreenToCanvas(screenPosition - lastScreenPosition_);
    }
    if (!dragging_) {
        const Vector2 moved = screenPosition - press_.screenPosition;
        // Distance is measured from the press, not the last move: two moves of 6 pixels the same
        // way make 12 and start a drag. Without a drag target no drag starts, and the click stays
        // possible however far the pointer goes.
        if (std::hypot(moved.x, moved.y) < DRAG_THRESHOLD || !dragTarget_) {
            return;
        }
        dragging_ = true;
        // A drag taken over by another element (a list scrolled from one of its buttons) is no
        // click any more.
        if (!(dragTarget_ == clickTarget_)) {
            eligibleForClick_ = false;
        }
        if (DragHandler* handler = HandlerOf<DragHandler>(dragTarget_)) {
            handler->OnBeginDrag(event);
        }
    }
    // Not reached by moves below the threshold, so the first OnDrag carries the whole delta since
    // the press.
    lastScreenPosition_ = screenPosition;
    if (DragHandler* handler = HandlerOf<DragHandler>(dragTarget_)) {
        handler->OnDrag(event);
    }
}

void PointerInput::PointerUp(PointerButton button, Vector2 screenPosition) {
    if (!pressed_ || button != press_.button) {
        return;
    }
    pressed_ = false;
    PointerEventData event = press_;
    event.screenPosition = screenPosition;
    if (event.canvas) {
        event.position = event.canvas->ScreenToCanvas(screenPosition);
    }
    // Looked up on the node that took the press, wherever the pointer is now.
    if (PointerUpHandler* handler = HandlerOf<PointerUpHandler>(downTarget_)) {
        handler->OnPointerUp(event);
    }
    if (eligibleForClick_) {
        PointerEventData released;
        released.button = button;
        Node* hit = Raycast(screenPosition, released);
        // The release must resolve to the same click handler node as the press; the hit nodes
        // themselves may differ, such as a button's label and its image.
        if (clickTarget_ && HandlerNode<PointerClickHandler>(hit) == clickTarget_) {
            if (PointerClickHandler* handler = HandlerOf<PointerClickHandler>(clickTarget_)) {
                handler->OnPointerClick(released);
            }
        }
    }
    // The drag ends after the up and click calls, and its target is cleared only afterwards.
    if (dragging_) {
        dragging_ = false;
        if (DragHandler* handler = HandlerOf<DragHandler>(dragTarget_)) {
            handler->OnEndDrag(event);
        }
    }
    downTarget_ = {};
    clickTarget_ = {};
    dragTarget_ = {};
}

} // namespace Tessel::Core
