// What the display's tests share: an engine whose sounds are recorded, a screen canvas to build
// the interface under, and short ways to write the goals of a level.
#pragma once

#include "core/canvas.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/sound_player.h"
#include "game/common/goal.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Testing {

// Plays nothing and keeps the clip names in call order, so tests can count them.
class RecordingSounds final : public Core::SoundPlayer {
public:
    void PlaySound(std::string_view clip) override { played.emplace_back(clip); }
    // Counts exact name matches since the rig was built; nothing clears the list in between.
    int Count(std::string_view clip) const {
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    std::vector<std::string> played;
};

// Member order matters: the canvas is built from the engine, so it comes after it, and the sounds
// come first so that they are destroyed last, after the engine that was handed their address.
struct DisplayRig {
    DisplayRig() {
        engine.SetSoundPlayer(&sounds);
        canvas.Attach<Core::Canvas>();
    }

    RecordingSounds sounds;
    Core::Engine engine;
    Core::Node canvas{engine, "Canvas"};
};

// This helper and the ones below fill in the concrete goal type first, because the returned base
// pointer gives no access to its fields.
inline std::unique_ptr<Game::Common::Goal> ScoreGoal(int score) {
    auto goal = std::make_unique<Game::Common::ReachScoreGoal>();
    goal->score = score;
    return goal;
}

inline std::unique_ptr<Game::Common::Goal> CandyGoal(Game::Common::CandyColor color, int amount) {
    auto goal = std::make_unique<Game::Common::CollectCandyGoal>();
    goal->candyType = color;
    goal->amount = amount;
    return goal;
}

inline std::unique_ptr<Game::Common::Goal> ElementGoal(Game::Common::ElementType element,
                                                       int amount) {
    auto goal = std::make_unique<Game::Common::CollectElementGoal>();
    goal->elementType = element;
    goal->amount = amount;
    return goal;
}

inline std::unique_ptr<Game::Common::Goal> BlockGoal(Game::Common::SpecialBlockType block,
                                                     int amount) {
    auto goal = std::make_unique<Game::Common::CollectSpecialBlockGoal>();
    goal->specialBlockType = block;
    goal->amount = amount;
    return goal;
}

inline std::unique_ptr<Game::Common::Goal> CollectableGoal(Game::Common::CollectableType type,
                                                           int amount) {
    auto goal = std::make_unique<Game::Common::CollectCollectableGoal>();
    goal->collectableType = type;
    goal->amount = amount;
    return goal;
}

// Takes no amount: the goal is to destroy all the chocolate.
inline std::unique_ptr<Game::Common::Goal> ChocolateGoal() {
    return std::make_unique<Game::Common::DestroyAllChocolateGoal>();
}

// Leaves boosterReward at its default, which is enough where only the kind of goal counts. The
// booster bar's rig has a version that takes the reward as well.
inline std::unique_ptr<Game::Common::Goal> RewardGoal(Game::Common::CandyColor color, int amount) {
    auto goal = std::make_unique<Game::Common::CollectableRewardGoal>();
    goal->candyType = color;
    goal->amount = amount;
    return goal;
}

// A level's goal list, in the order given.
template <class... Goals>
std::vector<std::unique_ptr<Game::Common::Goal>> GoalList(Goals... goals) {
    // The goals are move-only, so they are taken by value and moved in one by one. A braced
    // initializer list would have to copy them. The fold over the comma runs from left to right,
    // which keeps the order.
    std::vector<std::unique_ptr<Game::Common::Goal>> list;
    (list.push_back(std::move(goals)), ...);
    return list;
}

} // namespace Tessel::Testing
