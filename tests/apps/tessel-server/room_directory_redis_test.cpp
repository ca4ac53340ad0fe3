// Two real tessel-server instances sharing a throwaway redis-server: rooms found across them,
// random joins that meet, duels whose players came through different instances, and one instance
// killed in the middle of duels.
#include "support/duel_soak.h"
#include "support/raw_room_socket.h"
#include "support/redis_process.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Tessel::Server {
namespace {

using Testing::RawRoomSocket;
using Testing::RedisProcess;
using Testing::ServerProcess;
using Json = nlohmann::json;

constexpr int ENTRY_LIFETIME_SECONDS = 2;

std::vector<std::string> InstanceArguments(const RedisProcess& redis) {
    return {"--redis", redis.Url(), "--redis-entry-lifetime",
            std::to_string(ENTRY_LIFETIME_SECONDS)};
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream stream(file);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The JSON snapshots a lab duel printed, one a line.
std::vector<Json> Snapshots(const std::string& out) {
    std::vector<Json> snapshots;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            snapshots.push_back(Json::parse(line, nullptr, false));
        }
    }
    return snapshots;
}

// Whether every snapshot is a duel's and says both clients hold the same board.
testing::AssertionResult AllInSync(const std::vector<Json>& snapshots) {
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const Json& snapshot = snapshots[i];
        if (!snapshot.is_object() || !snapshot.contains("inSync") || snapshot["inSync"] != true) {
            return testing::AssertionFailure() << "snapshot " << i << ": " << snapshot.dump();
        }
    }
    return testing::AssertionSuccess();
}

// A lab duel as a child process whose commands the test types while it runs.
class LabDuel {
public:
    LabDuel(const std::string& serviceA, const std::string& serviceB, const std::string& room) {
        std::vector<std::string> arguments{TESSEL_LAB_EXECUTABLE,
                                           "duel",
                                           "--server",
                                           serviceA,
                                           "--server-b",
                                           serviceB,
                                           "1337",
                                           "--seed",
                                           "5",
                                           "--format",
                                           "json"};
        if (!room.empty()) {
            arguments.insert(arguments.end(), {"--room", room});
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int input[2];
        if (::pipe(input) != 0) {
            throw std::runtime_error("cannot make a pipe for tessel-lab");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Out().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, Err().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned =
            posix_spawn(&process_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        input_ = input[1];
        if (spawned != 0) {
            throw std::runtime_error("cannot start tessel-lab");
        }
    }
    LabDuel(const LabDuel&) = delete;
    LabDuel& operator=(const LabDuel&) = delete;
    ~LabDuel() {
        EndInput();
        if (!exitCode_) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
        }
    }

    void Type(const std::string& commands) {
        const ssize_t written = ::write(input_, commands.data(), commands.size());
        (void)written;
    }
    void EndInput() {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }
    // Waits until the duel has printed `count` snapshots; false when it ended or gave up first.
    bool AwaitSnapshots(std::size_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Snapshots(ReadAll(Out())).size() < count) {
            if (std::chrono::steady_clock::now() > giveUp || HasEnded()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The exit code once the duel ends, or nothing when it runs on past the limit.
    std::optional<int> AwaitExit(std::chrono::seconds limit) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!HasEnded()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitCode_;
    }
    std::string Output() const { return ReadAll(Out()); }
    std::string Errors() const { return ReadAll(Err()); }

private:
    std::string Out() const { return (folder_.Path() / "out.json").string(); }
    std::string Err() const { return (folder_.Path() / "err.txt").string(); }
    bool HasEnded() {
        if (exitCode_) {
            return true;
        }
        int status = 0;
        if (::waitpid(process_, &status, WNOHANG) == process_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitCode_.has_value();
    }

    Testing::TemporaryDirectory folder_;
    pid_t process_ = -1;
    int input_ = -1;
    std::optional<int> exitCode_;
};

class RoomDirectoryRedisTest : public ::testing::Test {
protected:
    // A raw connection to an instance, connected as a guest.
    static std::unique_ptr<RawRoomSocket> Player(const ServerProcess& server) {
        auto socket = std::make_unique<RawRoomSocket>(server.Port());
        socket->Send(R"({"t":"connect","nick":"p"})");
        EXPECT_TRUE(socket->ReadUntil(R"("t":"connected")"));
        return socket;
    }
    static std::string Create(const std::string& name, bool listed) {
        return R"({"t":"create","name":")" + name + R"(","options":{"maxPlayers":2,"visible":)" +
               (listed ? "true" : "false") + R"(,"playerTtl":30000}})";
    }
    // The next frame that is a redirect, a failure or a join.
    static Json Answer(RawRoomSocket& socket) {
        for (std::optional<std::string> frame = socket.Read(); frame; frame = socket.Read()) {
            Json json = Json::parse(*frame, nullptr, false);
            const std::string kind = json.value("t", "");
            if (kind == "redirect" || kind == "failed" || kind == "joined") {
                return json;
            }
        }
        return Json();
    }

    RedisProcess redis;
    ServerProcess one{InstanceArguments(redis)};
    ServerProcess two{InstanceArguments(redis)};
};

TEST_F(RoomDirectoryRedisTest, ARoomMadeOnOneInstanceIsFoundFromTheOtherAndKeepsItsName) {
    auto host = Player(one);
    host->Send(Create("friends", false));
    ASSERT_EQ(Answer(*host).value("t", ""), "joined");

    auto guest = Player(two);
    guest->Send(Create("friends", false));
    const Json refused = Answer(*guest);
    EXPECT_EQ(refused.value("t", ""), "failed") << refused.dump();
    EXPECT_EQ(refused.value("code", 0), 32766) << refused.dump(); // a room of that name exists
    guest->Send(R"({"t":"join","name":"friends"})");
    const Json sent = Answer(*guest);
    EXPECT_EQ(sent, Json::parse(R"({"t":"redirect","to":")" + one.RoomsUrl() +
                                R"(","op":"join","name":"friends"})"));
    // An unlisted room waits for no random joiner, and a name no one holds is no one's.
    guest->Send(R"({"t":"joinRandom"})");
    EXPECT_EQ(Answer(*guest).value("code", 0), 32760);
    guest->Send(R"({"t":"join","name":"nobody"})");
    EXPECT_EQ(Answer(*guest).value("code", 0), 32758);
}

TEST_F(RoomDirectoryRedisTest, RandomJoinsOnTwoInstancesMeetInOneRoom) {
    auto first = Player(one);
    first->Send(R"({"t":"joinRandom"})");
    ASSERT_EQ(Answer(*first).value("code", 0), 32760);
    first->Send(Create("null", true));
    ASSERT_EQ(Answer(*first).value("t", ""), "joined");

    auto second = Player(two);
    second->Send(R"({"t":"joinRandom"})");
    const Json sent = Answer(*second);
    EXPECT_EQ(sent, Json::parse(R"({"t":"redirect","to":")" + one.RoomsUrl() +
                                R"(","op":"joinRandom"})"));
    // Followed, the redirect puts the two players in the one room.
    auto followed = Player(one);
    followed->Send(R"({"t":"joinRandom"})");
    const Json joined = Answer(*followed);
    EXPECT_EQ(joined.value("t", ""), "joined") << joined.dump();
    EXPECT_EQ(joined["room"].value("players", 0), 2) << joined.dump();
    // Full, the random room waits for no one: a third player is not sent anywhere.
    auto third = Player(two);
    third->Send(R"({"t":"joinRandom"})");
    EXPECT_EQ(Answer(*third).value("code", 0), 32760);
}

TEST_F(RoomDirectoryRedisTest, ADuelWhosePlayersComeThroughTwoInstancesStaysInSync) {
    Testing::TemporaryDirectory folder;
    const std::filesystem::path moves = folder.Path() / "moves";
    std::ofstream(moves) << "swap 30 31\nswap 40 41\nwait 21\nswap 50 51\nswap 22 23\n";
    for (const std::string& room : {std::string(), std::string("friends")}) {
        const Testing::CommandRun run = Testing::RunCommand(
            std::string(TESSEL_LAB_EXECUTABLE) + " duel --server " + one.RoomsUrl() +
            " --server-b " + two.RoomsUrl() + " 1337 --seed 5 --moves " + moves.string() +
            " --format json" + (room.empty() ? "" : " --room " + room) + " 2>&1");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const std::vector<Json> snapshots = Snapshots(run.out);
        EXPECT_EQ(snapshots.size(), 6u) << run.out;
        EXPECT_TRUE(AllInSync(snapshots)) << (room.empty() ? "random room" : room);
    }
}

TEST_F(RoomDirectoryRedisTest, KillingAnInstanceMidDuelEndsOnlyItsDuelsAndItsRoomsAreNotOffered) {
    auto waiting = Player(one); // a random room on the instance that dies, waiting for a joiner
    waiting->Send(Create("null", true));
    ASSERT_EQ(Answer(*waiting).value("t", ""), "joined");
    LabDuel onOne(one.RoomsUrl(), two.RoomsUrl(), "on-one");
    LabDuel onTwo(two.RoomsUrl(), one.RoomsUrl(), "on-two");
    for (LabDuel* duel : {&onOne, &onTwo}) {
        duel->Type("swap 30 31\nswap 40 41\n");
        ASSERT_TRUE(duel->AwaitSnapshots(3)) << duel->Errors();
    }

    ASSERT_EQ(::kill(one.Pid(), SIGKILL), 0);
    const auto killed = std::chrono::steady_clock::now();
    for (LabDuel* duel : {&onOne, &onTwo}) {
        duel->Type("swap 50 51\nwait 21\nswap 22 23\n");
        duel->EndInput();
    }
    // The players of the dead instance are told at once, well within the room's time-to-live.
    EXPECT_EQ(onOne.AwaitExit(std::chrono::seconds(30)), 1) << onOne.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(30));
    EXPECT_NE(onOne.Errors().find("to the room service at " + one.RoomsUrl() + " ended"),
              std::string::npos)
        << onOne.Errors();
    // The duel of the other instance goes on to its last command, in sync throughout.
    EXPECT_EQ(onTwo.AwaitExit(std::chrono::seconds(60)), 0) << onTwo.Errors();
    const std::vector<Json> snapshots = Snapshots(onTwo.Output());
    EXPECT_EQ(snapshots.size(), 6u) << onTwo.Output();
    EXPECT_TRUE(AllInSync(snapshots));

    // Once the dead instance's entries have lapsed, its rooms are offered to no one.
    std::this_thread::sleep_until(killed + std::chrono::seconds(ENTRY_LIFETIME_SECONDS + 1));
    auto late = Player(two);
    late->Send(R"({"t":"join","name":"on-one"})");
    EXPECT_EQ(Answer(*late).value("code", 0), 32758);
    late->Send(R"({"t":"joinRandom"})");
    EXPECT_EQ(Answer(*late).value("code", 0), 32760);

    // Its players start a new duel on the instance that lives, and it stays in sync.
    LabDuel again(two.RoomsUrl(), two.RoomsUrl(), "");
    again.Type("swap 30 31\nswap 40 41\n");
    again.EndInput();
    EXPECT_EQ(again.AwaitExit(std::chrono::seconds(60)), 0) << again.Errors();
    EXPECT_TRUE(AllInSync(Snapshots(again.Output())));
}

TEST_F(RoomDirectoryRedisTest, AnInstanceThatLosesRedisMakesNoRoomAndSaysWhy) {
    auto player = Player(one);
    redis.Stop();
    player->Send(Create("friends", false));
    const Json refused = Answer(*player);
    EXPECT_EQ(refused.value("code", 0), 32762) << refused.dump();
    EXPECT_NE(refused.value("message", "").find("try again later"), std::string::npos);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (one.Output().find("no room is made until it answers again") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(one.Output().find("rooms: directory: Redis at " + redis.Url()), std::string::npos)
        << one.Output();
    // The rooms the instance hosts still play: a random room needs no name of the directory's.
    player->Send(R"({"t":"joinRandom"})");
    EXPECT_EQ(Answer(*player).value("code", 0), 32760);
}

TEST_F(RoomDirectoryRedisTest, AnInstanceWhoseRedisHangsWaitsForItOnceAndKeepsAnsweringAtOnce) {
    auto host = Player(one);
    host->Send(Create("before", false));
    ASSERT_EQ(Answer(*host).value("t", ""), "joined");
    redis.Freeze();
    // No room is made while the directory cannot be asked.
    auto player = Player(one);
    for (int i = 0; i < 4; ++i) {
        player->Send(Create("while-hung-" + std::to_string(i), false));
        const Json refused = Answer(*player);
        ASSERT_EQ(refused.value("code", 0), 32762) << refused.dump();
    }
    // The heartbeats, three a second here, wait on a thread of their own: the service answers
    // at once throughout (a ping every 40 ms, within what the service takes from a player).
    std::chrono::steady_clock::duration longest{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int id = 1; std::chrono::steady_clock::now() < until; ++id) {
        const auto sent = std::chrono::steady_clock::now();
        player->Send(R"({"t":"ping","id":)" + std::to_string(id) + "}");
        ASSERT_TRUE(player->ReadUntil(R"("t":"pong")"));
        longest = std::max(longest, std::chrono::steady_clock::now() - sent);
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(40));
    }
    EXPECT_LT(longest, std::chrono::milliseconds(300));

    redis.Thaw();
    // Rooms are made again once a heartbeat has been answered, and the room made before holds
    // its name across the instances again once its instance has renewed it.
    auto other = Player(two);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string made;
    std::string found;
    for (int i = 0;
         (made != "joined" || found != "redirect") && std::chrono::steady_clock::now() < giveUp;
         ++i) {
        if (made != "joined") {
            player->Send(Create("after-" + std::to_string(i), false));
            made = Answer(*player).value("t", "");
        }
        if (found != "redirect") {
            other->Send(R"({"t":"join","name":"before"})");
            found = Answer(*other).value("t", "");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(made, "joined") << one.Output();
    EXPECT_EQ(found, "redirect") << two.Output();
}

TEST_F(RoomDirectoryRedisTest, AShortSoakOfDuelsAcrossTheInstancesStaysInSync) {
    Testing::SoakSettings settings;
    settings.assets = TESSEL_TEST_ASSETS_DIR;
    settings.serviceOne = one.RoomsUrl();
    settings.serviceTwo = two.RoomsUrl();
    settings.duels = 6;
    settings.movesPerDuel = 8;
    // Four moves to the level's end: the master holds the board when both leave the room.
    settings.levelMoves = 4;
    const Testing::SoakReport report = Testing::RunSoak(settings);
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    EXPECT_EQ(report.duels, 6);
    EXPECT_EQ(report.acrossInstances, 3);
    EXPECT_EQ(report.ends, 6);
    EXPECT_GE(report.snapshots, 6 * 4);
    EXPECT_EQ(report.outOfSync, 0);
}

TEST(RoomDirectoryRedisStartTest,
     AnInstanceWhoseRedisCannotBeReachedDoesNotStartAndHidesThePassword) {
    try {
        ServerProcess server({"--redis", "redis://:hunter2@127.0.0.1:1"});
        FAIL() << "tessel-server started without its Redis: " << server.Output();
    } catch (const std::runtime_error& error) {
        const std::string said = error.what();
        EXPECT_NE(said.find("cannot share the rooms through Redis"), std::string::npos) << said;
        EXPECT_NE(said.find("redis://:***@127.0.0.1:1"), std::string::npos) << said;
        EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;
    }
}

} // namespace
} // namespace Tessel::Server
