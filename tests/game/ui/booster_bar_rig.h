// What the booster bar's tests share: the level scene's rig with the player's inventory, a bar
// built under its canvas and started as the scene would, a stand-in for the level scene that
// records what the buttons ask of it, and a short way to write a reward goal.
#pragma once

#include "core/behaviour.h"
#include "game/common/game_board_links.h"
#include "game/common/goal.h"
#include "game/ui/booster_bar.h"
#include "game/ui/booster_bar_scene.h"
#include "support/level_popup_rig.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessel::Testing {

class RecordingBoosterBarScene final : public Game::UI::BoosterBarScene {
public:
    void EnableBoosterMode(Game::Common::GameBoardBoosterButton& button) override {
        Record("booster mode", button);
    }
    void OpenProgressBoosterPopup(Game::Common::GameBoardBoosterButton& button) override {
        Record("progress pop-up", button);
    }
    void OpenBuyBoostersPopup(Game::Common::GameBoardBoosterButton& button) override {
        Record("buy pop-up", button);
    }
    void ConsumeAcornThief(Game::Common::GameBoardBoosterButton& button) override {
        Record("acorn thief", button);
    }
    bool CurrentlyAwarding() const override { return awarding; }

    bool awarding = false;
    std::vector<std::string> requests;                                // what was asked, in order
    std::vector<const Game::Common::GameBoardBoosterButton*> buttons; // for which button

private:
    void Record(std::string request, const Game::Common::GameBoardBoosterButton& button) {
        requests.push_back(std::move(request));
        buttons.push_back(&button);
    }
};

inline std::unique_ptr<Game::Common::Goal> RewardGoal(Game::Common::BoosterType reward,
                                                      Game::Common::CandyColor color, int amount) {
    auto goal = std::make_unique<Game::Common::CollectableRewardGoal>();
    goal->boosterReward = reward;
    goal->candyType = color;
    goal->amount = amount;
    return goal;
}

struct BoosterBarRig {
    BoosterBarRig()
        : bar(Game::UI::BoosterBar::Build(*popupRig.scene->canvas, popupRig.sprites, scene)) {
        Core::NotifyReady(bar.GetNode());
    }

    Game::Common::BoostersSystem& Inventory() { return popupRig.manager->boostersSystem; }

    LevelPopupRig popupRig;
    RecordingBoosterBarScene scene;
    Game::UI::BoosterBar& bar;
};

} // namespace Tessel::Testing
