/*
 * Builds the loading box as a node with the LoadingPopup attachment on its root and a text label
 * added to it, and gives that builder to a registry for this class.
 */
#include "core/loading_popup.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Core {

std::unique_ptr<Node> LoadingPopup::Build(Engine& engine) {
    std::unique_ptr<Node> root = PopupLayout::Box(engine, "LoadingPopup", {700.0f, 300.0f});
    root->Attach<LoadingPopup>();
    PopupLayout::Label(*root, "Text", {0.0f, 0.0f}, {600.0f, 200.0f}, 56.0f).SetText("Loading...");
    return root;
}

void LoadingPopup::Register(PopupRegistry& registry) {
    registry.Register<LoadingPopup>(&LoadingPopup::Build);
}

} // namespace Tessel::Core
