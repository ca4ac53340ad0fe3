// The network session told by one instance of the room service that another hosts the room: it
// follows the redirect as the same player where it can, the listeners hear only the host's
// answer, and a redirect it must not follow fails the request instead.
#include "backends/net/network_room_client.h"
#include "backends/rooms/room_wire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tessel::Platform::Net {
namespace {

using Json = nlohmann::json;

// A transport whose service is the test: it keeps each connection's address and sent frames,
// and the test speaks for the service through the events of the open connection.
class ScriptedTransport final : public RoomTransport {
public:
    struct Connection {
        std::string url;
        std::vector<Json> sent;
        TransportEvents events;
    };

    explicit ScriptedTransport(std::vector<Connection>& connections) : connections_(connections) {}

    void Open(const std::string& url, TransportEvents events) override {
        connections_.push_back({url, {}, std::move(events)});
        connections_.back().events.onOpen();
    }
    void SendText(std::string text) override {
        connections_.back().sent.push_back(Json::parse(text));
    }
    void Close() override {}

private:
    std::vector<Connection>& connections_;
};

class Heard final : public RoomCallbacks {
public:
    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(int code, std::string_view) override {
        lines.push_back("join failed " + std::to_string(code));
    }
    void OnJoinRandomFailed(int code, std::string_view) override {
        lines.push_back("random failed " + std::to_string(code));
    }
    std::vector<std::string> lines;
};

class NetworkSessionRedirectTest : public ::testing::Test {
protected:
    NetworkSessionRedirectTest()
        : room(
              NetworkRoomSettings{
                  HOME, "ann", {}, [this](std::string_view line) { log.emplace_back(line); }},
              std::make_unique<ScriptedTransport>(connections)) {
        room.AddCallbackTarget(heard);
    }
    ~NetworkSessionRedirectTest() override { room.RemoveCallbackTarget(heard); }

    // The service's frame on the newest connection, acted on at the next poll.
    void Say(const std::string& frame) {
        connections.back().events.onText(frame);
        room.Poll();
    }
    void Welcome(const std::string& secret) {
        Say(R"({"t":"welcome","user":"guest-1","secret":")" + secret + R"("})");
        Say(R"({"t":"connected"})");
    }
    static std::string Joined(const std::string& name) {
        return R"({"t":"joined","room":{"name":")" + name +
               R"(","players":2,"options":{"maxPlayers":2,"visible":false,"playerTtl":null}},)"
               R"("you":2,"players":[{"actor":1,"user":"u1","nick":"bea","inactive":false},)"
               R"({"actor":2,"user":"guest-1","nick":"ann","inactive":false}],"master":1,)"
               R"("rejoin":false})";
    }

    static constexpr const char* HOME = "ws://127.0.0.1:9001/rooms";
    static constexpr const char* HOST = "ws://127.0.0.1:9002/rooms";
    std::vector<ScriptedTransport::Connection> connections;
    std::vector<std::string> log;
    Heard heard;
    NetworkRoomClient room;
};

TEST_F(NetworkSessionRedirectTest, ARedirectIsFollowedToTheHostAndOnlyTheHostsAnswerIsHeard) {
    ASSERT_TRUE(room.ConnectUsingSettings());
    room.Poll();
    Welcome("home-secret");
    ASSERT_TRUE(room.JoinRoom("friends"));
    room.Poll();
    Say(R"({"t":"redirect","to":")" + std::string(HOST) + R"(","op":"join","name":"friends"})");

    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[1].url, HOST);
    // The host never named this player: no secret of another instance goes to it.
    ASSERT_EQ(connections[1].sent.size(), 2u);
    EXPECT_EQ(connections[1].sent[0], Json::parse(R"({"t":"connect","nick":"ann","got":0})"));
    EXPECT_EQ(connections[1].sent[1], Json::parse(R"({"t":"join","name":"friends"})"));
    Welcome("host-secret");
    Say(Joined("friends"));
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(room.Session().CurrentServiceUrl(), HOST);

    // A new connection goes home again, as the player home named.
    room.Disconnect();
    room.Poll();
    Say(R"({"t":"disconnected","cause":"client"})");
    ASSERT_TRUE(room.ConnectUsingSettings());
    room.Poll();
    EXPECT_EQ(connections.back().url, HOME);
    EXPECT_EQ(connections.back().sent.front(),
              Json::parse(R"({"t":"connect","nick":"ann","secret":"home-secret","got":0})"));
}

TEST_F(NetworkSessionRedirectTest, ARedirectThatMustNotBeFollowedFailsTheRequest) {
    struct Case {
        std::string redirects; // frames the service answers, one after another
        std::string heard;
    };
    const std::string plainAway =
        R"({"t":"redirect","to":"ws://192.0.2.7:9002/rooms","op":"joinRandom"})";
    const std::string onward =
        R"({"t":"redirect","to":"ws://127.0.0.1:9003/rooms","op":"joinRandom"})";
    const Case cases[] = {
        // Plain ws:// would carry the player's ticket and secret in the clear off this machine.
        {plainAway, "random failed 32760"},
        // Sent on and on: the session gives up rather than going round the instances.
        {onward + onward + onward + onward, "random failed 32760"},
    };
    for (const Case& test : cases) {
        connections.clear();
        heard.lines.clear();
        ASSERT_TRUE(room.ConnectUsingSettings());
        room.Poll();
        Welcome("s");
        ASSERT_TRUE(room.JoinRandomRoom());
        room.Poll();
        for (std::size_t at = 0; at < test.redirects.size();) {
            const std::size_t end = test.redirects.find("}", at) + 1;
            const std::size_t before = connections.size();
            Say(test.redirects.substr(at, end - at));
            if (connections.size() > before) {
                Welcome("x");
            }
            at = end;
        }
        EXPECT_EQ(heard.lines, (std::vector<std::string>{"connected", test.heard}))
            << test.redirects;
        EXPECT_LE(connections.size(), 4u);
        room.Session().DisconnectNow();
    }
}

} // namespace
} // namespace Tessel::Platform::Net
