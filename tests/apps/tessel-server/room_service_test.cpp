// The room service of the real tessel-server binary on a loopback port: two tessel-lab clients
// meet in a room and play a duel exactly as the in-process replay does, through a dropped
// connection too, and hostile clients beside them change nothing for them.
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"
#include "lab.h"
#include "play_session.h"
#include "replay.h"
#include "support/raw_room_socket.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace Tessel::Server::Testing {
namespace {

using Tessel::Testing::CommandRun;
using Tessel::Testing::RawRoomSocket;
using Tessel::Testing::RunCommand;
using Tessel::Testing::ServerProcess;

constexpr int SEED = 5;

Game::Common::Level DuelLevel() {
    const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
    return Game::Common::FileUtils::LoadJsonFile<Game::Common::Level>(
        Game::Common::StringSerializerUtils::SharedSerializer(), resources, "Levels/1337");
}

// The commands of a whole duel of the level: the owner's first possible swap, move after
// move, until the level ends; found by playing it in process.
std::vector<std::string> MovesToTheEnd() {
    auto session = Lab::PlaySession::Duel(TESSEL_TEST_ASSETS_DIR, {DuelLevel(), SEED});
    if (!session->Start()) {
        return {};
    }
    Lab::Replayer replayer(*session);
    std::vector<std::string> lines;
    while (!session->A().Scene()->gameFinished && lines.size() < 100) {
        Game::Common::GameBoard& board = *session->Owner().Board();
        const std::vector<Game::Common::Swap> swaps = board.DetectPossibleSwaps();
        if (swaps.empty()) {
            lines.push_back("wait 1");
            replayer.Run({Lab::ReplayCommand::Kind::Wait, 0, 0, 1.0});
            continue;
        }
        const auto index = [&board](const Game::Common::Tile* tile) {
            return static_cast<int>(
                std::find(board.GetTiles().begin(), board.GetTiles().end(), tile) -
                board.GetTiles().begin());
        };
        const int from = index(swaps.front().tileA);
        const int to = index(swaps.front().tileB);
        lines.push_back("swap " + std::to_string(from) + " " + std::to_string(to));
        replayer.Run({Lab::ReplayCommand::Kind::Swap, from, to, 0.0});
    }
    return lines;
}

class RoomServiceTest : public ::testing::Test {
protected:
    std::string WriteMoves(const std::vector<std::string>& lines) {
        const std::filesystem::path file = directory / ("moves-" + std::to_string(files++));
        std::ofstream out(file);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        return file.string();
    }

    // The in-process replay of the duel, as JSON lines.
    std::string Replay(const std::string& movesFile) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const Lab::LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false, false};
        const std::vector<std::string_view> arguments{
            "replay", "1337", "--seed", "5", "--duel", "--moves", movesFile, "--format", "json"};
        EXPECT_EQ(Lab::RunLab(arguments, environment, in, out, err), 0) << err.str();
        return out.str();
    }

    // tessel-lab duel against the server; its standard output, its errors kept in a file.
    CommandRun Duel(const std::string& movesFile, const std::string& extra = "") {
        const std::string errors =
            (directory / ("duel-errors-" + std::to_string(files++))).string();
        CommandRun run =
            RunCommand(std::string(TESSEL_LAB_EXECUTABLE) + " --assets " + TESSEL_TEST_ASSETS_DIR +
                       " duel --server " + server.RoomsUrl() + " 1337 --seed 5 --moves " +
                       movesFile + " --format json " + extra + " 2>" + errors);
        std::ifstream in(errors);
        lastErrors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }

    static std::vector<nlohmann::json> Snapshots(const std::string& out) {
        std::vector<nlohmann::json> snapshots;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            snapshots.push_back(nlohmann::json::parse(line));
        }
        return snapshots;
    }

    // Runs the moves over the server and in process and checks that every snapshot is the
    // same and both boards agree throughout; the snapshots.
    std::vector<nlohmann::json> ExpectSameDuel(const std::vector<std::string>& moves,
                                               const std::string& extra = "") {
        const std::string file = WriteMoves(moves);
        const CommandRun run = Duel(file, extra);
        EXPECT_EQ(run.exitCode, 0) << lastErrors;
        const std::vector<nlohmann::json> overNetwork = Snapshots(run.out);
        const std::vector<nlohmann::json> inProcess = Snapshots(Replay(file));
        EXPECT_EQ(overNetwork.size(), moves.size() + 1) << lastErrors;
        EXPECT_EQ(overNetwork.size(), inProcess.size());
        for (std::size_t i = 0; i < std::min(overNetwork.size(), inProcess.size()); ++i) {
            EXPECT_TRUE(overNetwork[i]["inSync"].get<bool>()) << overNetwork[i]["command"];
            EXPECT_EQ(overNetwork[i], inProcess[i]) << "step " << i;
        }
        return overNetwork;
    }

    Tessel::Testing::TemporaryDirectory directory;
    // The lab plays faster than real time, so it sends far more frames a second than a player.
    ServerProcess server{{"--room-frames-per-second", "2000"}};
    std::string lastErrors;
    int files = 0;
};

TEST_F(RoomServiceTest, TwoClientsMeetInTheRandomRoomAndPlayTheDuelToTheEndAsInProcess) {
    const std::vector<std::string> moves = MovesToTheEnd();
    ASSERT_GT(moves.size(), 10u);
    const std::vector<nlohmann::json> snapshots = ExpectSameDuel(moves);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_FALSE(snapshots.back()["end"].is_null()) << "the duel ended";
    EXPECT_EQ(snapshots[1]["owner"], "B");
}

TEST_F(RoomServiceTest, TwoClientsMeetInANamedRoomEachAtItsOwnAddressOfTheService) {
    std::vector<std::string> moves = MovesToTheEnd();
    moves.resize(6);
    const std::string atLocalhost = "ws://localhost:" + std::to_string(server.Port()) + "/rooms";
    ExpectSameDuel(moves, "--room friends --server-b " + atLocalhost);
}

TEST_F(RoomServiceTest, ADroppedConnectionRejoinsAndPlayGoesOnAsInProcess) {
    std::vector<std::string> moves = MovesToTheEnd();
    moves.resize(8);
    moves.insert(moves.begin() + 3, {"drop B", "wait 3", "rejoin B", "wait 1"});
    const std::vector<nlohmann::json> snapshots = ExpectSameDuel(moves);
    ASSERT_EQ(snapshots.size(), 13u);
    EXPECT_EQ(snapshots[5]["turnLimit"], snapshots[4]["turnLimit"]) << "held while B is away";
    EXPECT_NE(snapshots.back()["cells"], snapshots[3]["cells"]) << "the moves after the rejoin";
}

TEST_F(RoomServiceTest, HostileClientsLeaveTheServerUpAndAnHonestDuelBesideThemUnharmed) {
    const std::vector<std::string> moves = MovesToTheEnd();
    auto honest = std::async(std::launch::async, [&] { return ExpectSameDuel(moves); });

    // A thousand connections that never say anything.
    boost::asio::io_context context;
    std::vector<boost::asio::ip::tcp::socket> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.emplace_back(context).connect(
            {boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    }

    // Two players in their own room, one of them breaking every rule it can.
    RawRoomSocket master(server.Port());
    RawRoomSocket rogue(server.Port());
    master.Send(R"({"t":"connect","nick":"mia"})");
    ASSERT_TRUE(master.ReadUntil("\"connected\""));
    master.Send(R"({"t":"create","name":"den","options":{"maxPlayers":9,"visible":false,)"
                R"("playerTtl":null}})");
    ASSERT_TRUE(master.ReadUntil("\"joined\""));
    master.Send(R"({"t":"instantiate","object":1,"template":"GameBoard","at":[0,0,0]})");
    rogue.Send(R"({"t":"connect","nick":"rob","secret":"00112233445566778899aabbccddeeff"})");
    EXPECT_TRUE(rogue.ReadUntil("secretUnknown"));
    rogue.Send(R"({"t":"join","name":"den"})");
    ASSERT_TRUE(rogue.ReadUntil("\"created\""));
    const std::pair<std::string, std::string> refused[] = {
        {R"({"t":"message","object":1,"name":"PerformNormalMove","args":[0,1]})", "notOwner"},
        {R"({"t":"message","object":1,"name":"SetLevel","args":["{}",1]})", "notMaster"},
        {R"({"t":"event","code":1})", "notMaster"},
        {R"({"t":"transfer","object":1,"to":2})", "notOwner"},
        {R"({"t":"loadScene","scene":"GameScene"})", "notMaster"},
        {"}{", "malformed"},
        {std::string("\x00\x01 \x13", 4), "malformed"},
        {R"({"t":"message","object":1,"name":"M","args":[[[[[[[[[[1]]]]]]]]]]})", "malformed"},
    };
    for (const auto& [frame, code] : refused) {
        ASSERT_TRUE(rogue.Send(frame));
        const std::optional<std::string> answer = rogue.ReadUntil("\"error\"");
        ASSERT_TRUE(answer) << frame;
        EXPECT_NE(answer->find(code), std::string::npos) << frame << " -> " << *answer;
    }
    rogue.Send("binary junk", true);
    EXPECT_TRUE(rogue.ReadUntil("malformed"));
    // The room holds two, whatever its creator asked.
    RawRoomSocket third(server.Port());
    third.Send(R"({"t":"connect","nick":"ted"})");
    third.Send(R"({"t":"join","name":"den"})");
    const std::optional<std::string> full = third.ReadUntil("\"failed\"");
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("32765"), std::string::npos) << *full;

    // A frame of 10 MB and a flood each end their own connection.
    RawRoomSocket huge(server.Port());
    huge.Send(std::string(10 * 1024 * 1024, 'x'));
    EXPECT_FALSE(huge.ReadUntil("never"));
    RawRoomSocket flood(server.Port());
    for (int i = 0; i < 20000 && flood.Send(R"({"t":"ping","id":1})"); ++i) {
    }
    EXPECT_TRUE(flood.ReadUntil("flood"));
    EXPECT_FALSE(flood.ReadUntil("never"));
    EXPECT_TRUE(flood.ClosedByService());

    honest.get();
    EXPECT_FALSE(server.HasEnded());
    // The master was not harmed either: its board is still its own.
    master.Send(R"({"t":"transfer","object":1,"to":2})");
    EXPECT_TRUE(rogue.ReadUntil("\"owner\""));
    const std::string log = server.Output();
    for (const char* code :
         {"notOwner", "notMaster", "malformed", "tooLarge", "flood", "secretUnknown"}) {
        EXPECT_NE(log.find(std::string("(") + code + ")"), std::string::npos) << code;
    }
    EXPECT_TRUE(server.Stop()) << "the server stops cleanly";
}

TEST(RoomServicePolicyTest, ARoomAskedToKeepItsDroppedPlayersForWeeksKeepsThemAMinute) {
    ServerProcess server;
    RawRoomSocket creator(server.Port());
    creator.Send(R"({"t":"connect","nick":"ann"})");
    creator.Send(R"({"t":"create","name":"den","options":{"maxPlayers":2,"visible":false,)"
                 R"("playerTtl":2147483647}})");
    const std::optional<std::string> joined = creator.ReadUntil("\"joined\"");
    ASSERT_TRUE(joined) << server.Output();
    EXPECT_NE(joined->find("\"playerTtl\":60000"), std::string::npos) << *joined;
}

TEST(RoomServiceQueueTest, AReaderThatFallsBehindIsDroppedAndTheRoomGoesOn) {
    ServerProcess server({"--room-queue-limit", "65536", "--room-frames-per-second", "100000"});
    RawRoomSocket owner(server.Port());
    RawRoomSocket slow(server.Port(), 4096);
    owner.Send(R"({"t":"connect","nick":"ann"})");
    owner.Send(R"({"t":"create","name":"duel","options":{"maxPlayers":2,"visible":false,)"
               R"("playerTtl":30000}})");
    owner.Send(R"({"t":"instantiate","object":1,"template":"GameBoard","at":[0,0,0]})");
    ASSERT_TRUE(owner.ReadUntil("\"joined\""));
    slow.Send(R"({"t":"connect","nick":"sid"})");
    slow.Send(R"({"t":"join","name":"duel"})");
    ASSERT_TRUE(owner.ReadUntil("\"entered\""));

    // The slow player reads nothing while the owner sends far more than its queue may hold.
    const std::string move =
        R"({"t":"message","object":1,"name":"Move","args":[")" + std::string(60000, 'm') + R"("]})";
    for (int i = 0; i < 400 && owner.Send(move); ++i) {
    }
    const std::optional<std::string> gone = owner.ReadUntil("\"gone\"");
    ASSERT_TRUE(gone) << server.Output();
    EXPECT_NE(gone->find("\"inactive\":true"), std::string::npos) << *gone;
    EXPECT_NE(server.Output().find("(slowReader)"), std::string::npos) << server.Output();
    owner.Send(R"({"t":"ping","id":7})");
    EXPECT_TRUE(owner.ReadUntil("\"pong\""));
}

// A player of a numbered session as a raw socket: its identity and the last delivery number it
// has read.
struct NumberedPlayer {
    std::unique_ptr<RawRoomSocket> socket;
    std::string secret;
    std::uint64_t lastDelivery = 0;
    nlohmann::json lastError; // the last error frame read

    // Connects as a new player, or as the one of `secret`, stating what it holds.
    nlohmann::json Connect(std::uint16_t port, const std::string& nick) {
        socket = std::make_unique<RawRoomSocket>(port);
        nlohmann::json connect{{"t", "connect"}, {"nick", nick}, {"got", lastDelivery}};
        if (!secret.empty()) {
            connect["secret"] = secret;
        }
        socket->Send(connect.dump());
        const nlohmann::json welcome = Next("welcome");
        secret = welcome.value("secret", "");
        return welcome;
    }
    // The next frame of that kind; the deliveries on the way are counted as read.
    nlohmann::json Next(const std::string& kind) {
        for (;;) {
            const std::optional<std::string> frame = socket->Read();
            if (!frame) {
                return {};
            }
            const nlohmann::json json = nlohmann::json::parse(*frame);
            if (json["t"] == "error") {
                lastError = json;
            }
            if (json.contains("n") && json["t"] != "ack") {
                EXPECT_GT(json["n"].get<std::uint64_t>(), lastDelivery) << *frame;
                lastDelivery = json["n"].get<std::uint64_t>();
            }
            if (json["t"] == kind) {
                return json;
            }
        }
    }
};

std::string NumberedMessage(std::uint64_t number, int argument) {
    return nlohmann::json{
        {"n", number}, {"t", "message"}, {"object", 1}, {"name", "Move"}, {"args", {argument}}}
        .dump();
}

// Two players in a room of their own, the first holding its object.
void MeetInARoom(std::uint16_t port, NumberedPlayer& ann, NumberedPlayer& bea) {
    ann.Connect(port, "ann");
    ann.socket->Send(R"({"t":"create","name":"duel","options":{"maxPlayers":2,"visible":false,)"
                     R"("playerTtl":30000}})");
    ann.socket->Send(R"({"t":"instantiate","object":1,"template":"GameBoard","at":[0,0,0]})");
    ASSERT_FALSE(ann.Next("joined").empty());
    bea.Connect(port, "bea");
    bea.socket->Send(R"({"t":"join","name":"duel"})");
    ASSERT_FALSE(bea.Next("created").empty());
    ASSERT_FALSE(ann.Next("entered").empty());
}

TEST(RoomServiceNumberingTest, ARequestSentAgainRunsOnceAndWhatABrokenConnectionMissedComesBack) {
    ServerProcess server;
    NumberedPlayer ann;
    NumberedPlayer bea;
    MeetInARoom(server.Port(), ann, bea);

    // A request the service has handled already is ignored when it comes again.
    ann.socket->Send(NumberedMessage(1, 10));
    ann.socket->Send(NumberedMessage(1, 10));
    ann.socket->Send(NumberedMessage(2, 20));
    EXPECT_EQ(bea.Next("message")["args"], nlohmann::json::array({10}));
    EXPECT_EQ(bea.Next("message")["args"], nlohmann::json::array({20}));
    EXPECT_EQ(ann.Next("ack")["n"], 2);
    bea.socket->Send(nlohmann::json{{"t", "ack"}, {"n", bea.lastDelivery}}.dump());

    // Two moves are written to bea's connection, which breaks before bea reads them.
    ann.socket->Send(NumberedMessage(3, 30));
    ann.socket->Send(NumberedMessage(4, 40));
    ann.socket->Send(R"({"n":5,"t":"transfer","object":1,"to":2})");
    ASSERT_FALSE(ann.Next("owner").empty());
    bea.socket.reset();
    const nlohmann::json gone = ann.Next("gone");
    EXPECT_EQ(gone["player"]["inactive"], true) << gone;

    // Somebody else cannot take them: an unknown secret makes a new player, whom the room
    // refuses.
    NumberedPlayer mallory;
    mallory.secret = "00112233445566778899aabbccddeeff";
    mallory.lastDelivery = bea.lastDelivery;
    mallory.Connect(server.Port(), "bea");
    EXPECT_EQ(mallory.lastError["code"], "secretUnknown");
    EXPECT_NE(mallory.secret, bea.secret);
    mallory.lastDelivery = 0;
    mallory.socket->Send(R"({"t":"rejoin","name":"duel"})");
    EXPECT_FALSE(mallory.Next("failed").empty());

    // Bea comes back as itself, stating what it holds, and hears after the rejoin's answer what
    // it missed, in order and once.
    const nlohmann::json welcome = bea.Connect(server.Port(), "bea");
    EXPECT_EQ(welcome["got"], 0) << welcome;
    bea.socket->Send(R"({"t":"rejoin","name":"duel"})");
    EXPECT_EQ(bea.Next("joined")["rejoin"], true);
    EXPECT_EQ(bea.Next("message")["args"], nlohmann::json::array({30}));
    EXPECT_EQ(bea.Next("message")["args"], nlohmann::json::array({40}));
    EXPECT_EQ(bea.Next("owner")["owner"]["nick"], "bea");
    ASSERT_FALSE(ann.Next("entered").empty());
    ann.socket->Send(R"({"t":"ping","id":1})");
    ASSERT_FALSE(ann.Next("pong").empty());
    bea.socket->Send(R"({"t":"ping","id":2})");
    const std::optional<std::string> next = bea.socket->Read();
    ASSERT_TRUE(next);
    EXPECT_NE(next->find("\"pong\""), std::string::npos) << "nothing twice: " << *next;
}

TEST(RoomServiceNumberingTest, APlayerThatMissedMoreThanIsKeptIsToldAndLeavesItsRoomForGood) {
    ServerProcess server({"--room-frames-per-second", "100000"});
    NumberedPlayer ann;
    NumberedPlayer bea;
    MeetInARoom(server.Port(), ann, bea);
    const std::uint64_t before = bea.lastDelivery;
    // Bea acknowledges nothing of more moves than the service keeps for it.
    for (int move = 1; move <= 1100; ++move) {
        ASSERT_TRUE(ann.socket->Send(NumberedMessage(static_cast<std::uint64_t>(move), move)));
    }
    ann.socket->Send(R"({"t":"ping","id":1})");
    ASSERT_FALSE(ann.Next("pong").empty());
    bea.socket.reset();
    ASSERT_FALSE(ann.Next("gone").empty());

    bea.lastDelivery = before;
    bea.Connect(server.Port(), "bea");
    EXPECT_EQ(bea.lastError["code"], "missedTooMuch") << bea.lastError;
    bea.socket->Send(R"({"t":"rejoin","name":"duel"})");
    EXPECT_FALSE(bea.Next("failed").empty());
    const nlohmann::json gone = ann.Next("gone");
    EXPECT_EQ(gone["player"]["inactive"], false) << gone;
    EXPECT_NE(server.Output().find("(missedTooMuch)"), std::string::npos) << server.Output();
}

} // namespace
} // namespace Tessel::Server::Testing
