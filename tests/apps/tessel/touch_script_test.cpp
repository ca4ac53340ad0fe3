/*
 * Checks how touch scripts are read and how their actions are handed out over time. The parsing
 * tests pass text through an in-memory stream and look at either the ordered actions or the error.
 * The timing tests then feed parsed actions to a TouchScript and call NextDue with times they
 * choose themselves, so no real clock or window takes part. The order of those calls matters: each
 * action handed out is gone, and a wait that is met late moves everything after it.
 */
#include "touch_script.h"

#include <gtest/gtest.h>
#include <sstream>

namespace Tessel::Desktop {
namespace {

ParsedScript Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseTouchScript(in);
}

// The text is out of order on purpose. The two actions at 2.5 must come out as screenshot, then
// board, as written, so the sort by time has to be stable.
TEST(TouchScriptTest, ReadsEveryActionAndOrdersThemByTimeKeepingTheFileOrderOfTies) {
    const ParsedScript parsed = Parse("# a move, then a picture\n"
                                      "\n"
                                      "2.5 screenshot after.png\n"
                                      "1 drag 11 2\n"
                                      "2.5 board\n"
                                      "0.25 down 10 20.5\n"
                                      "0.3 move 12 20\n"
                                      "0.4 up 12 20\n"
                                      "2.75 size 600 900\n"
                                      "3 quit\n");
    ASSERT_EQ(parsed.error, "");
    using Kind = ScriptAction::Kind;
    const std::vector<Kind> kinds{Kind::Down,       Kind::Move,  Kind::Up,     Kind::Drag,
                                  Kind::Screenshot, Kind::Board, Kind::Resize, Kind::Quit};
    // The loop indexes both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(parsed.actions.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(parsed.actions[i].kind, kinds[i]) << i;
    }
    // Exact comparison works because 0.25, 20.5, 600 and 900 have exact binary forms.
    EXPECT_EQ(parsed.actions[0].time, 0.25);
    EXPECT_EQ(parsed.actions[0].y, 20.5f);
    // The fields are shared between kinds: a drag fills from and to with cells, a screenshot puts
    // its path in file, and a size keeps its width in x and its height in y.
    EXPECT_EQ(parsed.actions[3].from, 11);
    EXPECT_EQ(parsed.actions[3].to, 2);
    EXPECT_EQ(parsed.actions[4].file, "after.png");
    EXPECT_EQ(parsed.actions[6].x, 600.0f);
    EXPECT_EQ(parsed.actions[6].y, 900.0f);
}

TEST(TouchScriptTest, AMalformedLineIsNamedByItsNumberAndNothingRuns) {
    constexpr std::string_view WAIT_USAGE =
        "wait takes what to wait for: T wait scene NAME, T wait popup NAME, T wait file PATH, "
        "T wait play, T wait turn, T wait connected";
    // The first case has a good line before the bad one, so it shows both that the number counts
    // lines from 1 and that actions already read are dropped.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"1 board\nsoon board\n", "line 2: a line starts with its time, seconds of 0 or more"},
        {"-1 board\n", "line 1: a line starts with its time, seconds of 0 or more"},
        {"1\n", "line 1: the time is followed by an action"},
        {"1 down 10\n", "line 1: down takes a window point: T down X Y"},
        {"1 drag 3 -4\n", "line 1: drag takes two cells: T drag A B"},
        {"1 screenshot\n", "line 1: screenshot takes a file: T screenshot FILE"},
        {"1 size 600\n",
         "line 1: size takes a window size of at least 100 x 100 points: T size W H"},
        {"1 quit now\n", "line 1: quit takes nothing after it"},
        {"1 type\n", "line 1: type takes the text to type: T type TEXT"},
        {"1 key tab\n", "line 1: key takes the key to press: T key enter, T key erase"},
        {"1 jump\n", "line 1: unknown action jump (the actions are down, move, up, drag, type, "
                     "key, size, screenshot, board, quit and wait)"},
        {"1 wait\n", "line 1: " + std::string(WAIT_USAGE)},
        {"1 wait scene\n", "line 1: " + std::string(WAIT_USAGE)},
        {"1 wait play now\n", "line 1: " + std::string(WAIT_USAGE)},
        {"1 wait file\n", "line 1: " + std::string(WAIT_USAGE)},
        {"1 wait turn A\n", "line 1: " + std::string(WAIT_USAGE)},
    };
    for (const auto& [text, error] : cases) {
        const ParsedScript parsed = Parse(text);
        EXPECT_EQ(parsed.error, error) << text;
        EXPECT_TRUE(parsed.actions.empty()) << text;
    }
}

// Only the single space after the word type separates it from the text. "type  two  words "
// therefore gives " two  words ", with the second leading space and the trailing one kept.
TEST(TouchScriptTest, TypedTextKeepsItsSpacesAndTheKeysAreNamed) {
    const ParsedScript parsed = Parse("1 type  two  words \n2 key erase\n3 key enter\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.actions.size(), 3u);
    EXPECT_EQ(parsed.actions[0].kind, ScriptAction::Kind::Type);
    EXPECT_EQ(parsed.actions[0].file, " two  words ");
    EXPECT_EQ(parsed.actions[1].kind, ScriptAction::Kind::Erase);
    EXPECT_EQ(parsed.actions[2].kind, ScriptAction::Kind::Enter);
}

// A script that never waits: the condition is never asked.
const TouchScript::Condition NEVER_ASKED = [](const ScriptAction&) {
    // ADD_FAILURE records the failure without returning, which a callback with a result needs; the
    // false below then leaves a wait unmet.
    ADD_FAILURE() << "a script without waits asked for a condition";
    return false;
};

TEST(TouchScriptTest, HandsOutEachActionOnceWhenItsTimeHasCome) {
    TouchScript script(Parse("1 board\n1 quit\n2 board\n").actions);
    EXPECT_FALSE(script.NextDue(0.5, NEVER_ASKED));
    // Each call hands out at most one action, so the two due at 1 take two calls with the same
    // time.
    ASSERT_TRUE(script.NextDue(1.0, NEVER_ASKED));
    ASSERT_TRUE(script.NextDue(1.0, NEVER_ASKED));
    EXPECT_FALSE(script.NextDue(1.9, NEVER_ASKED));
    EXPECT_FALSE(script.IsFinished());
    EXPECT_TRUE(script.NextDue(5.0, NEVER_ASKED));
    EXPECT_TRUE(script.IsFinished());
    EXPECT_FALSE(script.NextDue(9.0, NEVER_ASKED));
}

TEST(TouchScriptTest, AWaitHoldsTheLaterActionsUntilItsConditionAndKeepsTheirSpacing) {
    const ParsedScript parsed =
        Parse("1 wait popup DailyBonusPopup\n1.5 screenshot home.png\n2 wait play\n"
              "2.25 board\n0.5 board\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.actions.size(), 5u);
    // The board at 0.5 is written last but sorts first, which puts the first wait at index 1.
    EXPECT_EQ(parsed.actions[1].waitFor, ScriptAction::Condition::Popup);
    EXPECT_EQ(parsed.actions[1].file, "DailyBonusPopup");
    EXPECT_EQ(parsed.actions[3].waitFor, ScriptAction::Condition::Play);
    const ParsedScript others = Parse("1 wait turn\n2 wait connected\n3 wait file /tmp/x.png\n");
    ASSERT_EQ(others.error, "");
    ASSERT_EQ(others.actions.size(), 3u);
    EXPECT_EQ(others.actions[0].waitFor, ScriptAction::Condition::Turn);
    EXPECT_EQ(others.actions[1].waitFor, ScriptAction::Condition::Connected);
    EXPECT_EQ(others.actions[2].waitFor, ScriptAction::Condition::File);
    EXPECT_EQ(others.actions[2].file, "/tmp/x.png");
    TouchScript script(parsed.actions);
    bool popupShown = false;
    bool playing = false;
    // The flags are captured by reference, so setting one below changes the answer at the next
    // NextDue.
    const TouchScript::Condition holds = [&](const ScriptAction& wait) {
        return wait.waitFor == ScriptAction::Condition::Popup ? popupShown : playing;
    };
    ASSERT_TRUE(script.NextDue(0.5, holds)); // before the wait, on time
    // The screenshot's own time of 1.5 is long past, but the unmet wait in front of it holds it
    // back.
    EXPECT_FALSE(script.NextDue(3.0, holds));
    popupShown = true;
    // The pop-up came at 4 s: the screenshot written half a second after the wait comes at 4.5.
    EXPECT_FALSE(script.NextDue(4.0, holds));
    EXPECT_FALSE(script.NextDue(4.4, holds));
    const std::optional<ScriptAction> screenshot = script.NextDue(4.5, holds);
    ASSERT_TRUE(screenshot);
    EXPECT_EQ(screenshot->kind, ScriptAction::Kind::Screenshot);
    EXPECT_DOUBLE_EQ(screenshot->time, 4.5);
    // The second wait is due at 5 s and holds at once: no time is added.
    playing = true;
    // The pop-up's wait was due at 1 and met at 4, so later times move by 3 s: the second wait to
    // 5, the last board from 2.25 to 5.25. A wait that is met is used up without being handed out,
    // hence nothing here.
    EXPECT_FALSE(script.NextDue(5.0, holds));
    EXPECT_FALSE(script.NextDue(5.2, holds));
    EXPECT_TRUE(script.NextDue(5.25, holds));
    EXPECT_TRUE(script.IsFinished());
}

TEST(TouchScriptTest, AWaitUnmetForItsDeadlineIsHandedOutToFailTheRun) {
    TouchScript script(Parse("1 wait scene HomeScene\n2 quit\n").actions);
    const TouchScript::Condition never = [](const ScriptAction&) { return false; };
    // The deadline runs from the time the wait falls due, here 1 s, and not from the start of the
    // script.
    EXPECT_FALSE(script.NextDue(1.0 + TouchScript::WAIT_DEADLINE - 0.1, never));
    const std::optional<ScriptAction> expired =
        script.NextDue(1.0 + TouchScript::WAIT_DEADLINE, never);
    ASSERT_TRUE(expired);
    // Only a wait that has expired is handed out, so receiving this kind tells the caller that the
    // condition never came; file still names what was missing.
    EXPECT_EQ(expired->kind, ScriptAction::Kind::Wait);
    EXPECT_EQ(expired->file, "HomeScene");
}

} // namespace
} // namespace Tessel::Desktop
