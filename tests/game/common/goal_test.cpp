/*
 * Checks that each kind of goal tells from a game state's tallies whether it is met, and puts
 * itself into words. A table pairs each goal with two functions, one that fills a state too little
 * and one that fills it just enough; one loop runs them on fresh states and asks the goal about
 * both. The chocolate goal is tested apart because it follows a flag of its own.
 */
#include "game/common/game_state.h"
#include "game/common/goal.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

// The callback receives the concrete goal, so it can set fields that the base class lacks. A
// shared pointer is used because the table is built from an initializer list, which copies its
// elements, and a unique pointer cannot be copied.
template <class T, class Set>
std::shared_ptr<Goal> Make(Set set) {
    auto goal = std::make_shared<T>();
    set(*goal);
    return goal;
}

// Both functions expect a state that has already been reset and change it in place.
struct GoalCase {
    std::shared_ptr<Goal> goal;
    std::string text;
    // False only for the reward goal.
    bool mandatory;
    std::function<void(GameState&)> justShort;  // the tally one short of the goal
    std::function<void(GameState&)> justEnough; // the tally that meets it exactly
};

TEST(Goal, IsCompleteFromItsAmountOnAndWordsItself) {
    const std::vector<GoalCase> cases = {
        {Make<ReachScoreGoal>([](auto& g) { g.score = 1000; }), "Reach 1000 points", true,
         [](GameState& s) { s.score = 999; }, [](GameState& s) { s.score = 1000; }},
        {Make<CollectCandyGoal>([](auto& g) {
             g.candyType = CandyColor::Red;
             g.amount = 20;
         }),
         "Collect 20 Red", true,
         [](GameState& s) {
             s.AddCandy(CandyColor::Red, 19);
             // Thirty blue candies would be more than enough if the goal counted every colour.
             s.AddCandy(CandyColor::Blue, 30);
         },
         [](GameState& s) { s.AddCandy(CandyColor::Red, 20); }},
        {Make<CollectElementGoal>([](auto& g) {
             g.elementType = ElementType::Ice;
             g.amount = 2;
         }),
         "Collect 2 Ice", true,
         [](GameState& s) {
             s.AddElement(ElementType::Ice);
             // Two elements in all, but only one of them is ice.
             s.AddElement(ElementType::Honey);
         },
         [](GameState& s) {
             s.AddElement(ElementType::Ice);
             s.AddElement(ElementType::Ice);
         }},
        {Make<CollectSpecialBlockGoal>([](auto& g) {
             g.specialBlockType = SpecialBlockType::Chocolate;
             g.amount = 1;
         }),
         "Collect 1 Chocolate", true,
         [](GameState& s) { s.AddSpecialBlock(SpecialBlockType::Marshmallow); },
         [](GameState& s) { s.AddSpecialBlock(SpecialBlockType::Chocolate); }},
        {Make<CollectCollectableGoal>([](auto& g) {
             g.collectableType = CollectableType::Watermelon;
             g.amount = 1;
         }),
         "Collect 1 Watermelon", true,
         [](GameState& s) { s.AddCollectable(CollectableType::Cherry); },
         [](GameState& s) { s.AddCollectable(CollectableType::Watermelon); }},
        {Make<CollectableRewardGoal>([](auto& g) {
             g.boosterReward = BoosterType::Bomb;
             g.candyType = CandyColor::Red;
             g.amount = 10;
         }),
         "Collect 10 Red for a Bomb reward", false,
         [](GameState& s) {
             // Candies already used do not count again: 25 - 20 leaves 5 of the 10 needed, while
             // 30 - 20 below gives exactly 10.
             s.AddCandy(CandyColor::Red, 25);
             s.UseCandies(CandyColor::Red, 20);
         },
         [](GameState& s) {
             s.AddCandy(CandyColor::Red, 30);
             s.UseCandies(CandyColor::Red, 20);
         }},
    };
    for (const GoalCase& goalCase : cases) {
        SCOPED_TRACE(goalCase.text);
        // Two separate states, so that the short tally does not add to the full one.
        GameState shortState;
        shortState.Reset();
        goalCase.justShort(shortState);
        GameState enoughState;
        enoughState.Reset();
        goalCase.justEnough(enoughState);

        EXPECT_EQ(goalCase.goal->ToString(), goalCase.text);
        EXPECT_EQ(goalCase.goal->IsMandatory(), goalCase.mandatory);
        EXPECT_FALSE(goalCase.goal->IsComplete(shortState));
        EXPECT_TRUE(goalCase.goal->IsComplete(enoughState));
        // A state that was never reset has no keys in its maps, so a goal must treat a missing key
        // as not collected.
        EXPECT_FALSE(goalCase.goal->IsComplete(GameState())) << "a tally that was never reset";
    }
}

TEST(Goal, DestroyAllChocolateFollowsItsOwnFlagNotTheTally) {
    DestroyAllChocolateGoal goal;
    GameState cleared;
    cleared.Reset();
    cleared.destroyedAllChocolates = true;

    EXPECT_EQ(goal.ToString(), "Destroy all chocolate");
    EXPECT_TRUE(goal.IsMandatory());
    // The state says that all chocolate is gone, but the goal is not complete until its own flag
    // is set.
    EXPECT_FALSE(goal.IsComplete(cleared));
    goal.completed = true;
    // An empty state is enough here, which shows that the tallies play no part.
    EXPECT_TRUE(goal.IsComplete(GameState()));
}

} // namespace
} // namespace Tessel::Game::Common
