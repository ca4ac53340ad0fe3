#include "support/duel_soak.h"
#include "support/server_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Tessel::Testing {
namespace {

TEST(DuelSoakTest, RandomDuelsThroughTheServerStayInStepBesideAHostileClient) {
    constexpr int DUELS = 20;
    // The lab plays faster than real time, so it sends far more frames a second than a player.
    ServerProcess server{{"--room-frames-per-second", "2000"}};
    DuelSoakReport report;
    {
        HostileRoomClient hostile(server.Port(), 7);
        // The junk flows, and the service has dropped the hostile client once, before the
        // duels begin.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((hostile.FramesSent() < 100 || hostile.Connections() < 2) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(hostile.FramesSent(), 100);
        ASSERT_GE(hostile.Connections(), 2) << "the service drops a client that oversteps";
        report = RunDuelSoak(TESSEL_TEST_ASSETS_DIR, server.RoomsUrl(), DUELS, 20270103);
    }
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.duels, DUELS);
    // The commands did play: moves were made, boosters applied and B came back from drops.
    EXPECT_GT(report.results["move"] + report.results["combo"], 10);
    EXPECT_GT(report.results["applied"], 0);
    EXPECT_GT(report.rejoins, 0);
    EXPECT_GT(report.ends, 0);
    EXPECT_TRUE(server.Stop()) << "the server did not stop cleanly:\n" << server.Output();
}

} // namespace
} // namespace Tessel::Testing
