/*
 * Plays small boards through the test rig and checks how a move or time limit runs down, is
 * extended and is turned into special pieces. A test builds a level from rows of cell codes, sets
 * it on the rig, triggers one behaviour on the board and moves simulated time on with RunFor. It
 * then reads the board's counter, the text on the display and the rig's popup and sound counts.
 */
#include "core/number_text.h"
#include "game/common/game_board.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Testing {
namespace {

using namespace Game::Common;

// A board of plain candies with no line: a cascade never starts by itself.
const std::vector<std::string> CALM_ROWS{
    "B G O P",
    "G O P B",
    "O P B G",
    "P B G O",
};

class LevelLimitsTest : public PlayFixture {
protected:
    // Does not start play: a test calls StartGame or Continue itself, so a time limit still stands
    // at its full value when this returns.
    GameBoard& PlayLimited(LimitType type, int limit,
                           const std::vector<std::string>& rows = CALM_ROWS) {
        Level level = LevelFromRows(rows, ALL_COLORS);
        level.limitType = type;
        level.limit = limit;
        rig.SetLevel(level, 7);
        return rig.Board();
    }
    std::string Shown() { return rig.Display().limitText; }
    // Leaves the board with its last move or second spent.
    static void SpendLimit(GameBoard& board) {
        // Works on a copy of the progress and changes just the limit, so the rest goes back as it
        // was.
        BoardProgress spent = board.GetProgress();
        spent.currentLimit = 0;
        board.RestoreProgress(spent);
    }
    int Specials() {
        int count = 0;
        for (const Tile* tile : Board().GetTiles()) {
            count += GameBoard::IsSpecialCandy(tile) ? 1 : 0;
        }
        return count;
    }
};

TEST(NumberTextTest, ShowsTwoDigitsAndMinutesWithSeconds) {
    EXPECT_EQ(Core::TwoDigits(7), "07");
    EXPECT_EQ(Core::TwoDigits(19), "19");
    // Two digits are a minimum width: a longer number is written whole.
    EXPECT_EQ(Core::TwoDigits(123), "123");
    EXPECT_EQ(Core::MinutesAndSeconds(90), "01:30");
    EXPECT_EQ(Core::MinutesAndSeconds(5), "00:05");
    EXPECT_EQ(Core::MinutesAndSeconds(3725), "02:05"); // whole hours are not shown
}

TEST_F(LevelLimitsTest, ATimeLimitCountsDownFromItsStartAndIsDecidedASecondAfterZero) {
    GameBoard& board = PlayLimited(LimitType::Time, 2);
    board.StartGame();
    EXPECT_EQ(Shown(), "00:01"); // the first second is taken as the countdown starts
    RunFor(1.0);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(rig.EndGameChecks(), 0);
    RunFor(1.0);
    EXPECT_EQ(rig.EndGameChecks(), 1);
    RunFor(5.0);
    // Five more seconds bring no second check: the countdown ends once it has reported.
    EXPECT_EQ(rig.EndGameChecks(), 1);
}

TEST_F(LevelLimitsTest, APausedCountdownHoldsItsSeconds) {
    GameBoard& board = PlayLimited(LimitType::Time, 90);
    board.StartGame();
    RunFor(1.0);
    EXPECT_EQ(Shown(), "01:28");
    board.SetSequencesPaused(true);
    RunFor(10.0);
    // 90 less the second taken at the start and the one that ran is 88; the ten paused seconds
    // take nothing.
    EXPECT_EQ(board.GetCurrentLimit(), 88);
    board.SetSequencesPaused(false);
    RunFor(1.0);
    EXPECT_EQ(board.GetCurrentLimit(), 87);
}

TEST_F(LevelLimitsTest, AContinuationGrantsTheConfiguredExtraMovesOrSeconds) {
    // Each level starts with its limit; the continuation comes once it is spent.
    GameBoard& moves = PlayLimited(LimitType::Moves, 1);
    SpendLimit(moves);
    moves.Continue();
    // Moves are granted in full, unlike seconds, since nothing is spent until a move is made.
    EXPECT_EQ(moves.GetCurrentLimit(), moves.GetGameConfig().numExtraMoves);
    EXPECT_EQ(Shown(), std::to_string(moves.GetGameConfig().numExtraMoves));

    GameBoard& time = PlayLimited(LimitType::Time, 1);
    SpendLimit(time);
    time.Continue();
    // The countdown starts again at once and takes its first second.
    EXPECT_EQ(time.GetCurrentLimit(), time.GetGameConfig().numExtraTime - 1);
    EXPECT_EQ(Shown(), Core::MinutesAndSeconds(time.GetGameConfig().numExtraTime - 1));
}

TEST_F(LevelLimitsTest, TheBonusConvertsTheMovesLeftOneByOneThenExplodesEverySpecialPiece) {
    Level level = LevelFromRows({"B G O P", "G O P B", "O P B G", "P B G R-"}, ALL_COLORS);
    level.limit = 3;
    level.awardSpecialCandies = true;
    rig.SetLevel(level, 11);
    GameBoard& board = rig.Board();
    board.AwardSpecialCandies();
    EXPECT_TRUE(board.CurrentlyAwarding());

    RunFor(1.0);
    EXPECT_EQ(rig.AwardPopupsOpened(), 1);
    RunFor(1.5); // the first conversion happens now
    EXPECT_EQ(board.GetCurrentLimit(), 2);
    // The special red already on the board plus the first converted candy.
    EXPECT_EQ(Specials(), 2);
    RunFor(0.3);
    EXPECT_EQ(Shown(), "1");
    RunFor(0.3);
    EXPECT_EQ(Shown(), "0");
    // One sound for each of the three moves, the last two 0.3 s apart.
    EXPECT_EQ(Sounds("BoosterAward"), 3);
    EXPECT_EQ(rig.WinPopupsOpened(), 0);

    // Leaves time for the explosions and what they set off; the win popup waits for them.
    RunFor(30.0);
    EXPECT_EQ(Specials(), 0);
    EXPECT_EQ(rig.WinPopupsOpened(), 1);
    EXPECT_GT(board.GetLocalGameState().score, 0);
}

TEST_F(LevelLimitsTest, TheBonusKeepsTheMovesLeftWhenNoNormalCandyIsLeftToConvert) {
    Level level = LevelFromRows({"UB UB UB", "UB UB UB", "UB UB UB"}, ALL_COLORS);
    level.limit = 2;
    level.awardSpecialCandies = true;
    rig.SetLevel(level, 3);
    GameBoard& board = rig.Board();
    board.AwardSpecialCandies();
    RunFor(5.0);
    // With nothing to convert, the bonus goes straight on to the win popup and spends no move.
    EXPECT_EQ(board.GetCurrentLimit(), 2);
    EXPECT_EQ(Sounds("BoosterAward"), 0);
    EXPECT_EQ(rig.WinPopupsOpened(), 1);
}

} // namespace
} // namespace Tessel::Testing
