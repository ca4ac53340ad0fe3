// The notice shown while a board without any move is being regenerated: a "Regenerating level"
// line whose dots count up, closing by itself after a moment. The level scene reads no board
// input while it is open.
#pragma once

#include "core/popup.h"
#include "core/sequence.h"

#include <array>
#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class RegenLevelPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "RegenLevelPopup";
    static constexpr std::array<std::string_view, 3> TEXTS{
        "Regenerating level.", "Regenerating level..", "Regenerating level..."};
    static constexpr double TEXT_STEP = 0.4; // seconds each text is shown
    static constexpr int MAX_CYCLES = 100;   // passes through the three texts at most
    static constexpr double SHOW_TIME = 3.0; // seconds from its start to its close

    Core::Text* text = nullptr;

    // Tells onOpen, then cycles the texts and closes SHOW_TIME later.
    void OnReady() override;

    // A plain layout: a centred box with the text.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);

private:
    Core::Sequence CycleText();
    Core::Sequence CloseLater();
};

} // namespace Tessel::Game::Popups
