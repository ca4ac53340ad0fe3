// The short notice that opens when the end-of-level bonus begins: the moves left over are about
// to become special pieces. It goes by itself as the conversion begins.
#pragma once

#include "core/popup.h"
#include "core/sequence.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class SpecialCandiesAwardPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "SpecialCandiesAwardPopup";
    static constexpr double SHOW_TIME = 1.5; // seconds from its start to its close

    Core::Text* titleText = nullptr;
    Core::Text* bodyText = nullptr;

    // Tells onOpen and closes SHOW_TIME later.
    void OnReady() override;

    // A plain layout: a centred box with "Bonus Time!" over a line on the bonus.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);

private:
    Core::Sequence CloseLater();
};

} // namespace Tessel::Game::Popups
