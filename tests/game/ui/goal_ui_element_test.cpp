/*
 * Drives a goal entry from its template to its final tick or cross and reads back what the player
 * would see and hear. A test takes an entry from the fixture, fills it with a goal and hands it
 * tallies, each of which brings the missing amount, the animation triggers and the sounds up to
 * date. The entry holds a plain pointer to its goal, so the goal has to outlive the entry's use,
 * and two entries may share one goal. Clones are tested both before and after waking, because
 * waking is also the step that hides the tick and the cross.
 */
#include "core/enum_traits.h"
#include "core/graphic.h"
#include "core/resources.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_state.h"
#include "game/ui/display_rig.h"
#include "game/ui/goal_ui_element.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::UI {
namespace {

using Common::CandyColor;
using Common::CollectableType;
using Common::ElementType;
using Common::GameState;
using Common::SpecialBlockType;
using namespace Testing;

bool Shown(const Core::Node* part) {
    return part->IsLive();
}

bool Shown(const Core::Graphic* part) {
    return Shown(&part->GetNode());
}

// The graphic's node must carry an animator: the result of the search is dereferenced without a
// check.
const Core::Animator& AnimatorOf(const Core::Graphic* part) {
    return *part->GetNode().Find<Core::Animator>();
}

// Resets the state before filling it, so the counts a test sees are only those its own function
// adds. The state is returned by value, and a test can go on changing it between two updates.
GameState Tally(const std::function<void(GameState&)>& fill) {
    GameState state;
    state.Reset();
    fill(state);
    return state;
}

// Entries made in one test hang under the same canvas and share the rig's list of played sounds. A
// sound count therefore covers all entries of the test, which the chocolate test relies on.
class GoalUiElementTest : public ::testing::Test {
protected:
    // The node joins the canvas first and is told of its creation afterwards. A test that clones
    // an entry adds the clone by hand and must send this notice itself if it wants a woken copy.
    GoalUiElement& NewEntry(const Core::SpriteCatalogue& catalogue) {
        Core::Node& node = rig.canvas.AddChild(GoalUiElement::BuildTemplate(rig.engine, catalogue));
        Core::NotifyCreated(node);
        return *node.Find<GoalUiElement>();
    }
    GoalUiElement& NewEntry() { return NewEntry(sprites); }

    DisplayRig rig;
    // A few pictures exist; the green candy's does not.
    const Core::SpriteCatalogue sprites{{{"Game/RedCandy", 100, 100},
                                         {"Game/Ice", 100, 100},
                                         {"Game/IceUI", 120, 80},
                                         {"Game/Honey", 100, 100},
                                         {"Game/Marshmallow", 100, 100},
                                         {"Game/Cherry", 100, 100},
                                         {"Game/Chocolate", 100, 100}}};
};

TEST_F(GoalUiElementTest, ANewEntryHidesItsTickAndCrossAndShowsItsAmount) {
    GoalUiElement& entry = NewEntry();
    // Both marks are switched on before cloning, so the clone starts with them shown and only its
    // waking can account for their being hidden below.
    entry.tickImage->GetNode().SetLive(true);
    entry.crossImage->GetNode().SetLive(true);
    Core::Node& copy = rig.canvas.AddChild(entry.GetNode().Clone());
    Core::NotifyCreated(copy);
    const GoalUiElement& element = *copy.Find<GoalUiElement>();
    EXPECT_FALSE(Shown(element.tickImage));
    EXPECT_FALSE(Shown(element.crossImage));
    EXPECT_TRUE(Shown(element.amountText));
    EXPECT_FALSE(element.IsCompleted());
}

// Each case gets a fresh entry, so a picture or text left by the previous goal cannot make the
// next case pass.
TEST_F(GoalUiElementTest, EachKindOfGoalShowsItsPictureAndTheAmountToCollect) {
    struct Case {
        std::unique_ptr<Common::Goal> goal;
        std::string picture; // "" where the template's own sprite stays
        float width;         // world units
        // A goal without a number, such as the chocolate or the score goal, leaves this at 0.
        int target;
        std::string text;
    };
    // Widths follow from the fixture's catalogue at 100 pixels a unit: the ice goal takes
    // Game/IceUI, 120 pixels wide, and shows 1.2, although a plain Game/Ice of width 1.0 is there
    // too. A goal whose picture is not found still gets its target and its text, as the green
    // reward does with 10. The score goal gets neither.
    Case cases[] = {
        {CandyGoal(CandyColor::Red, 20), "Game/RedCandy", 1.0f, 20, "20"},
        {ElementGoal(ElementType::Ice, 12), "Game/IceUI", 1.2f, 12, "12"},
        {ElementGoal(ElementType::Honey, 8), "Game/Honey", 1.0f, 8, "8"},
        {BlockGoal(SpecialBlockType::Marshmallow, 5), "Game/Marshmallow", 1.0f, 5, "5"},
        {CollectableGoal(CollectableType::Cherry, 3), "Game/Cherry", 1.0f, 3, "3"},
        {ChocolateGoal(), "Game/Chocolate", 1.0f, 0, "All"},
        {RewardGoal(CandyColor::Green, 10), "", 0.0f, 10, "10"}, // no picture of it exists
        {ScoreGoal(1000), "", 0.0f, 0, ""},                      // not a goal to collect
    };
    for (Case& testCase : cases) {
        GoalUiElement& entry = NewEntry();
        entry.Fill(testCase.goal.get());
        // The goal's own description goes into each message, since the loop would otherwise not
        // tell which case failed.
        const std::string goal = testCase.goal->ToString();
        EXPECT_EQ(entry.currentGoal, testCase.goal.get()) << goal;
        EXPECT_EQ(entry.image->GetSprite().name, testCase.picture) << goal;
        EXPECT_FLOAT_EQ(entry.image->GetSprite().width, testCase.width) << goal;
        EXPECT_EQ(entry.targetAmount, testCase.target) << goal;
        EXPECT_EQ(entry.amountText->GetText(), testCase.text) << goal;
    }
}

TEST_F(GoalUiElementTest, EveryGoalPictureIsInTheGamesCatalogue) {
    // Unlike the other tests, this one loads the catalogue from the assets directory, so it fails
    // when a goal's picture is missing there.
    const Core::SpriteCatalogue catalogue =
        Core::LoadSpriteCatalogue(Core::Resources(TESSEL_TEST_ASSETS_DIR));
    std::vector<std::unique_ptr<Common::Goal>> goals;
    goals.push_back(ChocolateGoal());
    // Walking the listed members of each enumeration means that a newly listed candy, element,
    // block or collectable is covered without a change here. The amount of 1 is arbitrary, as only
    // the picture is looked at.
    for (const auto& member : Core::EnumTraits<CandyColor>::members) {
        goals.push_back(CandyGoal(member.value, 1));
        goals.push_back(RewardGoal(member.value, 1));
    }
    for (const auto& member : Core::EnumTraits<ElementType>::members) {
        // None is the one member left out, so it needs no picture in the catalogue.
        if (member.value != ElementType::None) {
            goals.push_back(ElementGoal(member.value, 1));
        }
    }
    for (const auto& member : Core::EnumTraits<SpecialBlockType>::members) {
        goals.push_back(BlockGoal(member.value, 1));
    }
    for (const auto& member : Core::EnumTraits<CollectableType>::members) {
        goals.push_back(CollectableGoal(member.value, 1));
    }
    for (const auto& goal : goals) {
        GoalUiElement& entry = NewEntry(catalogue);
        entry.Fill(goal.get());
        // A width of 0 is what an entry has when its picture was not found, as the green reward
        // shows in the test above.
        EXPECT_GT(entry.image->GetSprite().width, 0.0f) << goal->ToString();
    }
}

TEST_F(GoalUiElementTest, ACollectGoalShowsWhatIsMissingUntilItIsMetAndThenOnlyItsTick) {
    const auto goal = CandyGoal(CandyColor::Red, 20);
    GoalUiElement& entry = NewEntry();
    entry.Fill(goal.get());

    // Of the 20 red candies 7 are collected, which leaves 13 to show. The 30 blue ones would be
    // more than enough if the entry counted every colour.
    GameState state = Tally([](GameState& s) {
        s.AddCandy(CandyColor::Red, 7);
        s.AddCandy(CandyColor::Blue, 30);
    });
    entry.UpdateGoal(state);
    EXPECT_EQ(entry.amountText->GetText(), "13");
    EXPECT_EQ(AnimatorOf(entry.amountText).LastTrigger(), "GoalAchieved");
    EXPECT_FALSE(entry.IsCompleted());
    EXPECT_FALSE(Shown(entry.tickImage));
    EXPECT_TRUE(rig.sounds.played.empty());

    entry.UpdateGoal(state); // nothing new
    // The amount has not changed since the last update, so the text must not animate again.
    // Without that check it would pop on every update, whatever the move had collected.
    EXPECT_EQ(AnimatorOf(entry.amountText).TriggerCount(), 1);

    // The tally reaches 7 + 15 = 22, two more than asked for, and the entry's current amount stops
    // at the target of 20.
    state.AddCandy(CandyColor::Red, 15); // 22 of 20
    entry.UpdateGoal(state);
    EXPECT_TRUE(entry.IsCompleted());
    EXPECT_EQ(entry.currentAmount, 20);
    EXPECT_TRUE(Shown(entry.tickImage));
    EXPECT_FALSE(Shown(entry.amountText));
    EXPECT_FALSE(Shown(entry.amountObject));
    // Still the one trigger from the first update: on completion the amount is hidden, and the
    // picture and the tick animate in its place.
    EXPECT_EQ(AnimatorOf(entry.amountText).TriggerCount(), 1);
    EXPECT_EQ(AnimatorOf(entry.image).LastTrigger(), "GoalAchieved");
    EXPECT_EQ(AnimatorOf(entry.tickImage).LastTrigger(), "GoalAchieved");
    EXPECT_EQ(rig.sounds.played, (std::vector<std::string>{"ReachedGoal"}));

    // A met goal stays met when the tally drops again, as after a theft.
    state.SubtractCandy(CandyColor::Red, 10);
    entry.UpdateGoal(state);
    // The tally is now 22 - 10 = 12, yet the entry neither follows it down nor plays the sound a
    // second time.
    EXPECT_EQ(entry.currentAmount, 20);
    EXPECT_TRUE(Shown(entry.tickImage));
    EXPECT_EQ(rig.sounds.Count("ReachedGoal"), 1);
}

TEST_F(GoalUiElementTest, EachKindOfGoalCountsItsOwnPartOfTheTally) {
    struct Case {
        std::unique_ptr<Common::Goal> goal;
        std::function<void(GameState&)> tally;
        std::string missing;
    };
    // Each tally also adds something the goal must ignore, except in the reward case, where some
    // candies are used up again. Ice has 2 of 5 and misses 3, with the honey left out. The reward
    // has 8 - 3 = 5 of 10 and misses 5. Counting the wrong kind, or the candies already used,
    // would change the text.
    Case cases[] = {
        {ElementGoal(ElementType::Ice, 5),
         [](GameState& s) {
             s.AddElement(ElementType::Ice);
             s.AddElement(ElementType::Ice);
             s.AddElement(ElementType::Honey);
         },
         "3"},
        {BlockGoal(SpecialBlockType::Marshmallow, 4),
         [](GameState& s) {
             s.AddSpecialBlock(SpecialBlockType::Marshmallow);
             s.AddSpecialBlock(SpecialBlockType::Chocolate);
         },
         "3"},
        {CollectableGoal(CollectableType::Cherry, 2),
         [](GameState& s) {
             s.AddCollectable(CollectableType::Cherry);
             s.AddCollectable(CollectableType::Watermelon);
         },
         "1"},
        // Candies spent on the reward's booster no longer count.
        {RewardGoal(CandyColor::Green, 10),
         [](GameState& s) {
             s.AddCandy(CandyColor::Green, 8);
             s.UseCandies(CandyColor::Green, 3);
         },
         "5"},
    };
    for (Case& testCase : cases) {
        GoalUiElement& entry = NewEntry();
        entry.Fill(testCase.goal.get());
        // The entry gets a temporary state that is gone after this statement, so the text is read
        // from what the entry itself keeps.
        entry.UpdateGoal(Tally(testCase.tally));
        EXPECT_EQ(entry.amountText->GetText(), testCase.missing) << testCase.goal->ToString();
    }
}

// Two entries are filled with the same goal object, as for two players of one level, to see what
// is kept on the goal and what on the entry.
TEST_F(GoalUiElementTest, TheChocolateGoalShowsAllUntilTheChocolateIsGoneThenItsTickOnce) {
    const auto goal = ChocolateGoal();
    GoalUiElement& local = NewEntry();
    GoalUiElement& opponent = NewEntry();
    local.Fill(goal.get());
    opponent.Fill(goal.get());

    // An untouched tally has the chocolate flag unset, so the update must leave the entry as it
    // was filled.
    GameState state = Tally([](GameState&) {});
    local.UpdateGoal(state);
    EXPECT_EQ(local.amountText->GetText(), "All");
    EXPECT_TRUE(Shown(local.amountText));
    EXPECT_FALSE(local.IsCompleted());

    state.destroyedAllChocolates = true;
    local.UpdateGoal(state);
    EXPECT_TRUE(local.IsCompleted());
    EXPECT_TRUE(Shown(local.tickImage));
    EXPECT_FALSE(Shown(local.amountText));
    // Meeting this goal is recorded on the goal object itself, not just on the entry that noticed
    // it. The cast is needed because the flag belongs to the derived type.
    EXPECT_TRUE(static_cast<const Common::DestroyAllChocolateGoal&>(*goal).completed);
    // Even a fresh tally, in which no chocolate has been destroyed, now finds the goal complete. A
    // goal object used again for another game would therefore start out met.
    EXPECT_TRUE(goal->IsComplete(Tally([](GameState&) {})));

    // The level's goal is met once, whichever entry showed it.
    opponent.UpdateGoal(state);
    local.UpdateGoal(state);
    // Three updates have seen the chocolate gone, two through one entry and one through the other,
    // and only the first of them may play the sound.
    EXPECT_EQ(rig.sounds.Count("ReachedGoal"), 1);
}

TEST_F(GoalUiElementTest, AnUnmetGoalShowsItsCrossInPlaceOfTheAmount) {
    const auto goal = CandyGoal(CandyColor::Red, 20);
    GoalUiElement& entry = NewEntry();
    entry.Fill(goal.get());
    // Passing false is not a request to do nothing: it marks the goal as failed and swaps the
    // amount for the cross. No tally is needed first.
    entry.SetCompletedTick(false);
    EXPECT_FALSE(entry.IsCompleted());
    EXPECT_TRUE(Shown(entry.crossImage));
    EXPECT_FALSE(Shown(entry.tickImage));
    EXPECT_FALSE(Shown(entry.amountText));
    EXPECT_FALSE(Shown(entry.amountObject));
}

TEST_F(GoalUiElementTest, ACopyShowsTheSameGoalOnItsOwnParts) {
    const auto goal = CandyGoal(CandyColor::Red, 20);
    GoalUiElement& original = NewEntry();
    original.Fill(goal.get());
    original.UpdateGoal(Tally([](GameState& s) { s.AddCandy(CandyColor::Red, 7); }));

    Core::Node& copyNode = rig.canvas.AddChild(original.GetNode().Clone());
    // The clone is deliberately not woken here, so what it shows comes from the copied state and
    // from the call below.
    GoalUiElement& copy = *copyNode.Find<GoalUiElement>();
    copy.SetCompletedTick(original.IsCompleted());

    EXPECT_EQ(copy.currentGoal, goal.get());
    EXPECT_EQ(copy.targetAmount, 20);
    EXPECT_EQ(copy.currentAmount, 7);
    // The clone's references must point into its own subtree. If they still led to the original's
    // parts, marking the copy would put the cross on the original.
    EXPECT_NE(copy.crossImage, original.crossImage);
    EXPECT_TRUE(Shown(copy.crossImage));
    EXPECT_FALSE(Shown(copy.amountText));
    // The text, 20 - 7 = 13, came over with the clone and stays in place although it is now
    // hidden.
    EXPECT_EQ(copy.amountText->GetText(), "13");
    EXPECT_FALSE(Shown(original.crossImage));
    EXPECT_TRUE(Shown(original.amountText));
}

TEST_F(GoalUiElementTest, ACopyToldItsTickBeforeItIsWokenKeepsIt) {
    const auto goal = CandyGoal(CandyColor::Red, 2);
    GoalUiElement& original = NewEntry();
    original.Fill(goal.get());
    original.UpdateGoal(Tally([](GameState& s) { s.AddCandy(CandyColor::Red, 2); }));
    ASSERT_TRUE(original.IsCompleted());

    // As an end pop-up does: copied and ticked in its set-up, woken when it starts.
    Core::Node& copyNode = rig.canvas.AddChild(original.GetNode().Clone());
    GoalUiElement& copy = *copyNode.Find<GoalUiElement>();
    copy.SetCompletedTick(original.IsCompleted());
    // Waking normally hides the tick and the cross, as the first test shows. Here the tick was set
    // before the waking, which must not undo it.
    Core::NotifyReady(copyNode);

    EXPECT_TRUE(copy.IsCompleted());
    EXPECT_TRUE(Shown(copy.tickImage));
    // One trigger on each side: waking does not animate the copy's picture again, and ticking the
    // copy does not reach the original's animator.
    EXPECT_EQ(AnimatorOf(copy.image).TriggerCount(), 1);
    EXPECT_EQ(AnimatorOf(original.image).TriggerCount(), 1);
}

} // namespace
} // namespace Tessel::Game::UI
