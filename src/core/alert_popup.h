// The pop-up that tells the player something: a title, a text and two buttons that both close
// it. Screens show load errors and notices with it.
#pragma once

#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {

class Engine;
class Node;
class PopupRegistry;
class Text;

class AlertPopup final : public Popup {
public:
    static constexpr std::string_view CLASS_NAME = "AlertPopup";

    Text* titleText = nullptr;
    Text* bodyText = nullptr;

    void SetTitle(std::string_view title);
    void SetText(std::string_view text);

    // A plain layout: a centred box with the title, the text, a close button at its corner and
    // an "OK" button under the text, both closing the pop-up.
    static std::unique_ptr<Node> Build(Engine& engine);
    static void Register(PopupRegistry& registry);
};

} // namespace Tessel::Core
