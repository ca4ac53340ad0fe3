/*
 * Plays offline levels through the level scene and checks what a win, a loss, a pause or praise
 * leaves in the store, the pop-ups, the raised events, the sounds and the analytics. A test builds
 * a session, starts it, drives it by replayed commands, by hand-run frames or by direct calls on
 * the scene, and then reads the results back from client A. The shared board has one swap that
 * makes a line, so the move limit and the score goal alone decide the outcome: a goal of 1 is won
 * by that swap, while a goal of 1,000,000 with a single move is lost. The store belongs to the
 * session's client, so values can be put there only once the session exists, and must be there
 * before the step that reads them.
 */
#include "core/alert_popup.h"
#include "core/graphic.h"
#include "core/popup.h"
#include "game/common/goal.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/level_goals_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "game/ui/game_ui.h"
#include "game/ui/unsaved_change_notice.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;
using Testing::ALL_COLORS;

// Swapping cells 1 and 5 (the green at (1,0) with the blue below it) lines up three blues in the
// top row; nothing else on the board makes a line.
const std::vector<std::string> ONE_LINE_ROWS{
    "B G B O",
    "P B O P",
    "O P Y O",
    "Y O P Y",
};

// Builds a level limited by moves whose single goal is a score. The star thresholds are set so
// that the line of three blues earns exactly two stars: its score passes 10 and 20 but stays far
// below 1,000,000.
Level MakeLevel(int id, int moves, int scoreGoal,
                const std::vector<std::string>& rows = ONE_LINE_ROWS) {
    Level level = Testing::LevelFromRows(rows, ALL_COLORS);
    level.id = id;
    level.limitType = LimitType::Moves;
    level.limit = moves;
    level.score1 = 10;
    level.score2 = 20;
    level.score3 = 1'000'000;
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = scoreGoal;
    level.goals.clear();
    level.goals.push_back(std::move(goal));
    return level;
}

// The client's open pop-up as a T. Null can mean no scene, no open pop-up or a pop-up of another
// type, so a null result alone does not prove that nothing is open.
template <class T>
T* Current(PlayClient& client) {
    Core::Popup* popup = client.Scene() ? client.Scene()->CurrentPopup() : nullptr;
    return popup ? dynamic_cast<T*>(popup) : nullptr;
}

class OfflinePlayTest : public ::testing::Test {
protected:
    // Makes the session before the replayer that is built on it. A failed start is a fatal failure
    // inside this helper, which ends the helper but not the test that called it.
    void Begin(Level level, int seed = 5) {
        session = PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, {std::move(level), seed});
        replayer.emplace(*session);
        ASSERT_TRUE(session->Start());
    }
    // Cells count row by row on the board of four columns, so 1 is (1,0) and 5 is (1,1). For a
    // swap that ends the level the answer comes after the pop-up that follows has opened, so tests
    // can look for it without running frames.
    std::string Swap(int from, int to) {
        return replayer->Run({ReplayCommand::Kind::Swap, from, to, 0.0}).result;
    }
    PlayClient& A() { return session->A(); }
    Platform::KeyValueStore& Store() { return A().Store(); }

    // Declared before the replayer, so that the replayer is destroyed first.
    std::unique_ptr<PlaySession> session;
    std::optional<Replayer> replayer;
};

// Start returns once play has begun, so the clock then shows how long the goals stayed up. Time
// moves by whole frames, hence the tolerance of one sixtieth of a second, with a little more for
// rounding.
TEST_F(OfflinePlayTest, PlayStartsWhenTheGoalsPopUpClosesAfterItsTime) {
    session = PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, {MakeLevel(1, 10, 50), 5});
    ASSERT_TRUE(session->Start());
    EXPECT_NEAR(A().GetEngine().NowSeconds(), 2.4, 1.0 / 60.0 + 1e-9);
    EXPECT_TRUE(A().Scene()->gameStarted);
    EXPECT_EQ(Current<Game::Popups::LevelGoalsPopup>(A()), nullptr);
    EXPECT_EQ(A().Scene()->level.id, 1);
}

struct WinCase {
    const char* name;
    int storedNext;    // "next_level" before the win
    int storedStars;   // stars stored before
    int storedBest;    // best score stored before
    int expectedNext;  // "next_level" after
    bool unlockedNext; // the manager's unlockedNextLevel after
    int expectedStars; // stars stored after (never lowered)
};

class WonLevelTest : public OfflinePlayTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WonLevelTest, StoresStarsBestScoreAndNextLevelAsTheWinEarnsThem) {
    const WinCase& c = GetParam();
    constexpr int LEVEL = 3;
    Begin(MakeLevel(LEVEL, 10, 1));
    // The stored values go in before the winning swap, because the win compares its results with
    // them.
    EXPECT_EQ(Store().SetInt(StoredKeys::NEXT_LEVEL, c.storedNext), Platform::StoreResult::Written);
    EXPECT_EQ(Store().SetInt(StoredKeys::LevelStarsKey(LEVEL), c.storedStars),
              Platform::StoreResult::Written);
    EXPECT_EQ(Store().SetInt(StoredKeys::LevelScoreKey(LEVEL), c.storedBest),
              Platform::StoreResult::Written);

    EXPECT_EQ(Swap(1, 5), "move");
    auto* win = Current<Game::Popups::WinPopup>(A());
    ASSERT_NE(win, nullptr);
    const int score = A().Board()->GetLocalGameState().score;
    // Two stars need a score of 20; below that the star counts expected of the cases would not
    // follow.
    ASSERT_GE(score, 20);
    EXPECT_EQ(Store().GetInt(StoredKeys::NEXT_LEVEL), c.expectedNext);
    EXPECT_EQ(PuzzleMatchManager::instance->unlockedNextLevel, c.unlockedNext);
    EXPECT_EQ(Store().GetInt(StoredKeys::LevelStarsKey(LEVEL)), c.expectedStars);
    // The better of the two scores stays: a stored 1,000,000 outlives this win, a stored 0 gives
    // way to it.
    EXPECT_EQ(Store().GetInt(StoredKeys::LevelScoreKey(LEVEL)), std::max(c.storedBest, score));
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{1}); // raised once
}

// All cases win level 3. With 3 stored as next, the win opens 4; with 5 stored, level 3 lies
// behind and 5 stays. The win earns two stars, which replace a stored 0 but not a stored 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, WonLevelTest,
    ::testing::Values(WinCase{"TheCurrentLevelOpensTheNext", 3, 0, 0, 4, true, 2},
                      WinCase{"AnEarlierLevelLeavesTheNextAlone", 5, 0, 1'000'000, 5, false, 2},
                      WinCase{"StoredStarsAreNeverLowered", 3, 3, 0, 4, true, 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(OfflinePlayTest, AWinThatCannotBeStoredOpensNothingNewAndSaysItWasNotKept) {
    constexpr int LEVEL = 3;
    Begin(MakeLevel(LEVEL, 10, 1));
    EXPECT_EQ(Store().SetInt(StoredKeys::NEXT_LEVEL, LEVEL), Platform::StoreResult::Written);
    // Set after the write above, which has to succeed for the level to count as the current one.
    A().Store().FailWritesTo(std::string(StoredKeys::NEXT_LEVEL));

    EXPECT_EQ(Swap(1, 5), "move");

    // The level opened next and the end of the level in play are one change: neither was made.
    EXPECT_EQ(Store().GetInt(StoredKeys::NEXT_LEVEL), LEVEL);
    EXPECT_TRUE(Store().HasKey(StoredKeys::LEVEL_IN_PLAY));
    EXPECT_FALSE(PuzzleMatchManager::instance->unlockedNextLevel);
    auto* alert = Current<Core::AlertPopup>(A());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->GetText(), Game::UI::UNSAVED_PROGRESS_TEXT);
}

TEST_F(OfflinePlayTest, ALostLevelOffersMoreMovesAndLeavingItTakesOneLife) {
    Begin(MakeLevel(1, 1, 1'000'000));
    const int lives = Store().GetInt(StoredKeys::NUM_LIVES);
    EXPECT_TRUE(Store().HasKey(StoredKeys::LEVEL_IN_PLAY));
    EXPECT_EQ(Swap(1, 5), "move");
    auto* offer = Current<Game::Popups::NoMovesOrTimePopup>(A());
    ASSERT_NE(offer, nullptr);
    // The loss by itself costs nothing; the life goes when the offer is left.
    EXPECT_EQ(Store().GetInt(StoredKeys::NUM_LIVES), lives);
    // A loss raises event 2 where a win raises 1. Comparing the whole list also shows that nothing
    // else was raised.
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{2});

    EXPECT_EQ(replayer->Run({ReplayCommand::Kind::Exit, 0, 0, 0.0}).result, "applied");
    EXPECT_NE(Current<Game::Popups::LosePopup>(A()), nullptr);
    EXPECT_EQ(Store().GetInt(StoredKeys::NUM_LIVES), lives - 1);
    EXPECT_FALSE(Store().HasKey(StoredKeys::LEVEL_IN_PLAY)); // settled with the life
}

TEST_F(OfflinePlayTest, TheOfferOpensItsDelayAfterTheLoss) {
    Begin(MakeLevel(1, 1, 1'000'000));
    // A plain drag, because the replayed swap would run on past the loss and the moment could not
    // be read.
    A().Drag(1, 5, [this] { session->Frame(); });
    // Returns the game time at which the condition first holds at a frame boundary. The condition
    // is tested before a frame is run, so one that already holds costs no time; 600 frames stop a
    // wait that would not end.
    auto frameUntil = [this](const std::function<bool()>& done) {
        for (int frame = 0; frame < 600 && !done(); ++frame) {
            session->Frame();
        }
        return A().GetEngine().NowSeconds();
    };
    const double lost = frameUntil([this] { return !A().Room().raisedEvents.empty(); });
    const double offered =
        frameUntil([this] { return Current<Game::Popups::NoMovesOrTimePopup>(A()) != nullptr; });
    EXPECT_NEAR(offered - lost, 0.75, 1.0 / 60.0 + 1e-9);
}

TEST_F(OfflinePlayTest, ContinuingGrantsTheExtraMovesForCoinsAndPlayGoesOn) {
    Begin(MakeLevel(1, 1, 1'000'000));
    Swap(1, 5);
    ASSERT_NE(Current<Game::Popups::NoMovesOrTimePopup>(A()), nullptr);
    EXPECT_EQ(replayer->Run({ReplayCommand::Kind::Continue, 0, 0, 0.0}).result, "applied");
    // The single move is spent, so the limit starts again from zero and equals the extra moves
    // exactly.
    EXPECT_EQ(A().Board()->GetCurrentLimit(), A().Board()->GetGameConfig().numExtraMoves);
    EXPECT_FALSE(A().Scene()->gameFinished);
    EXPECT_FALSE(A().Scene()->HasOpenPopup());
}

TEST_F(OfflinePlayTest, AWinWithMovesLeftAndTheBonusExplodesItsPiecesBeforeTheWinPopUp) {
    Level level = MakeLevel(1, 4, 1);
    level.awardSpecialCandies = true;
    Begin(std::move(level));
    const double before = A().GetEngine().NowSeconds();
    EXPECT_EQ(Swap(1, 5), "move");
    ASSERT_NE(Current<Game::Popups::WinPopup>(A()), nullptr);
    EXPECT_EQ(A().Board()->GetCurrentLimit(), 0);
    // Four moves less the winning one leave three, and each is spent on one award: three sounds,
    // and a limit of 0.
    EXPECT_EQ(A().Sounds().Count("BoosterAward"), 3);
    for (const Tile* tile : A().Board()->GetTiles()) {
        // A special piece still standing would mean that the scene went on to the win pop-up
        // before the explosions were over.
        EXPECT_FALSE(GameBoard::IsSpecialCandy(tile));
    }
    // 1 s, the pop-up's 1.5 s, three conversions 0.3 s apart and at least one explosion 0.7 s.
    EXPECT_GT(A().GetEngine().NowSeconds() - before, 1.0 + 1.5 + 0.9 + 0.7);
}

TEST_F(OfflinePlayTest, ThePauseButtonOpensTheSettingsOrClosesTheOpenPopUp) {
    Begin(MakeLevel(1, 10, 1'000'000));
    Game::Scenes::GameScene& scene = *A().Scene();
    scene.OnPauseButtonPressed();
    ASSERT_NE(scene.CurrentPopup(), nullptr);
    EXPECT_EQ(scene.CurrentPopup()->GetNode().name, "InGameSettingsPopup");
    // The same call now finds a pop-up open, so it closes that one instead of opening another.
    scene.OnPauseButtonPressed();
    // Gives the closing one second of game time in a single frame.
    session->Frame(1.0);
    EXPECT_FALSE(scene.HasOpenPopup());
}

TEST_F(OfflinePlayTest, PraiseShowsOnTheCanvasAndVibratesOnlyWhenVibrationIsOnAndPlayGoesOn) {
    for (const int vibration : {0, 1}) {
        // Ends the previous session first. Assigning the new one directly would build it while the
        // old one still lived, and PuzzleMatchManager has one static instance for both.
        session = nullptr;
        session = PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, {MakeLevel(1, 10, 1'000'000), 5});
        // Written before the start, so that the setting is in place when the scene begins.
        EXPECT_EQ(A().Store().SetInt(StoredKeys::VIBRATION_ENABLED, vibration),
                  Platform::StoreResult::Written);
        ASSERT_TRUE(session->Start());
        Game::Scenes::GameScene& scene = *A().Scene();
        scene.ShowComplimentText(ComplimentType::Super);
        EXPECT_EQ(A().Compliments(), std::vector<ComplimentType>{ComplimentType::Super});
        // The setting doubles as the expected count: 0 gives no vibration, 1 gives one.
        EXPECT_EQ(A().Device().VibrationCount(), vibration) << "vibration " << vibration;
        EXPECT_EQ(A().Sounds().Count("ComplimentText"), 1);

        scene.EndGame();
        scene.ShowComplimentText(ComplimentType::Yummy);
        EXPECT_EQ(A().Compliments().size(), 1u) << "no praise once the level has ended";
    }
}

TEST_F(OfflinePlayTest, AWonLevelIsReportedWithItsScoreAndMovesLeft) {
    Begin(MakeLevel(4, 10, 1));
    Swap(1, 5);
    const auto& events = A().Analytics().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().type, Platform::AnalyticsEventType::LevelStart);
    const Platform::AnalyticsEvent& complete = events.back();
    EXPECT_EQ(complete.type, Platform::AnalyticsEventType::LevelComplete);
    EXPECT_EQ(complete.name, "4");
    ASSERT_EQ(complete.parameters.size(), 2u);
    // Parameters are read by position, so their order is checked along with their values.
    EXPECT_EQ(complete.parameters[0].first, "score");
    EXPECT_EQ(complete.parameters[0].second,
              std::to_string(A().Board()->GetLocalGameState().score));
    // Ten moves less the one that won leave 9.
    EXPECT_EQ(complete.parameters[1], (std::pair<std::string, std::string>{"moves_left", "9"}));
}

} // namespace
} // namespace Tessel::Lab
