// The network room client against the real tessel-server: the service names the player, a
// session ticket of its accounts makes the player that account, a dropped player comes back as
// itself and nobody else can, and an unreachable or vanished service ends in OnDisconnected
// with the reason in the log.
#include "apps/tessel-server/account_server_rig.h"
#include "apps/tessel-server/test_certificate.h"
#include "backends/net/beast_room_transport.h"
#include "backends/net/network_room_client.h"
#include "backends/remote_accounts/remote_account_service.h"
#include "support/server_process.h"

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Tessel::Platform::Net {
namespace {

using Testing::ServerProcess;

// Keeps the notices as short lines in the order they arrive. Lines are only added, so their number
// counts everything heard since the client was made.
class Heard final : public RoomCallbacks {
public:
    void OnConnectedToMaster() override { lines.push_back("connected"); }
    // Two causes have a word of their own and the rest share "disconnected", which is what a
    // requested Disconnect gives.
    void OnDisconnected(DisconnectCause cause) override {
        lines.push_back(cause == DisconnectCause::ConnectionLost   ? "lost"
                        : cause == DisconnectCause::ServiceRefused ? "refused"
                                                                   : "disconnected");
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(int code, std::string_view message) override {
        lines.push_back("join failed " + std::to_string(code));
        // The text stays out of `lines`, so comparing whole lists depends on the code alone. A
        // later failure overwrites it.
        lastFailure = message;
    }
    std::vector<std::string> lines;
    std::string lastFailure;
};

// One client with its listener and its log.
struct Client {
    // The ticket is a function rather than a string, so its value can change after the client is
    // made. The log callback holds `this`, which ties the room to this object's address: a Client
    // has to stay where it was built.
    explicit Client(std::string url, std::string nick = "ann",
                    std::function<std::string()> ticket = {}, std::filesystem::path trusted = {})
        : room(NetworkRoomSettings{std::move(url), std::move(nick), std::move(ticket),
                                   [this](std::string_view line) { log.emplace_back(line); }},
               std::make_unique<BeastRoomTransport>(std::move(trusted))) {
        room.AddCallbackTarget(heard);
    }
    ~Client() { room.RemoveCallbackTarget(heard); }

    // Polls as a game's frames would until `done`, or five seconds pass.
    bool PollUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before the deadline and before polling. One that already holds
        // returns true without a poll, and one met by the last poll still counts even if time has
        // run out meanwhile.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            room.Poll();
            // The short sleep leaves the processor to the server process and the network between
            // polls.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // `count` is the total since the client was made, not the number of new lines: after two
    // notices, waiting for the next one takes 3. More lines than asked for also satisfy it, as one
    // poll may bring several.
    bool PollUntilHeard(std::size_t count) {
        return PollUntil([&] { return heard.lines.size() >= count; });
    }
    bool Logged(std::string_view part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    // The order of these members matters. The room's callback writes to `log` and its notices go
    // to `heard`, so both are built before the room and destroyed after it.
    std::vector<std::string> log;
    Heard heard;
    NetworkRoomClient room;
};

// Port 0 lets the system pick a free port. The acceptor closes on return, so nothing of this test
// listens on that port when the client tries it.
std::uint16_t UnusedPort() {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context,
                                            {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(NetworkRoomClientTest, AnAddressItCannotUseIsRefusedAtOnceWithTheReasonLogged) {
    for (const char* url : {"http://127.0.0.1/rooms", "ws://:8080/rooms", "ws://127.0.0.1:0/",
                            "ws://example.org/rooms"}) {
        // A new client for each address, so the single log line belongs to that address.
        Client client(url);
        EXPECT_FALSE(client.room.ConnectUsingSettings()) << url;
        EXPECT_EQ(client.log.size(), 1u) << url;
        // The refusal is the return value alone; no callback follows it.
        EXPECT_TRUE(client.heard.lines.empty());
    }
    Client plainToElsewhere("ws://example.org/rooms");
    EXPECT_FALSE(plainToElsewhere.room.ConnectUsingSettings());
    EXPECT_TRUE(plainToElsewhere.Logged("wss://"));
}

TEST(NetworkRoomClientTest, AnUnreachableServiceEndsInOnDisconnectedWithTheReasonLogged) {
    Client client("ws://127.0.0.1:" + std::to_string(UnusedPort()) + "/rooms");
    // This address is well formed, so the call succeeds and the failure arrives later as a notice,
    // unlike the addresses refused at once.
    EXPECT_TRUE(client.room.ConnectUsingSettings());
    ASSERT_TRUE(client.PollUntilHeard(1));
    EXPECT_EQ(client.heard.lines, (std::vector<std::string>{"lost"}));
    EXPECT_TRUE(client.Logged("cannot reach")) << client.log.front();
    EXPECT_FALSE(client.room.IsConnected());
}

// Both connect; the first makes the random room with a time-to-live for a dropped player, and the
// second joins it.
void MeetInTheRandomRoom(Client& ann, Client& bea) {
    // Both clients have to be new, because the counts 1 and 2 assume that nothing was heard
    // before. A failing ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    for (Client* client : {&ann, &bea}) {
        ASSERT_TRUE(client->room.ConnectUsingSettings());
        ASSERT_TRUE(client->PollUntilHeard(1));
    }
    // Two places, visible so that a random join can find the room, and 30000 as the time a dropped
    // player's place is kept.
    ASSERT_TRUE(ann.room.CreateRoom("null", RoomOptions{2, true, 30000}));
    // Ann has to be in the room before bea asks, or there might be no room for the random join to
    // find.
    ASSERT_TRUE(ann.PollUntilHeard(2));
    ASSERT_TRUE(bea.room.JoinRandomRoom());
    ASSERT_TRUE(bea.PollUntilHeard(2));
}

// Each test of this fixture gets a server process of its own, started without extra options. Tests
// that need options start their server themselves.
class NetworkRoomServiceTest : public ::testing::Test {
protected:
    ServerProcess server;
};

TEST_F(NetworkRoomServiceTest, TheServiceNamesTheGuestAndAnswersASecondConnect) {
    Client client(server.RoomsUrl());
    ASSERT_TRUE(client.room.ConnectUsingSettings());
    ASSERT_TRUE(client.PollUntilHeard(1));
    // Only the prefix is checked, since the service chooses the rest of the name.
    EXPECT_TRUE(client.room.LocalPlayer().userId.starts_with("guest-"))
        << client.room.LocalPlayer().userId;
    // A lobby that asks again while connected hears that it is, so it never waits forever.
    EXPECT_TRUE(client.room.ConnectUsingSettings());
    ASSERT_TRUE(client.PollUntilHeard(2));
    EXPECT_EQ(client.heard.lines, (std::vector<std::string>{"connected", "connected"}));
}

TEST_F(NetworkRoomServiceTest, ALoggedInPlayerIsTheAccountOfItsTicketAndABadTicketAGuest) {
    // The client is made before the player logs in, as the game's is: the ticket it presents is
    // the one of the moment it connects.
    std::string ticket;
    // The function reads `ticket` by reference each time it is called. The string is still empty
    // for the first connection, which therefore becomes a guest.
    Client member(server.RoomsUrl(), "ann", [&ticket] { return ticket; });
    ASSERT_TRUE(member.room.ConnectUsingSettings());
    ASSERT_TRUE(member.PollUntilHeard(1));
    EXPECT_TRUE(member.room.LocalPlayer().userId.starts_with("guest-"));
    member.room.Disconnect();
    // Without waiting for this notice, the next ConnectUsingSettings could meet a client that is
    // still connected and merely be told so, without presenting the new ticket.
    ASSERT_TRUE(member.PollUntilHeard(2));

    RemoteAccounts::AccountServerAddress address;
    address.host = "127.0.0.1";
    address.port = server.Port();
    // The fixture's server was started without a certificate, so the account service is reached
    // without TLS too.
    address.security = RemoteAccounts::TransportSecurity::Plain;
    auto accounts = RemoteAccounts::RemoteAccountService::Create(address);
    ASSERT_TRUE(accounts.service) << accounts.error;
    LoginWithCustomIdRequest login;
    login.titleId = "tessel";
    login.customId = "custom-of-ann";
    const auto answer =
        Server::Testing::Await(*accounts.service, &AccountService::LoginWithCustomId, login);
    // The answer can be empty or hold something other than a LoginResult, and std::get would throw
    // on the wrong alternative.
    ASSERT_TRUE(answer && std::holds_alternative<LoginResult>(*answer));
    const LoginResult& result = std::get<LoginResult>(*answer);
    ticket = result.sessionTicket;

    ASSERT_TRUE(member.room.ConnectUsingSettings());
    ASSERT_TRUE(member.PollUntilHeard(3));
    EXPECT_EQ(member.heard.lines,
              (std::vector<std::string>{"connected", "disconnected", "connected"}));
    // Not being a guest is not enough: the rooms have to use the very identifier the account
    // service gave out.
    EXPECT_EQ(member.room.LocalPlayer().userId, result.accountId);
    // The log reaches back to the first connection, so this also shows that the empty ticket did
    // not count as a refused one.
    EXPECT_FALSE(member.Logged("ticketRefused"));

    // A reconnect asks again, and a ticket the server does not know joins as a guest.
    member.room.Session().DropConnection();
    ASSERT_TRUE(member.PollUntilHeard(4));
    // An unknown ticket costs the player its account but not the connection: the fifth notice is
    // still a "connected", now as a guest.
    ticket = std::string(64, 'a');
    ASSERT_TRUE(member.room.ConnectUsingSettings());
    ASSERT_TRUE(member.PollUntilHeard(5));
    EXPECT_TRUE(member.room.LocalPlayer().userId.starts_with("guest-"));
    EXPECT_TRUE(member.Logged("ticketRefused"));
}

TEST_F(NetworkRoomServiceTest, ADroppedPlayerComesBackAsItselfAndNobodyElseTakesItsPlace) {
    Client ann(server.RoomsUrl(), "ann");
    Client bea(server.RoomsUrl(), "bea");
    Client cat(server.RoomsUrl(), "cat");
    // Cat connects but stays outside the room, ready to try for bea's place later.
    ASSERT_TRUE(cat.room.ConnectUsingSettings());
    ASSERT_TRUE(cat.PollUntilHeard(1));
    ASSERT_NO_FATAL_FAILURE(MeetInTheRandomRoom(ann, bea));
    // Kept from before the drop, to compare with the name bea has after coming back.
    const std::string beaUser = bea.room.LocalPlayer().userId;
    // Bea's own "joined" does not prove that ann has heard of it. The wait also makes sure that
    // front() below has a player to return.
    ASSERT_TRUE(ann.PollUntil([&] { return ann.room.OtherPlayers().size() == 1; }));

    bea.room.Session().DropConnection();
    ASSERT_TRUE(bea.PollUntilHeard(3));
    EXPECT_EQ(bea.heard.lines.back(), "lost");
    // Ann still lists bea, only as inactive, because the room was made with a time to keep a
    // dropped player's place.
    ASSERT_TRUE(ann.PollUntil([&] { return ann.room.OtherPlayers().front().isInactive; }));

    // The kept place is neither free to join nor to rejoin for another player.
    ASSERT_TRUE(cat.room.JoinRoom("null"));
    ASSERT_TRUE(cat.PollUntilHeard(2));
    EXPECT_EQ(cat.heard.lines.back(), "join failed 32765");

    // One call does both steps, which is why the list below ends in "connected" and then "joined".
    // Waiting for InRoom covers both.
    ASSERT_TRUE(bea.room.ReconnectAndRejoin());
    ASSERT_TRUE(bea.PollUntil([&] { return bea.room.InRoom(); }));
    EXPECT_EQ(bea.room.LocalPlayer().userId, beaUser);
    EXPECT_EQ(bea.heard.lines,
              (std::vector<std::string>{"connected", "joined", "lost", "connected", "joined"}));
    // The same entry turns active again.
    ASSERT_TRUE(ann.PollUntil([&] { return !ann.room.OtherPlayers().front().isInactive; }));
}

TEST(NetworkRoomServiceNumberingTest,
     APlayerThatMissedMoreThanTheServiceKeepsIsToldWhyOnItsRejoin) {
    // The frame limit is set far above the 1100 moves that are sent in one burst below.
    ServerProcess server({"--room-frames-per-second", "100000"});
    Client ann(server.RoomsUrl(), "ann");
    Client bea(server.RoomsUrl(), "bea");
    ASSERT_NO_FATAL_FAILURE(MeetInTheRandomRoom(ann, bea));
    const std::optional<int> object = ann.room.InstantiateRoomObject("GameBoard", {});
    ASSERT_TRUE(object);
    // Bea takes in nothing of far more moves than the service keeps for it, and its connection
    // breaks.
    for (int move = 0; move < 1100; ++move) {
        ann.room.SendRoomMessage(*object, "Move", {move});
    }
    ann.room.Poll();
    // The service has to have taken in all the moves before bea drops. Otherwise bea might have
    // missed too few of them, and its rejoin could succeed.
    ASSERT_TRUE(ann.room.Session().AwaitServiceCaughtUp(std::chrono::seconds(5)));
    bea.room.Session().DropConnection();
    ASSERT_TRUE(bea.PollUntilHeard(3));

    ASSERT_TRUE(bea.room.ReconnectAndRejoin());
    // The fourth notice is the new connection and the fifth the failed join: bea reaches the
    // service, but not its old place.
    ASSERT_TRUE(bea.PollUntilHeard(5));
    EXPECT_TRUE(bea.heard.lines.back().starts_with("join failed")) << bea.heard.lines.back();
    EXPECT_NE(bea.heard.lastFailure.find("lost for too much of the duel"), std::string::npos)
        << bea.heard.lastFailure;
    EXPECT_TRUE(bea.Logged("missedTooMuch"));
    // The other player is told that bea has gone for good, and plays on.
    ASSERT_TRUE(ann.PollUntil([&] { return ann.room.OtherPlayers().empty(); }));
}

TEST_F(NetworkRoomServiceTest, WhenTheServiceGoesAwayTheClientHearsOnDisconnected) {
    Client client(server.RoomsUrl());
    ASSERT_TRUE(client.room.ConnectUsingSettings());
    ASSERT_TRUE(client.PollUntilHeard(1));
    server.Stop();
    ASSERT_TRUE(client.PollUntilHeard(2));
    // A stopped server counts as a lost connection, not as a refusal.
    EXPECT_EQ(client.heard.lines.back(), "lost");
    EXPECT_TRUE(client.Logged("room service connection ended"));
    EXPECT_FALSE(client.room.IsConnected());
}

TEST(NetworkRoomServiceTlsTest, TheRoomsAreServedOverTlsToAClientThatTrustsTheServer) {
    // Declared before the server, so the folder with the certificate and key outlives the process
    // that was given them.
    Tessel::Testing::TemporaryDirectory folder;
    const auto certificate = Server::Testing::MakeTestCertificate(folder.Path(), "server");
    // A second certificate that the server does not present, for the client that has to fail.
    const auto other = Server::Testing::MakeTestCertificate(folder.Path(), "other");
    ServerProcess server({"--certificate", certificate.certificateFile.string(), "--key",
                          certificate.keyFile.string()});
    ASSERT_TRUE(server.RoomsUrl().starts_with("wss://127.0.0.1:")) << server.RoomsUrl();

    Client trusting(server.RoomsUrl(), "ann", {}, certificate.certificateFile);
    ASSERT_TRUE(trusting.room.ConnectUsingSettings());
    ASSERT_TRUE(trusting.PollUntilHeard(1));
    EXPECT_EQ(trusting.heard.lines, (std::vector<std::string>{"connected"}));
    ASSERT_TRUE(trusting.room.CreateRoom("tls", RoomOptions{2, false, std::nullopt}));
    ASSERT_TRUE(trusting.PollUntilHeard(2));
    EXPECT_EQ(trusting.heard.lines.back(), "joined");

    // This client trusts only the other certificate, so the secure connection fails before any
    // "connected" and ends as "lost".
    Client doubting(server.RoomsUrl(), "bea", {}, other.certificateFile);
    ASSERT_TRUE(doubting.room.ConnectUsingSettings());
    ASSERT_TRUE(doubting.PollUntilHeard(1));
    EXPECT_EQ(doubting.heard.lines, (std::vector<std::string>{"lost"}));
    EXPECT_TRUE(doubting.Logged("secure connection")) << doubting.log.front();
}

TEST(NetworkRoomServiceLimitsTest, AFullServiceRefusesAndAQuietConnectionIsClosed) {
    // One place, so a second client is already too many, and an idle time short enough to run out
    // within the five seconds PollUntil waits.
    ServerProcess server({"--room-connections", "1", "--room-idle-timeout", "1"});
    Client first(server.RoomsUrl(), "ann");
    ASSERT_TRUE(first.room.ConnectUsingSettings());
    // The first client has to hold the only place before the second one tries.
    ASSERT_TRUE(first.PollUntilHeard(1));

    Client second(server.RoomsUrl(), "bea");
    ASSERT_TRUE(second.room.ConnectUsingSettings());
    ASSERT_TRUE(second.PollUntilHeard(1));
    // The service answered and said no, so the cause is a refusal rather than a lost connection,
    // and no "connected" comes before it.
    EXPECT_EQ(second.heard.lines, (std::vector<std::string>{"refused"}));
    EXPECT_TRUE(second.Logged("serviceFull"));

    // The first says nothing for longer than the service waits.
    ASSERT_TRUE(first.PollUntilHeard(2));
    EXPECT_EQ(first.heard.lines, (std::vector<std::string>{"connected", "lost"}));
    EXPECT_TRUE(first.Logged("(idle)"));
    // The server's own output has to name both reasons as well, not just the clients' logs.
    const std::string log = server.Output();
    EXPECT_NE(log.find("(serviceFull)"), std::string::npos) << log;
    EXPECT_NE(log.find("(idle)"), std::string::npos) << log;
}

} // namespace
} // namespace Tessel::Platform::Net
