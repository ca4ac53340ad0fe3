#include "game/common/game_board.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

const std::vector<CandyColor> COLORS{CandyColor::Orange, CandyColor::Purple, CandyColor::Yellow};

class HintsTest : public Testing::PlayFixture {
protected:
    std::string LastTrigger(int x, int y) {
        return Board().GetTile(x, y)->GetNode().Find<Core::Animator>()->LastTrigger();
    }
};

TEST_F(HintsTest, ThreeSecondsAfterPlayStartsTheOneUsableSwapIsShown) {
    // Only swapping (2, 0) and (2, 1) makes a line: the red row.
    GameBoard& board = Play({"R R B G", "B G R O", "G B O B"}, COLORS);
    ASSERT_EQ(board.PossibleSwaps().size(), 1u);
    RunFor(GameBoard::TimeBetweenRandomMatchSuggestions - 0.1);
    EXPECT_TRUE(board.GetSuggestedMatch().empty());
    RunFor(0.2);
    ASSERT_EQ(board.GetSuggestedMatch().size(), 3u);
    EXPECT_EQ(board.GetSuggestedMatch()[0], board.GetTile(2, 1))
        << "the red, tried in the blue's cell";
    EXPECT_EQ(LastTrigger(0, 0), "SuggestedMatch");
    EXPECT_EQ(LastTrigger(1, 0), "SuggestedMatch");
    EXPECT_EQ(rig.RegenPopupsOpened(), 0);
}

TEST_F(HintsTest, ASwapOnIceIsNoWayOutButAColourBombOnABareCellIs) {
    // The only line-making swap takes the iced red; the colour bomb beside a candy is the hint.
    GameBoard& board = Play({"R R B/I G", "B G R O", "G CB O B"}, COLORS);
    ASSERT_FALSE(board.PossibleSwaps().empty());
    RunFor(GameBoard::TimeBetweenRandomMatchSuggestions + 0.1);
    ASSERT_EQ(board.GetSuggestedMatch().size(), 2u);
    EXPECT_EQ(board.GetSuggestedMatch()[0], board.GetTile(1, 2));
    EXPECT_EQ(board.GetSuggestedMatch()[1], board.GetTile(0, 2)) << "left is tried first";
    EXPECT_EQ(rig.RegenPopupsOpened(), 0);
}

TEST_F(HintsTest, ABoardWithoutMovesSaysSoAndReplacesItsPlainCandiesTwoSecondsLater) {
    // No swap makes a line, and the colour bomb stands on honey.
    const std::vector<std::string> rows{"R B G R-", "B G R B", "G R CB/H G"};
    GameBoard& board = Play(rows, COLORS);
    ASSERT_TRUE(board.PossibleSwaps().empty());
    RunFor(GameBoard::TimeBetweenRandomMatchSuggestions + 0.1);
    EXPECT_EQ(rig.RegenPopupsOpened(), 1);
    EXPECT_EQ(Row(0), "R B G R-");
    RunFor(GameBoard::REGENERATION_DELAY);
    // Every plain candy is drawn again from the level's colours; the special pieces stay.
    EXPECT_EQ(Cell(3, 0), "R-");
    EXPECT_EQ(Cell(2, 2), "CB");
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::string code = Cell(x, y);
            if (code.size() == 1) {
                EXPECT_NE(code.find_first_of("OPY"), std::string::npos) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(board.PossibleSwaps(), board.DetectPossibleSwaps());
    EXPECT_TRUE(board.IsHintRunning()) << "the hint checks again 3 s later";
}

} // namespace
} // namespace Tessel::Game::Common
