/*
 * Builds a message box with a title, a body text and two buttons that both close it. The registry
 * is given the build function, so that the box can be made on request; the caller then fills in
 * the texts through the setters.
 */
#include "core/alert_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/rect_layout.h"

namespace Tessel::Core {

// Does nothing while no label is attached, as on a popup that Build didn't make.
void AlertPopup::SetTitle(std::string_view title) {
    if (titleText) {
        titleText->SetText(title);
    }
}

void AlertPopup::SetText(std::string_view text) {
    if (bodyText) {
        bodyText->SetText(text);
    }
}

std::unique_ptr<Node> AlertPopup::Build(Engine& engine) {
    std::unique_ptr<Node> root = PopupLayout::Box(engine, "AlertPopup", {900.0f, 700.0f});
    AlertPopup& popup = root->Attach<AlertPopup>();
    popup.titleText = &PopupLayout::Label(*root, "Title", {0.0f, 240.0f}, {800.0f, 120.0f}, 64.0f);
    popup.bodyText = &PopupLayout::Label(*root, "Text", {0.0f, 20.0f}, {800.0f, 300.0f}, 44.0f);
    AnimatedButton& closeButton =
        PopupLayout::Button(*root, "CloseButton", {380.0f, 280.0f}, {110.0f, 110.0f}, "X");
    AnimatedButton& okButton =
        PopupLayout::Button(*root, "OkButton", {0.0f, -250.0f}, {400.0f, 140.0f}, "OK");
    // The listeners hold a reference to the popup, which is attached to the same root as the
    // buttons. Returning the root moves only the pointer, so the reference stays valid.
    closeButton.onClick.AddListener([&popup] { popup.Close(); });
    okButton.onClick.AddListener([&popup] { popup.Close(); });
    return root;
}

void AlertPopup::Register(PopupRegistry& registry) {
    registry.Register<AlertPopup>(&AlertPopup::Build);
}

} // namespace Tessel::Core
