// The pointer on the interface: a front end reports presses, moves and releases in screen pixels;
// they go to the interface element on top under the pointer, searched on every canvas of the
// current scene and of the persistent objects. Elements hear them through the handler interfaces
// below, found on the hit element or the nearest element above it that has one. A press and a
// release on the same element make a click, unless the pointer was dragged off to another handler.
#pragma once

#include "core/node.h"
#include "core/rect_layout.h"

#include <vector>

namespace Tessel::Core {

class Canvas;
class SceneManager;

enum class PointerButton {
    Primary,   // the left mouse button or a finger
    Secondary, // the right mouse button
    Middle,    // the middle mouse button
};

struct PointerEventData {
    PointerButton button = PointerButton::Primary;
    Vector2 screenPosition; // pixels from the bottom-left corner of the screen
    Vector2 position;       // the same point in units of the canvas pressed on
    Vector2 delta;          // canvas units moved since the previous event of a drag
    Canvas* canvas = nullptr;
};

class PointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& event) = 0;

protected:
    ~PointerDownHandler() = default;
};

class PointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& event) = 0;

protected:
    ~PointerUpHandler() = default;
};

class PointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& event) = 0;

protected:
    ~PointerClickHandler() = default;
};

class DragHandler {
public:
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}

protected:
    ~DragHandler() = default;
};

class PointerInput {
public:
    // How far a pressed pointer moves before it drags.
    static constexpr float DRAG_THRESHOLD = 10.0f; // screen pixels

    explicit PointerInput(SceneManager& scenes) : scenes_(scenes) {}

    void PointerDown(PointerButton button, Vector2 screenPosition);
    void PointerMove(Vector2 screenPosition);
    void PointerUp(PointerButton button, Vector2 screenPosition);

    // The raycast target on top under the point, with the point in its canvas's units; nothing
    // when no canvas element is there. Lays the canvases out first.
    Node* Raycast(Vector2 screenPosition, PointerEventData& event);

private:
    void CollectCanvases();

    SceneManager& scenes_;
    std::vector<Canvas*> canvases_; // in order of hit priority, refreshed on each raycast
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    PointerEventData press_;
    Vector2 lastScreenPosition_;
    NodeReference downTarget_;
    NodeReference clickTarget_;
    NodeReference dragTarget_;
};

} // namespace Tessel::Core
