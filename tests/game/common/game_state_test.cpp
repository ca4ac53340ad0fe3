/*
 * Checks the tallies of a game state: Reset gives every map all its keys at zero, the Add and Use
 * methods raise the count of the key they are given, and SubtractCandy stops at zero. The counting
 * tests call Reset first, so keys they never touch can be compared with zero.
 */
#include "game/common/game_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

using ::testing::_;
using ::testing::Each;
using ::testing::Pair;
using ::testing::SizeIs;

TEST(GameState, ResetZeroesTheScoreAndGivesEveryMapEveryMemberAtZero) {
    GameState state;
    // Score, flag and each map are changed first, so that Reset has something to clear in all of
    // them.
    state.score = 40;
    state.destroyedAllChocolates = true;
    state.AddCandy(CandyColor::Red, 3);
    state.UseCandies(CandyColor::Red, 2);
    state.AddElement(ElementType::Ice);
    state.AddSpecialBlock(SpecialBlockType::Chocolate);
    state.AddCollectable(CollectableType::Cherry);

    state.Reset();

    EXPECT_EQ(state.score, 0);
    EXPECT_FALSE(state.destroyedAllChocolates);
    // Only Red was touched, so the other five colours must come from Reset. The sizes also give
    // the checks below their weight, since Each passes on an empty map.
    EXPECT_THAT(state.collectedCandies, SizeIs(6));
    EXPECT_THAT(state.candiesUsed, SizeIs(6));
    EXPECT_THAT(state.collectedElements, SizeIs(5));
    EXPECT_THAT(state.collectedSpecialBlocks, SizeIs(3));
    EXPECT_THAT(state.collectedCollectables, SizeIs(2));
    EXPECT_THAT(state.collectedCandies, Each(Pair(_, 0)));
    EXPECT_THAT(state.candiesUsed, Each(Pair(_, 0)));
    EXPECT_THAT(state.collectedElements, Each(Pair(_, 0)));
    EXPECT_THAT(state.collectedSpecialBlocks, Each(Pair(_, 0)));
    EXPECT_THAT(state.collectedCollectables, Each(Pair(_, 0)));
}

TEST(GameState, AddsToTheKeyItIsGiven) {
    GameState state;
    state.Reset();

    // Without an amount one candy is added, so Green reaches 1 + 4 = 5. Using two is counted in a
    // map of its own and does not lower the five.
    state.AddCandy(CandyColor::Green);
    state.AddCandy(CandyColor::Green, 4);
    state.UseCandies(CandyColor::Green, 2);
    state.AddElement(ElementType::Syrup2);
    state.AddElement(ElementType::Syrup2);

    EXPECT_EQ(state.collectedCandies[CandyColor::Green], 5);
    EXPECT_EQ(state.collectedCandies[CandyColor::Blue], 0);
    EXPECT_EQ(state.candiesUsed[CandyColor::Green], 2);
    EXPECT_EQ(state.collectedElements[ElementType::Syrup2], 2);
    EXPECT_EQ(state.collectedElements[ElementType::Syrup1], 0);
}

TEST(GameState, SubtractCandyNeverGoesBelowZero) {
    GameState state;
    state.Reset();
    state.AddCandy(CandyColor::Red, 3);
    state.AddCandy(CandyColor::Blue, 5);

    // 3 - 5 would be -2 and is held at 0, while 5 - 3 leaves the ordinary result 2.
    state.SubtractCandy(CandyColor::Red, 5);
    state.SubtractCandy(CandyColor::Blue, 3);

    EXPECT_EQ(state.collectedCandies[CandyColor::Red], 0);
    EXPECT_EQ(state.collectedCandies[CandyColor::Blue], 2);
}

} // namespace
} // namespace Tessel::Game::Common
