// The base of the two pop-ups that end a level, won or lost: the level, the score, the goals as
// they stood at the end, the player's avatar, a replay button and a way back to the level map.
#pragma once

#include "core/json_record.h"
#include "core/popup.h"

#include <string_view>

namespace Tessel::Core {
class Node;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class Goal;
struct GameServices;
} // namespace Tessel::Game::Common

namespace Tessel::Game::Popups {

class EndGamePopup : public Core::Popup {
public:
    static constexpr std::string_view BUY_LIVES_POPUP = "Popups/BuyLivesPopup";

    explicit EndGamePopup(const Common::GameServices& services) : services_(services) {}

    Core::Text* levelText = nullptr;
    Core::Text* scoreText = nullptr;
    Core::Node* goalGroup = nullptr;
    Core::Node* scoreOnlyReachedText = nullptr; // shown when the level had no goal entries
    Core::Text* scoreGoalAmountText = nullptr;  // in scoreOnlyReachedText: the score to reach
    Core::Node* girl = nullptr;
    Core::Node* boy = nullptr;

    // Tells onOpen and hides the avatar the player did not choose.
    void OnReady() override;

    void SetLevel(int level);
    void SetScore(int score);
    // Copies every goal entry of the level display's goal group, each showing a tick when its
    // original was met and a cross when it was not; with no entry (or no group), shows
    // scoreOnlyReachedText.
    void SetGoals(const Core::Node* group);
    // Shows the target of the level's first score goal under scoreOnlyReachedText's words.
    void SetScoreGoal(const Core::FamilyList<Common::Goal>& goals);

    // Only for a pop-up opened by a level scene: with lives left the level is played again and
    // the pop-up closes; without, the lives shop opens over it. Replaying takes no life.
    void OnReplayButtonPressed();
    // Leaves for the level map (the duel lobby after a duel) through the pop-up's scene
    // transition; once only.
    void OnLevelMapButtonPressed();

protected:
    // The parts both end pop-ups share, under `root`, bound to `popup`: texts, goal group,
    // avatars, the replay button (returned, for the lose pop-up to hide), the level map button
    // and the scene transition.
    static Core::Node& BuildSharedParts(Core::Node& root, EndGamePopup& popup,
                                        const Common::GameServices& services);

    const Common::GameServices& services_;

private:
    bool leaving_ = false;
};

} // namespace Tessel::Game::Popups
