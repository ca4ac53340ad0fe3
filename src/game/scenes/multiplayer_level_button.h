// The duel's button in the lobby, drawn as a level button of the map: it opens the duel's start
// pop-up, or the lives shop when the player has no life left.
#pragma once

#include "core/behaviour.h"
#include "core/rect_layout.h"
#include "game/common/game_services.h"

#include <string_view>

namespace Tessel::Game::Scenes {

class MultiplayerLevelButton final : public Core::Behaviour {
public:
    static constexpr std::string_view LOBBY_OBJECT = "MultiplayerScene";
    static constexpr std::string_view BUY_LIVES_POPUP = "Popups/BuyLivesPopup";

    explicit MultiplayerLevelButton(const Common::GameServices& services) : services_(services) {}

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    void OnButtonPressed();

    // A plain layout under `parent`, centred at `centre`: the map's button of the current level
    // with the duel's sign on it.
    static MultiplayerLevelButton& Build(Core::Node& parent, const Common::GameServices& services,
                                         Core::Vector2 centre);

private:
    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Scenes
