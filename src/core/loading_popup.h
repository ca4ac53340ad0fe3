// A pop-up that shows that something is under way; it adds nothing to the base pop-up.
#pragma once

#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {

class Engine;
class Node;
class PopupRegistry;

class LoadingPopup final : public Popup {
public:
    static constexpr std::string_view CLASS_NAME = "LoadingPopup";

    // A plain layout: a centred box with the text "Loading...".
    static std::unique_ptr<Node> Build(Engine& engine);
    static void Register(PopupRegistry& registry);
};

} // namespace Tessel::Core
