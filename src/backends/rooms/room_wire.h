// The room service's frames on a network: one JSON object per WebSocket text frame, its kind in
// "t". The server and the network client share this codec, so both read exactly what the other
// writes. Decoding is strict: a frame that is not JSON, nests deeper than a few levels, lacks a
// member, carries one of the wrong kind or one it does not know, or names no known kind is an
// error value; nothing here throws.
//
// Client to service (P: a player, see below):
//   {"t":"connect","nick":S[,"ticket":S][,"secret":S][,"got":N]}   opens the session; the
//        service names the user: from the account of a valid session ticket, from the rejoin
//        secret of an earlier connection, or a new guest. "got" asks for numbered frames (below)
//        and names the last delivery the client holds of the player of "secret" (0: none)
//   {"t":"ping","id":N}                                   answered by a pong after all before it
//   {"t":"ack","n":N}                                     the client holds every delivery to N
//   {"t":"disconnect"}  {"t":"joinRandom"}  {"t":"join","name":S}  {"t":"rejoin","name":S}
//   {"t":"create","name":S,"options":O}                  O: {"maxPlayers":N|null,"visible":B,
//                                                            "playerTtl":N|null}
//   {"t":"leave","inactive":B}
//   {"t":"instantiate","object":N,"template":S,"at":[X,Y,Z]}
//   {"t":"transfer","object":N,"to":ACTOR}
//   {"t":"message","object":N,"name":S,"args":[N or S, ...]}   (N: a 32-bit integer)
//   {"t":"event","code":0..255}  {"t":"loadScene","scene":S}
// Service to client:
//   {"t":"welcome","user":S,"secret":S}   the identity of this connection, before "connected"
//   {"t":"pong","id":N}  {"t":"error","code":S,"message":S}   (codes: RefusalCodeName)
//   {"t":"redirect","to":URL,"op":"joinRandom"|"join"|"rejoin"[,"name":S]}   the room asked for
//        is hosted by the instance of the service at URL: connect there and ask again
//   {"t":"connected"}  {"t":"disconnected","cause":"client"|"lost"|"refused"}  {"t":"left"}
//   {"t":"joined","room":{"name":S,"players":N,"options":O},"you":ACTOR,"players":[P...],
//        "master":ACTOR,"rejoin":B[,"object":OS]}
//   {"t":"entered","player":P}  {"t":"gone","player":P}  {"t":"master","player":P}
//   {"t":"failed","op":"joinRandom"|"create"|"join","code":N,"message":S}
//   {"t":"created","object":OS}  {"t":"owner","object":N,"owner":P[,"previous":P]}
//   {"t":"message","object":N,"name":S,"args":[...],"from":P}  {"t":"event","code":N,"from":P}
//   {"t":"loadScene","scene":S}
// P: {"actor":N,"user":S,"nick":S,"inactive":B}
// OS: {"id":N,"template":S,"at":[X,Y,Z],"creator":P,"owner":P}
//
// Numbered frames, for a session whose connect carried "got": every delivery to a player carries
// "n", counting from 1 across all the connections of that player, and so does every play request
// of a client in a room (leave, instantiate, transfer, message, event, loadScene). Each side
// says now and then, in an "ack" frame, the last number it holds, and forgets what it kept to send
// again up to it. A client that connects again as the same player states in "got" the last
// delivery it holds, and the service sends again, after the rejoin's "joined", what came after;
// the service's welcome states in "got" the last request it handled of that player, the client
// sends again what came after, and the service ignores a number it has handled already.
//   {"t":"welcome","user":S,"secret":S[,"got":N]}   {"t":"ack","n":N}   (service to client)
#pragma once

#include "backends/rooms/room_deliveries.h"
#include "backends/rooms/room_refusal.h"
#include "backends/rooms/room_requests.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::Rooms {

// How a client opens its session on the network. A ConnectRequest travels as this frame: the
// service, not the client, names the user.
struct ConnectFrame {
    std::string nickName;
    std::optional<std::string> ticket;       // the session ticket of this server's accounts
    std::optional<std::string> rejoinSecret; // from an earlier connection's welcome
    // With it the session's frames are numbered: the last delivery number the client holds of
    // the player of `rejoinSecret`, 0 when it holds none.
    std::optional<std::uint64_t> lastDelivery;
};

// Asks the service to answer once everything sent before it has been handled.
struct PingFrame {
    std::uint32_t id = 0;
};

// The sender holds every numbered frame of the other side up to `number`.
struct AckFrame {
    std::uint64_t number = 0;
};

using ClientFrame = std::variant<ConnectFrame, PingFrame, AckFrame, RoomRequest>;

// The identity the service gave this connection.
struct WelcomeFrame {
    std::string userId;
    std::string rejoinSecret; // presented again to come back as the same player
    // For a numbered session: the last request number of this player the service has handled.
    std::optional<std::uint64_t> lastRequest;
};

struct PongFrame {
    std::uint32_t id = 0;
};

// A refused request or frame.
struct ErrorFrame {
    RefusalCode code = RefusalCode::NotAllowed;
    std::string message;
};

// The matchmaking requests another instance of the service may have to answer.
using RedirectedRequest = std::variant<JoinRandomRoomRequest, JoinRoomRequest, RejoinRoomRequest>;

// The room asked for is hosted by another instance of the service: the client connects to it
// at `serviceUrl`, as the same player where it can, and makes the request there.
struct RedirectFrame {
    std::string serviceUrl; // ws://host:port/rooms or wss://...
    RedirectedRequest request;
};

using ServerFrame =
    std::variant<WelcomeFrame, PongFrame, ErrorFrame, RedirectFrame, AckFrame, RoomDelivery>;

// A decoded frame, or why the text is not one.
template <class Frame>
struct [[nodiscard]] Decoded {
    std::optional<Frame> frame;
    std::string error;        // empty when a frame was read
    std::uint64_t number = 0; // the frame's "n"; 0 when it carries none

    explicit operator bool() const { return frame.has_value(); }
};

// Frames nested deeper than this are refused before they are parsed.
inline constexpr int WIRE_MOST_NESTING = 8;
// Frame numbers stay below this, so that any JSON reader holds them exactly.
inline constexpr std::int64_t WIRE_MOST_NUMBER = (std::int64_t{1} << 53) - 1;

std::string EncodeClientFrame(const ClientFrame& frame);
std::string EncodeServerFrame(const ServerFrame& frame);
// Writes the frame's text onto the end of `text`, as EncodeServerFrame returns it.
void AppendServerFrame(const ServerFrame& frame, std::string& text);
// The encoded frame with its number: `{"n":N,` in place of its opening brace, so that a frame
// encoded once can be numbered for each of its receivers.
std::string NumberFrame(std::string_view encoded, std::uint64_t number);
// Whether a request of this kind is numbered in a numbered session when its client is in a room:
// the play requests, whose effect the client has already counted on.
bool IsNumberedRequest(const RoomRequest& request);
Decoded<ClientFrame> DecodeClientFrame(std::string_view text);
Decoded<ServerFrame> DecodeServerFrame(std::string_view text);

} // namespace Tessel::Platform::Rooms
