#include "backends/headless/memory_key_value_store.h"
#include "backends/sqlite/sqlite_key_value_store.h"
#include "support/temporary_directory.h"
#include "support/tool_process.h"
#include "tools/player_script.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace Tessel::Platform::Sqlite {
namespace {

using Testing::PlayerScript;

// Every state the script passes through, from the empty store before its first step.
std::vector<PlayerScript::State> ScriptStates() {
    Headless::MemoryKeyValueStore store;
    PlayerScript script(store);
    std::vector<PlayerScript::State> states{PlayerScript::Read(store)};
    for (int step = 0; step < PlayerScript::STEPS; ++step) {
        EXPECT_TRUE(script.Play(step));
        states.push_back(PlayerScript::Read(store));
    }
    return states;
}

TEST(PlayerDataKillTest, APlayerKilledAtAnyMomentLeavesTheStateOfOneStepNeverAMix) {
    const std::vector<PlayerScript::State> states = ScriptStates();
    // Neighbouring states differ, so a store that matches one of them tells which.
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_NE(states[i], states[i - 1]) << "step " << i - 1 << " changes nothing";
    }
    std::mt19937 random(20270103);
    constexpr int KILLS = 24;
    int interruptedMidStep = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        Testing::TemporaryDirectory folder;
        const std::filesystem::path file = folder.Path() / "player.db";
        Testing::ToolProcess player("tessel_player", {file.string()});
        ASSERT_TRUE(player.Started());
        // A random moment: after a random number of stored steps, then a random few
        // microseconds into the next ones.
        const int killAfter = static_cast<int>(random() % (PlayerScript::STEPS / 2));
        const auto pause = std::chrono::microseconds(random() % 3000);
        int acknowledged = -1;
        bool killed = false;
        while (const std::optional<int> step = player.NextNumber()) {
            ASSERT_EQ(*step, acknowledged + 1);
            acknowledged = *step;
            if (!killed && acknowledged >= killAfter) {
                std::this_thread::sleep_for(pause);
                player.Kill();
                killed = true;
            }
        }
        const int status = player.Reap();
        ASSERT_TRUE(killed) << "the player stopped by itself after step " << acknowledged;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto opened = SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(opened) << opened.error;
        ASSERT_FALSE(opened.movedAside) << "kill " << kill << ": the store did not open as it was";
        // Every printed step was stored; the one in flight is all there or not at all.
        const PlayerScript::State found = PlayerScript::Read(*opened.store);
        const auto last = static_cast<std::size_t>(acknowledged + 1);
        const bool atLast = found == states[last];
        const bool atNext = last + 1 < states.size() && found == states[last + 1];
        ASSERT_TRUE(atLast || atNext)
            << "kill " << kill << " after step " << acknowledged
            << ": the store holds neither that step's state nor the next one's";
        interruptedMidStep += atNext ? 1 : 0;
    }
    // Not a requirement on the store, only a note of how often the kill fell inside a commit.
    RecordProperty("killsAfterAStoredStepNotYetPrinted", interruptedMidStep);
}

} // namespace
} // namespace Tessel::Platform::Sqlite
