/*
 * Checks the codec that turns room frames into JSON text and back. Two lists of sample frames, one
 * for each direction, feed the tests for reading back, for exact bytes and for numbering, so a
 * sample added to a list is covered by all of them. Frames are compared by their variant index and
 * by encoding the decoded frame again, not field by field. Further tests feed hand-written text to
 * the decoders and look for a part of the expected error, which pins down which inputs are refused
 * and for what reason.
 */
#include "backends/rooms/room_wire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tessel::Platform::Rooms {
namespace {

// The user text is derived from the nickname but differs from it, "user-ann" beside "ann", so a
// codec that swapped the two would not reproduce the text.
RoomPlayer Player(int actor, std::string nick, bool inactive = false) {
    return RoomPlayer{actor, "user-" + nick, nick, false, inactive};
}

// The three coordinates differ and are exact in binary, so neither a swap nor rounding can hide.
// The two players differ for the same reason.
RoomObjectState Board() {
    return RoomObjectState{1, "GameBoard", {1.5f, -2.0f, 0.0f}, Player(1, "ann"), Player(2, "bea")};
}

// Every kind of frame, each field away from its default, so that a field the codec drops or
// mixes up changes the text written again.
std::vector<ClientFrame> ClientFrames() {
    // The list holds both ends of the 32-bit range. The lowest is written as a subtraction because
    // 2147483648 alone does not fit an int before the minus sign applies. The first text is itself
    // JSON with quotes and a backslash, which must be escaped once more, and the last has letters
    // outside ASCII.
    std::vector<RoomArgument> arguments{std::int32_t{-2147483647 - 1},
                                        std::string("{\"a\":\"\\n\"}"), std::int32_t{2147483647},
                                        std::string("ünï")};
    // Optional fields appear both empty and filled. 9007199254740991 is 2^53 - 1, one below the
    // number that the malformed cases refuse for an ack. Rooms named "null" check that a text with
    // that spelling is not taken for a JSON null.
    return {
        ConnectFrame{"ann", std::nullopt, std::nullopt, std::nullopt},
        ConnectFrame{"ann", "ticket", "secret", 9007199254740991u},
        PingFrame{4294967295u},
        AckFrame{12},
        RoomRequest(DisconnectRequest{}),
        RoomRequest(JoinRandomRoomRequest{}),
        RoomRequest(CreateRoomRequest{"null", RoomOptions{2, true, 30000}}),
        RoomRequest(CreateRoomRequest{"secret", RoomOptions{std::nullopt, false, std::nullopt}}),
        RoomRequest(JoinRoomRequest{"secret"}),
        RoomRequest(RejoinRoomRequest{"null"}),
        RoomRequest(LeaveRoomRequest{true}),
        RoomRequest(InstantiateRequest{7, "GameBoard", {0.25f, 3.0f, -1.0f}}),
        RoomRequest(TransferOwnershipRequest{7, 2}),
        RoomRequest(RoomMessageRequest{7, "PerformNormalMove", arguments}),
        RoomRequest(RoomMessageRequest{7, "RegenerateLevel", {}}),
        RoomRequest(RaiseEventRequest{255}),
        RoomRequest(LoadSceneRequest{"GameScene"}),
    };
}

std::vector<ServerFrame> ServerFrames() {
    // This is the full form: a rejoin with an object present, one player inactive, and a local
    // actor, 2, that is not the master, 1, so mixing up those two numbers would show.
    JoinedRoomDelivery joined{RoomInfo{"null", 2, RoomOptions{2, true, 30000}},
                              2,
                              {Player(1, "ann"), Player(2, "bea", true)},
                              1,
                              Board(),
                              true};
    // The opposite form: no object, default room options and no rejoin, so absent values have to
    // survive the trip as well.
    JoinedRoomDelivery fresh{
        RoomInfo{"x", 1, RoomOptions{}}, 1, {Player(1, "ann")}, 1, std::nullopt, false};
    // The two welcome frames differ only in their last field, empty against 0, so a zero must not
    // be read as absent. The nickname of actor 4 gathers a quote, a backslash, control characters,
    // a slash and a two-byte letter, which covers short escapes, numeric escapes and characters
    // that are written as they are.
    return {
        WelcomeFrame{"guest-1", "0123abcd", std::nullopt},
        WelcomeFrame{"guest-1", "0123abcd", 0u},
        AckFrame{3},
        PongFrame{9},
        ErrorFrame{RefusalCode::NotOwner, "only the owner"},
        RedirectFrame{"ws://127.0.0.1:9001/rooms", JoinRandomRoomRequest{}},
        RedirectFrame{"wss://b.example.org/rooms", JoinRoomRequest{"secret"}},
        RedirectFrame{"ws://[::1]:9002/rooms", RejoinRoomRequest{"null"}},
        RoomDelivery(ConnectedDelivery{}),
        RoomDelivery(DisconnectedDelivery{DisconnectCause::ServiceRefused}),
        RoomDelivery(joined),
        RoomDelivery(fresh),
        RoomDelivery(LeftRoomDelivery{}),
        RoomDelivery(PlayerEnteredDelivery{Player(3, "cat")}),
        RoomDelivery(PlayerEnteredDelivery{Player(4, "a\"b\\c\x01\x1f\x7f\t\r\n\b\f/\xc3\xa9")}),
        RoomDelivery(PlayerLeftDelivery{Player(3, "cat", true)}),
        RoomDelivery(MasterSwitchedDelivery{Player(2, "bea")}),
        RoomDelivery(OperationFailedDelivery{RoomOperation::Create,
                                             RoomErrorCode::GameIdAlreadyExists, "exists"}),
        RoomDelivery(ObjectCreatedDelivery{Board()}),
        RoomDelivery(OwnerChangedDelivery{1, Player(2, "bea"), Player(1, "ann")}),
        RoomDelivery(OwnerChangedDelivery{1, Player(1, "ann"), std::nullopt}),
        RoomDelivery(RoomMessageDelivery{1, "SetLevel", {std::string("{}"), 5}, Player(1, "ann")}),
        RoomDelivery(RoomEventDelivery{2, Player(1, "ann")}),
        RoomDelivery(LoadSceneDelivery{"GameScene"}),
    };
}

TEST(RoomWireTest, EveryClientFrameReadsBackAsItWasWritten) {
    for (const ClientFrame& frame : ClientFrames()) {
        const std::string text = EncodeClientFrame(frame);
        const Decoded<ClientFrame> decoded = DecodeClientFrame(text);
        // An ASSERT, since the lines below dereference the decoded frame; a failure ends the test
        // at this sample.
        ASSERT_TRUE(decoded) << text << ": " << decoded.error;
        // The index tells only the outer kind. For a RoomRequest, the text comparison below is
        // what separates a join from a rejoin.
        EXPECT_EQ(decoded.frame->index(), frame.index()) << text;
        EXPECT_EQ(EncodeClientFrame(*decoded.frame), text);
    }
}

TEST(RoomWireTest, EveryServerFrameReadsBackAsItWasWritten) {
    for (const ServerFrame& frame : ServerFrames()) {
        const std::string text = EncodeServerFrame(frame);
        const Decoded<ServerFrame> decoded = DecodeServerFrame(text);
        ASSERT_TRUE(decoded) << text << ": " << decoded.error;
        EXPECT_EQ(decoded.frame->index(), frame.index()) << text;
        EXPECT_EQ(EncodeServerFrame(*decoded.frame), text);
    }
}

// The frames are written without the JSON library, in the bytes it would write for them: the
// library reads each one and writes it back unchanged, members in the order of their names.
TEST(RoomWireTest, EveryFrameIsWrittenInTheBytesTheJsonLibraryWritesForIt) {
    // In dump, -1 asks for one line without spaces and false leaves letters outside ASCII
    // unescaped. Parsing throws on text that is not JSON, which fails the test too.
    const auto rewritten = [](const std::string& text) {
        return nlohmann::json::parse(text).dump(-1, ' ', false,
                                                nlohmann::json::error_handler_t::replace);
    };
    for (const ClientFrame& frame : ClientFrames()) {
        const std::string text = EncodeClientFrame(frame);
        EXPECT_EQ(rewritten(text), text);
    }
    for (const ServerFrame& frame : ServerFrames()) {
        const std::string text = EncodeServerFrame(frame);
        EXPECT_EQ(rewritten(text), text);
        // Appending must leave what the string already holds, so several frames can be gathered in
        // one buffer.
        std::string appended = "kept";
        AppendServerFrame(frame, appended);
        EXPECT_EQ(appended, "kept" + text);
    }
}

// Text that is not UTF-8 cannot be read back; it is written as the library writes it, each bad
// sequence replaced.
TEST(RoomWireTest, TextThatIsNotUtf8IsReplacedAsTheJsonLibraryReplacesIt) {
    // The samples are a byte that can never occur, sequences cut short at the end or by another
    // character, an encoded surrogate and stray continuation bytes. The one with "ok" holds a
    // valid four-byte character, which has to pass unchanged.
    for (const std::string nick : {"\xff", "a\xc3", "\xc3(", "\xe2\x82", "ok\xf0\x9f\x98\x80!",
                                   "\xed\xa0\x80", "\x80\x80x"}) {
        const std::string text =
            EncodeServerFrame(RoomDelivery(PlayerEnteredDelivery{Player(1, nick)}));
        const std::string expected =
            nlohmann::json(nick).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The dumped value includes its quotes. With the member name before it and the comma after
        // it, the whole value must match, not just a part. The comma is there because "user"
        // follows "nick" in name order.
        EXPECT_NE(text.find("\"nick\":" + expected + ","), std::string::npos) << text;
        EXPECT_TRUE(DecodeServerFrame(text)) << text;
    }
}

// A frame is encoded once and numbered for each receiver; the number reads back apart from the
// frame, which reads as the same frame unnumbered.
TEST(RoomWireTest, ANumberedFrameReadsBackAsItsFrameAndItsNumber) {
    for (const ServerFrame& frame : ServerFrames()) {
        // Among server frames only deliveries are numbered; a welcome with a number is refused in
        // the malformed cases.
        if (!std::holds_alternative<RoomDelivery>(frame)) {
            continue;
        }
        const std::string text = EncodeServerFrame(frame);
        // 4503599627370496 is 2^52, far beyond 32 bits, so a number squeezed through a narrower
        // type would come back changed.
        const Decoded<ServerFrame> decoded = DecodeServerFrame(NumberFrame(text, 4503599627370496));
        ASSERT_TRUE(decoded) << text << ": " << decoded.error;
        EXPECT_EQ(decoded.number, 4503599627370496u);
        EXPECT_EQ(EncodeServerFrame(*decoded.frame), text);
        // Zero stands for "no number" in the result. A frame that spells out "n":0 is refused, so
        // the two cannot be confused.
        EXPECT_EQ(DecodeServerFrame(text).number, 0u);
    }
    for (const ClientFrame& frame : ClientFrames()) {
        const auto* request = std::get_if<RoomRequest>(&frame);
        // An ack already uses the member "n" for its own content, so it cannot carry a frame
        // number beside it.
        if (std::holds_alternative<AckFrame>(frame)) {
            continue;
        }
        const std::string numbered = NumberFrame(EncodeClientFrame(frame), 7);
        const Decoded<ClientFrame> decoded = DecodeClientFrame(numbered);
        // Only the play requests are numbered; the rest refuse a number.
        EXPECT_EQ(static_cast<bool>(decoded), request != nullptr && IsNumberedRequest(*request))
            << numbered << ": " << decoded.error;
        // A refused frame has nothing to compare; the check above has already settled whether
        // refusal was right.
        if (decoded) {
            EXPECT_EQ(decoded.number, 7u);
            EXPECT_EQ(EncodeClientFrame(*decoded.frame), EncodeClientFrame(frame));
        }
    }
}

TEST(RoomWireTest, AMessageKeepsItsArgumentsKindsAndValues) {
    const Decoded<ClientFrame> decoded = DecodeClientFrame(
        R"({"t":"message","object":3,"name":"PerformNormalMove","args":[10,"11",-4]})");
    ASSERT_TRUE(decoded) << decoded.error;
    const auto& message = std::get<RoomMessageRequest>(std::get<RoomRequest>(*decoded.frame));
    // In the sent text, 10 is a number and "11" a text. Comparing variants below checks the kind
    // as well as the value, so turning "11" into 11 would fail.
    EXPECT_EQ(message.objectId, 3);
    EXPECT_EQ(message.arguments,
              (std::vector<RoomArgument>{10, std::string("11"), std::int32_t{-4}}));
}

// A ConnectRequest holds a user and a nickname, but only the nickname is written. It reads back as
// a ConnectFrame and not as a RoomRequest, so it would fail the index check if it stood in
// ClientFrames. The last line checks the other side: a connect text that names a user is refused,
// not read with the user ignored.
TEST(RoomWireTest, AConnectRequestTravelsWithoutTheUserTheClientWouldClaim) {
    const std::string text =
        EncodeClientFrame(RoomRequest(ConnectRequest{"someone-else", "mallory"}));
    EXPECT_EQ(text.find("someone-else"), std::string::npos) << text;
    const Decoded<ClientFrame> decoded = DecodeClientFrame(text);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(std::get<ConnectFrame>(*decoded.frame).nickName, "mallory");
    EXPECT_FALSE(DecodeClientFrame(R"({"t":"connect","nick":"m","user":"someone-else"})"));
}

struct Malformed {
    const char* text;
    const char* problem; // a part of the error
};

TEST(RoomWireTest, AMalformedClientFrameIsAnErrorThatSaysWhy) {
    // Balanced and valid JSON, 20 lists deep, so depth is the only thing wrong with it. The table
    // keeps a bare pointer to its characters, so this string must outlive the table.
    const std::string deep = std::string(20, '[') + std::string(20, ']');
    // The 100000 spaces stand between the value and the closing brace, making a long but valid
    // frame.
    const std::string huge = R"({"t":"event","code":1)" + std::string(100000, ' ') + "}";
    // Several numbers sit one step past a limit: 256 for a byte, 4294967296 for 32 unsigned bits,
    // 2147483648 for 32 signed bits and 9007199254740992, which is 2^53, for an ack. An argument
    // that is not a text must be a whole number, so the nested list [1] is reported as "not a
    // whole number". A number on a join or a ping is refused even though the rest of the frame is
    // sound.
    const Malformed cases[] = {
        {"", "not JSON"},
        {"\xff\xfe garbage", "not JSON"},
        {R"({"t":"join","name":"a")", "not JSON"},
        {"[1,2,3]", "is not an object"},
        {"42", "is not an object"},
        {"{}", "lacks t"},
        {R"({"t":7})", "t is not a text"},
        {R"({"t":"dance"})", "no known kind"},
        {R"({"t":"join"})", "lacks name"},
        {R"({"t":"join","name":5})", "name is not a text"},
        {R"({"t":"join","name":"a","extra":1})", "unknown member"},
        {R"({"t":"leave","inactive":"yes"})", "not true or false"},
        {R"({"t":"event","code":256})", "out of range"},
        {R"({"t":"event","code":-1})", "out of range"},
        {R"({"t":"event","code":1.5})", "not a whole number"},
        {R"({"t":"transfer","object":1,"to":4294967296})", "out of range"},
        {R"({"t":"message","object":1,"name":"M","args":[2147483648]})", "out of range"},
        {R"({"t":"message","object":1,"name":"M","args":[[1]]})", "not a whole number"},
        {R"({"t":"message","object":1,"name":"M","args":{}})", "not a list"},
        {R"({"t":"instantiate","object":1,"template":"B","at":[1,2]})", "three numbers"},
        {R"({"t":"instantiate","object":1,"template":"B","at":[1,2,"z"]})", "three numbers"},
        {R"({"t":"create","name":"r","options":{"visible":true}})", "lacks maxPlayers"},
        {R"({"t":"create","name":"r","options":[]})", "is not an object"},
        {R"({"t":"ping","id":-3})", "out of range"},
        {R"({"t":"ack","n":9007199254740992})", "out of range"},
        {R"({"n":0,"t":"leave","inactive":true})", "not a frame number"},
        {R"({"n":"1","t":"leave","inactive":true})", "not a whole number"},
        {R"({"n":1,"t":"join","name":"a"})", "carries a number"},
        {R"({"n":1,"t":"ping","id":1})", "carries a number"},
        {deep.c_str(), "nests deeper"},
    };
    for (const Malformed& malformed : cases) {
        const Decoded<ClientFrame> decoded = DecodeClientFrame(malformed.text);
        EXPECT_FALSE(decoded) << malformed.text;
        // A frame that was wrongly accepted does not stop the loop, so one run reports every case
        // that fails.
        EXPECT_NE(decoded.error.find(malformed.problem), std::string::npos)
            << malformed.text << " gave: " << decoded.error;
    }
    // Surrounding space is JSON; a frame's size is the transport's to limit.
    EXPECT_TRUE(DecodeClientFrame(huge));
}

TEST(RoomWireTest, AMalformedServerFrameIsAnErrorThatSaysWhy) {
    // Names outside a fixed set, such as "teapot" or "bored", are errors and do not fall back to a
    // default. A redirect can carry a join, a rejoin or a random join, as in ServerFrames, but not
    // a create. Neighbouring raw strings are joined into one text.
    const Malformed cases[] = {
        {R"({"t":"error","code":"teapot","message":"m"})", "not a refusal code"},
        {R"({"t":"disconnected","cause":"bored"})", "not a cause"},
        {R"({"t":"failed","op":"fly","code":1,"message":"m"})", "not an operation"},
        {R"({"t":"entered","player":{"actor":1,"user":"u","nick":"n"}})", "lacks inactive"},
        {R"({"t":"joined","room":{"name":"r","players":1,"options":{"maxPlayers":null,)"
         R"("visible":true,"playerTtl":null}},"you":1,"players":{},"master":1,"rejoin":false})",
         "players is not a list"},
        {R"({"t":"owner","object":1,"owner":{"actor":"1","user":"u","nick":"n",)"
         R"("inactive":false}})",
         "not a whole number"},
        {R"({"t":"connected","x":1})", "unknown member"},
        {R"({"t":"redirect","to":"ws://127.0.0.1:1/rooms","op":"create","name":"r"})",
         "not a redirected request"},
        {R"({"t":"redirect","to":"ws://127.0.0.1:1/rooms","op":"join"})", "lacks name"},
        {R"({"n":2,"t":"welcome","user":"u","secret":"s"})", "carries a number"},
        {R"({"n":-2,"t":"connected"})", "out of range"},
    };
    for (const Malformed& malformed : cases) {
        const Decoded<ServerFrame> decoded = DecodeServerFrame(malformed.text);
        EXPECT_FALSE(decoded) << malformed.text;
        EXPECT_NE(decoded.error.find(malformed.problem), std::string::npos)
            << malformed.text << " gave: " << decoded.error;
    }
}

} // namespace
} // namespace Tessel::Platform::Rooms
