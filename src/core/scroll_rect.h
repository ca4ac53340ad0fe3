// A scroll area: a viewport (its own element) through which a larger content element is seen and
// dragged. Drags move the content along the enabled axes only; the content never moves so far
// that the viewport shows past its edges. Setting the position works whatever axes are enabled.
#pragma once

#include "core/node.h"
#include "core/pointer_input.h"
#include "core/rect_layout.h"

namespace Tessel::Core {

class ScrollRect final : public Attachment, public DragHandler {
public:
    Node* content = nullptr; // a child with a RectLayout, moved by its anchored position
    bool horizontal = false;
    bool vertical = true;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // 0 shows the content's bottom (or left) edge, 1 its top (or right) edge; 0 when the content
    // is no larger than the viewport along that axis.
    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float position);

    void OnDrag(const PointerEventData& event) override;

private:
    // Moves the content by `offset` canvas units along the chosen axes, within the bounds.
    void MoveContent(Vector2 offset, bool alongX, bool alongY);
};

} // namespace Tessel::Core
