// The goals of a level, judged against one player's tally. A level file holds only the
// subclasses; each names its class in "$type".
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "game/common/enums.h"

#include <string>
#include <string_view>

namespace Tessel::Game::Common {

class GameState;

// How far a tally has come towards a goal: what it counts so far of what the goal asks for.
struct GoalProgress {
    int reached = 0;
    int target = 0;
    bool operator==(const GoalProgress&) const = default;
};

class Goal : public Core::JsonPolymorphic {
public:
    // Named in a file only to be refused: the base alone cannot be created.
    static constexpr std::string_view JSON_TYPE_NAME = "Tessel.Game.Common.Goal";

    // The goal as the goals pop-up and the display word it, e.g. "Collect 20 Red".
    virtual std::string ToString() const = 0;
    // The goals that count something count it here, for the judgement and the displays alike;
    // a goal without a count (all the chocolate) reaches 1 of 1 once complete.
    virtual GoalProgress Progress(const GameState& state) const = 0;
    virtual bool IsComplete(const GameState& state) const = 0;
    // Whether the level can be won only once this goal is complete.
    virtual bool IsMandatory() const { return true; }

    bool operator==(const Goal&) const = default;
};

class ReachScoreGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(ReachScoreGoal, "Tessel.Game.Common.ReachScoreGoal");

    int score = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("score", score);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

class CollectCandyGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(CollectCandyGoal, "Tessel.Game.Common.CollectCandyGoal");

    CandyColor candyType = CandyColor::Blue;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("candyType", candyType);
        v.Field("amount", amount);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

class CollectElementGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(CollectElementGoal, "Tessel.Game.Common.CollectElementGoal");

    ElementType elementType = ElementType::None;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("elementType", elementType);
        v.Field("amount", amount);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

class CollectSpecialBlockGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(CollectSpecialBlockGoal, "Tessel.Game.Common.CollectSpecialBlockGoal");

    SpecialBlockType specialBlockType = SpecialBlockType::Marshmallow;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("specialBlockType", specialBlockType);
        v.Field("amount", amount);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

class CollectCollectableGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(CollectCollectableGoal, "Tessel.Game.Common.CollectCollectableGoal");

    CollectableType collectableType = CollectableType::Cherry;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("collectableType", collectableType);
        v.Field("amount", amount);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

// Complete once the goal display has shown a tally whose chocolate is all destroyed; the display
// sets `completed`, whatever tally is judged afterwards.
class DestroyAllChocolateGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(DestroyAllChocolateGoal, "Tessel.Game.Common.DestroyAllChocolateGoal");

    bool completed = false;

    template <class V>
    void Describe(V& v) {
        v.Field("completed", completed);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
};

// A duel goal: every `amount` candies of a colour not yet spent earn the booster again. It never
// decides the end of the level.
class CollectableRewardGoal final : public Goal {
    TESSEL_JSON_POLYMORPHIC(CollectableRewardGoal, "Tessel.Game.Common.CollectableRewardGoal");

    BoosterType boosterReward = BoosterType::Lollipop;
    CandyColor candyType = CandyColor::Blue;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("boosterReward", boosterReward);
        v.Field("candyType", candyType);
        v.Field("amount", amount);
    }

    std::string ToString() const override;
    GoalProgress Progress(const GameState& state) const override;
    bool IsComplete(const GameState& state) const override;
    bool IsMandatory() const override { return false; }
};

} // namespace Tessel::Game::Common

namespace Tessel::Core {

template <>
struct JsonFamily<Game::Common::Goal> {
    static constexpr std::string_view name = "Goal";
    using Types =
        JsonTypes<Game::Common::ReachScoreGoal, Game::Common::CollectCandyGoal,
                  Game::Common::CollectElementGoal, Game::Common::CollectSpecialBlockGoal,
                  Game::Common::CollectCollectableGoal, Game::Common::DestroyAllChocolateGoal,
                  Game::Common::CollectableRewardGoal>;
};

} // namespace Tessel::Core
