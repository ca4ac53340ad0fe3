#include "core/popup_layout.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/text_field.h"

#include <algorithm>
#include <vector>

namespace Tessel::Core::PopupLayout {
namespace {

RectLayout& Centred(Node& node, Vector2 centre, Vector2 size) {
    RectLayout& transform = node.Attach<RectLayout>();
    transform.offset = centre;
    transform.extraSize = size;
    return transform;
}

} // namespace

std::unique_ptr<Node> Box(Engine& engine, std::string name, Vector2 size) {
    auto root = std::make_unique<Node>(engine, std::move(name));
    Centred(*root, {}, size);
    root->Attach<Image>();
    root->Attach<Animator>();
    return root;
}

Node& Element(Node& parent, std::string name, Vector2 centre, Vector2 size) {
    Node& node = parent.CreateChild(std::move(name));
    Centred(node, centre, size);
    return node;
}

Image& Picture(Node& parent, std::string name, Vector2 centre, Vector2 size, const Sprite& sprite) {
    Image& image = Element(parent, std::move(name), centre, size).Attach<Image>();
    image.raycastTarget = false;
    image.SetSprite(sprite);
    return image;
}

void ArrangeInRow(Node& group) {
    std::vector<RectLayout*> placed;
    for (const auto& child : group.Children()) {
        if (auto* layout = child->Find<RectLayout>()) {
            placed.push_back(layout);
        }
    }
    const float middle = (static_cast<float>(placed.size()) - 1.0f) / 2.0f;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const float width = placed[i]->extraSize.x * placed[i]->GetNode().localScale.x;
        placed[i]->offset = {(static_cast<float>(i) - middle) * width, 0.0f};
    }
}

Text& Label(Node& parent, std::string name, Vector2 centre, Vector2 size, float fontSize) {
    Node& node = parent.CreateChild(std::move(name));
    Centred(node, centre, size);
    Text& text = node.Attach<Text>();
    text.fontSize = fontSize;
    text.raycastTarget = false;
    node.color = {0.0f, 0.0f, 0.0f, 1.0f};
    return text;
}

AnimatedButton& Button(Node& parent, std::string name, Vector2 centre, Vector2 size,
                       std::string_view label) {
    Node& node = parent.CreateChild(std::move(name));
    Centred(node, centre, size);
    node.Attach<Image>();
    node.Attach<Animator>();
    AnimatedButton& button = node.Attach<AnimatedButton>();
    // A margin inside the rim, so that a long label shrinks to fit clear of it rather than
    // touching it; too low for two lines at the label's size, so that it shrinks to one line
    // before it breaks into two.
    const float inset = std::min(size.y * 0.2f, size.x * 0.1f);
    Label(node, "Label", {}, {size.x - 2.0f * inset, size.y * 0.8f}, size.y * 0.5f).SetText(label);
    return button;
}

TextField& Field(Node& parent, std::string name, Vector2 centre, Vector2 size, float fontSize,
                 std::string_view placeholder) {
    // A pale blue-grey box, so that the field reads as a place to type on the white pop-ups.
    constexpr Color FIELD_COLOR{0.86f, 0.9f, 0.96f, 1.0f};
    constexpr Color PLACEHOLDER_COLOR{0.45f, 0.48f, 0.55f, 1.0f};
    constexpr float INSET = 24.0f; // canvas units between the box's edge and the text
    Node& node = Element(parent, std::move(name), centre, size);
    node.Attach<Image>();
    node.color = FIELD_COLOR;
    TextField& field = node.Attach<TextField>();
    const Vector2 inner{size.x - 2.0f * INSET, size.y};
    field.textComponent = &Label(node, "Text", {}, inner, fontSize);
    field.placeholder = &Label(node, "Placeholder", {}, inner, fontSize);
    field.placeholder->SetText(placeholder);
    field.placeholder->SetColor(PLACEHOLDER_COLOR);
    return field;
}

} // namespace Tessel::Core::PopupLayout
