// One level of the level map: the current level with its number and a shine, a played level with
// its stars, or a locked level. Pressing it opens the level's start pop-up, the lives shop when no
// life is left, or an alert when the level has no file.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "core/rect_layout.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Image;
class Text;
} // namespace Tessel::Core

namespace Tessel::Platform {
class KeyValueStore;
}

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {

// The levels on the level map, numbered from 1; the progress reset forgets the stars of each.
inline constexpr int MAP_LEVEL_COUNT = 30;

class LevelButton final : public Core::Behaviour {
public:
    static constexpr std::string_view BUY_LIVES_POPUP = "Popups/BuyLivesPopup";
    static constexpr std::string_view MISSING_LEVEL_TEXT = "This level does not exist.";

    // The services outlive the button.
    explicit LevelButton(const Common::GameServices& services) : services_(services) {}

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    int numLevel = 0;
    Core::Sprite currentButtonSprite;
    Core::Sprite playedButtonSprite;
    Core::Sprite lockedButtonSprite;
    Core::Sprite yellowStarSprite;
    Core::Image* buttonImage = nullptr;
    Core::Text* numLevelTextCurrent = nullptr;
    Core::Text* numLevelTextPast = nullptr;
    Core::Image* star1 = nullptr;
    Core::Image* star2 = nullptr;
    Core::Image* star3 = nullptr;
    Core::Node* shineAnimation = nullptr;

    // Shows the level as current, played (with its best stars) or locked, from the stored
    // progress.
    void OnReady() override;
    // A locked level does nothing, and so does a button outside the level map. Without lives the
    // lives shop opens; a level without a file gives an alert; otherwise the start pop-up opens.
    void OnButtonPressed();

    bool IsLocked() const;

    // A plain layout of the button of level `numLevel`, centred at `centre` under `parent`: the
    // button picture, both number texts, three stars and the shine; a tap presses it.
    static LevelButton& Build(Core::Node& parent, const Common::GameServices& services,
                              int numLevel, Core::Vector2 centre);

private:
    const Common::GameServices& services_;
};

// The level the map treats as current: the stored "next_level", where 0 reads as level 1.
int CurrentLevel(const Platform::KeyValueStore& store);

} // namespace Tessel::Game::UI
