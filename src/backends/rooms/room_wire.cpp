/*
 * Turns the frames between client and room service into JSON text and back. Encoding visits the
 * frame's variant with a writer struct that puts out the members in name order. Decoding goes
 * through DecodeFrame, which checks the nesting, parses, takes out the kind "t" and the frame
 * number "n", and lets the reader for that side pick the members by kind. All readers of one frame
 * share a single error string: the first problem stays, later reads yield defaults, and no frame
 * comes out. A new kind needs both its writer and its reader branch.
 */
#include "backends/rooms/room_wire.h"

#include "backends/rooms/json_writer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace Tessel::Platform::Rooms {

using Json = nlohmann::json;

namespace {

// ---- Writing ----
// Every object's members are written in the order of their names, as the reading side's library
// writes them too.

void WriteOptionalInt(JsonWriter& json, const std::optional<int>& value) {
    // An unset value is written as null and not left out, because OptionalInt on the reading side
    // demands that the member be there.
    if (value) {
        json.Integer(*value);
    } else {
        json.Null();
    }
}

void WriteOptions(JsonWriter& json, const RoomOptions& options) {
    json.Open().Key("maxPlayers");
    WriteOptionalInt(json, options.maxPlayers);
    json.Key("playerTtl");
    WriteOptionalInt(json, options.playerTtl);
    json.Key("visible").Flag(options.isVisible).Close();
}

// ReadPlayer accepts exactly these four members, so one added here must be added there too.
void WritePlayer(JsonWriter& json, const RoomPlayer& player) {
    json.Open()
        .Key("actor")
        .Integer(player.actorNumber)
        .Key("inactive")
        .Flag(player.isInactive)
        .Key("nick")
        .Text(player.nickName)
        .Key("user")
        .Text(player.userId)
        .Close();
}

void WritePosition(JsonWriter& json, const ObjectPosition& position) {
    json.OpenList().Number(position.x).Number(position.y).Number(position.z).CloseList();
}

// The JSON type carries the argument's type: the number 7 goes out as 7 and the text "7" in
// quotes, and ReadArguments tells them apart by that alone.
void WriteArguments(JsonWriter& json, const std::vector<RoomArgument>& arguments) {
    json.OpenList();
    for (const RoomArgument& argument : arguments) {
        if (const auto* number = std::get_if<std::int32_t>(&argument)) {
            json.Integer(*number);
        } else {
            json.Text(std::get<std::string>(argument));
        }
    }
    json.CloseList();
}

void WriteObject(JsonWriter& json, const RoomObjectState& object) {
    json.Open().Key("at");
    WritePosition(json, object.position);
    json.Key("creator");
    WritePlayer(json, object.creator);
    json.Key("id").Integer(object.objectId).Key("owner");
    WritePlayer(json, object.owner);
    json.Key("template").Text(object.templateName).Close();
}

// These names are read back by CauseFromName, which compares against this function's results. The
// return after the switch covers a value outside the named ones.
std::string_view CauseName(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::ClientRequest:
        return "client";
    case DisconnectCause::ConnectionLost:
        return "lost";
    case DisconnectCause::ServiceRefused:
        return "refused";
    }
    return "lost";
}

std::string_view OperationName(RoomOperation operation) {
    switch (operation) {
    case RoomOperation::JoinRandom:
        return "joinRandom";
    case RoomOperation::Create:
        return "create";
    case RoomOperation::Join:
        return "join";
    }
    return "join";
}

// Ends an object with its kind, which sorts after every other member name.
void CloseWithKind(JsonWriter& json, std::string_view kind) {
    json.Key("t").Text(kind).Close();
}

// A frame of nothing but its kind.
void WriteKindOnly(JsonWriter& json, std::string_view kind) {
    json.Open();
    CloseWithKind(json, kind);
}

// A frame of a kind and one text member whose name sorts before "t".
void WriteKindAndText(JsonWriter& json, std::string_view kind, std::string_view name,
                      std::string_view value) {
    // It works for "cause", "name", "nick" and "scene"; a member sorting after "t" has to be
    // written out by hand, as "template" and "to" are.
    json.Open().Key(name).Text(value);
    CloseWithKind(json, kind);
}

void WriteAck(JsonWriter& json, const AckFrame& ack) {
    // Here "n" is what the frame says, the number being acknowledged, and not a number of the
    // frame itself. DecodeFrame makes an exception for this kind.
    json.Open().Key("n").Integer(static_cast<std::int64_t>(ack.number));
    CloseWithKind(json, "ack");
}

// Visitor for RoomRequest. Each alternative of the variant needs its own overload, or std::visit
// does not compile.
struct RequestWriter {
    JsonWriter& json;
    void operator()(const ConnectRequest& request) const {
        // The user id is not put on the wire. The text reads back as a ConnectFrame without
        // ticket, secret or last delivery.
        WriteKindAndText(json, "connect", "nick", request.nickName);
    }
    void operator()(const DisconnectRequest&) const { WriteKindOnly(json, "disconnect"); }
    void operator()(const JoinRandomRoomRequest&) const { WriteKindOnly(json, "joinRandom"); }
    void operator()(const CreateRoomRequest& request) const {
        json.Open().Key("name").Text(request.name).Key("options");
        WriteOptions(json, request.options);
        CloseWithKind(json, "create");
    }
    void operator()(const JoinRoomRequest& request) const {
        WriteKindAndText(json, "join", "name", request.name);
    }
    void operator()(const RejoinRoomRequest& request) const {
        WriteKindAndText(json, "rejoin", "name", request.name);
    }
    void operator()(const LeaveRoomRequest& request) const {
        json.Open().Key("inactive").Flag(request.becomeInactive);
        CloseWithKind(json, "leave");
    }
    void operator()(const InstantiateRequest& request) const {
        json.Open().Key("at");
        WritePosition(json, request.position);
        json.Key("object").Integer(request.objectId);
        // The kind cannot close this object, since "t" sorts before "template".
        json.Key("t").Text("instantiate").Key("template").Text(request.templateName).Close();
    }
    void operator()(const TransferOwnershipRequest& request) const {
        json.Open().Key("object").Integer(request.objectId);
        json.Key("t").Text("transfer").Key("to").Integer(request.newOwnerActorNumber).Close();
    }
    void operator()(const RoomMessageRequest& request) const {
        json.Open().Key("args");
        WriteArguments(json, request.arguments);
        json.Key("name").Text(request.name).Key("object").Integer(request.objectId);
        CloseWithKind(json, "message");
    }
    void operator()(const RaiseEventRequest& request) const {
        json.Open().Key("code").Integer(request.code);
        CloseWithKind(json, "event");
    }
    void operator()(const LoadSceneRequest& request) const {
        WriteKindAndText(json, "loadScene", "scene", request.sceneName);
    }
};

struct DeliveryWriter {
    JsonWriter& json;
    void operator()(const ConnectedDelivery&) const { WriteKindOnly(json, "connected"); }
    void operator()(const DisconnectedDelivery& delivery) const {
        WriteKindAndText(json, "disconnected", "cause", CauseName(delivery.cause));
    }
    void operator()(const JoinedRoomDelivery& delivery) const {
        json.Open().Key("master").Integer(delivery.masterActorNumber);
        // A room without an object leaves the member out. A null would not do, because the reader
        // takes any present member for an object and refuses it if it is not one.
        if (delivery.object) {
            json.Key("object");
            WriteObject(json, *delivery.object);
        }
        json.Key("players").OpenList();
        for (const RoomPlayer& player : delivery.players) {
            WritePlayer(json, player);
        }
        json.CloseList().Key("rejoin").Flag(delivery.isRejoin);
        // "players" occurs twice in this frame: inside "room" it is the count, outside it is the
        // list.
        json.Key("room").Open().Key("name").Text(delivery.room.name).Key("options");
        WriteOptions(json, delivery.room.options);
        json.Key("players").Integer(delivery.room.playerCount).Close();
        json.Key("t").Text("joined").Key("you").Integer(delivery.localActorNumber).Close();
    }
    void operator()(const LeftRoomDelivery&) const { WriteKindOnly(json, "left"); }
    void operator()(const PlayerEnteredDelivery& delivery) const {
        WriteWithPlayer("entered", delivery.player);
    }
    void operator()(const PlayerLeftDelivery& delivery) const {
        WriteWithPlayer("gone", delivery.player);
    }
    void operator()(const MasterSwitchedDelivery& delivery) const {
        WriteWithPlayer("master", delivery.newMaster);
    }
    void operator()(const OperationFailedDelivery& delivery) const {
        // The error code travels as a number, while the operation beside it travels by name.
        json.Open().Key("code").Integer(static_cast<int>(delivery.code));
        json.Key("message")
            .Text(delivery.message)
            .Key("op")
            .Text(OperationName(delivery.operation));
        CloseWithKind(json, "failed");
    }
    void operator()(const ObjectCreatedDelivery& delivery) const {
        json.Open().Key("object");
        WriteObject(json, delivery.object);
        CloseWithKind(json, "created");
    }
    void operator()(const OwnerChangedDelivery& delivery) const {
        json.Open().Key("object").Integer(delivery.objectId).Key("owner");
        WritePlayer(json, delivery.newOwner);
        if (delivery.previousOwner) {
            json.Key("previous");
            WritePlayer(json, *delivery.previousOwner);
        }
        CloseWithKind(json, "owner");
    }
    void operator()(const RoomMessageDelivery& delivery) const {
        json.Open().Key("args");
        WriteArguments(json, delivery.arguments);
        json.Key("from");
        WritePlayer(json, delivery.sender);
        json.Key("name").Text(delivery.name).Key("object").Integer(delivery.objectId);
        CloseWithKind(json, "message");
    }
    void operator()(const RoomEventDelivery& delivery) const {
        json.Open().Key("code").Integer(delivery.code).Key("from");
        WritePlayer(json, delivery.sender);
        CloseWithKind(json, "event");
    }
    void operator()(const LoadSceneDelivery& delivery) const {
        WriteKindAndText(json, "loadScene", "scene", delivery.sceneName);
    }

    // Shared by the three kinds whose whole content is one player; ReadServerFrame reads them back
    // in one branch as well.
    void WriteWithPlayer(std::string_view kind, const RoomPlayer& player) const {
        json.Open().Key("player");
        WritePlayer(json, player);
        CloseWithKind(json, kind);
    }
};

// Visitor for what the service sends. Deliveries from the room are one alternative here and are
// themselves a variant, so they get a second visit with DeliveryWriter.
struct ServerFrameWriter {
    JsonWriter& json;
    void operator()(const WelcomeFrame& frame) const {
        json.Open();
        // Left out when there is no last request to report, which differs from reporting 0.
        if (frame.lastRequest) {
            json.Key("got").Integer(static_cast<std::int64_t>(*frame.lastRequest));
        }
        json.Key("secret").Text(frame.rejoinSecret);
        json.Key("t").Text("welcome").Key("user").Text(frame.userId).Close();
    }
    void operator()(const AckFrame& frame) const { WriteAck(json, frame); }
    void operator()(const PongFrame& frame) const {
        json.Open().Key("id").Integer(frame.id);
        CloseWithKind(json, "pong");
    }
    void operator()(const ErrorFrame& frame) const {
        json.Open()
            .Key("code")
            .Text(RefusalCodeName(frame.code))
            .Key("message")
            .Text(frame.message);
        CloseWithKind(json, "error");
    }
    void operator()(const RedirectFrame& frame) const {
        json.Open();
        std::visit(
            [&](const auto& request) {
                using Request = std::decay_t<decltype(request)>;
                // The test must be made at compile time, because a random join has no name and the
                // other branch would not compile for it.
                if constexpr (std::is_same_v<Request, JoinRandomRoomRequest>) {
                    json.Key("op").Text("joinRandom");
                } else {
                    json.Key("name").Text(request.name);
                    // Whatever is neither a random join nor a join is written as a rejoin, so
                    // another request type added to the redirect needs its own case here.
                    json.Key("op").Text(std::is_same_v<Request, JoinRoomRequest> ? "join"
                                                                                 : "rejoin");
                }
            },
            frame.request);
        json.Key("t").Text("redirect").Key("to").Text(frame.serviceUrl).Close();
    }
    void operator()(const RoomDelivery& delivery) const {
        std::visit(DeliveryWriter{json}, delivery);
    }
};

// ---- Reading ----

// Whether the text nests no deeper than WIRE_MOST_NESTING, counting brackets outside strings.
bool NestsShallowly(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // Only the one character after a backslash is skipped. In "a\"[" the escaped quote
            // does not end the string, so the bracket behind it is still text and is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly WIRE_MOST_NESTING levels pass; the next opening bracket fails.
            if (++depth > WIRE_MOST_NESTING) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the depth below zero, but such text is not JSON and
            // is turned away by the parse that follows.
            --depth;
        }
    }
    return true;
}

// Reads the members of one object; the first problem found is kept, and every read after it
// yields a default value, so a reader checks `ok` once at the end.
class Fields {
public:
    // Keeps references to the JSON value and to the error string, so both must outlive this
    // object. Nested readers are given the same string, which makes a problem in one of them stop
    // its parents too.
    Fields(const Json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {
        if (!object_.is_object()) {
            Fail("is not an object");
        }
    }

    bool ok() const { return error_.empty(); }

    // Refuses any member not named.
    void Only(std::initializer_list<std::string_view> names) {
        if (!ok()) {
            return;
        }
        // This finds only members that are too many. One that is missing is noticed when it is
        // read.
        for (const auto& [key, value] : object_.items()) {
            bool known = false;
            for (const std::string_view name : names) {
                known = known || key == name;
            }
            if (!known) {
                Fail("has an unknown member \"" + key + "\"");
                return;
            }
        }
    }

    // False once anything has failed, so the reads of optional members are skipped from then on. A
    // member that is present but null still counts as present.
    bool Has(std::string_view name) const { return ok() && object_.contains(name); }

    std::string Text(std::string_view name) {
        const Json* value = Member(name);
        if (value == nullptr) {
            return {};
        }
        // Values are not converted: a number where a text belongs is a fault in the frame.
        if (!value->is_string()) {
            Fail(std::string(name) + " is not a text");
            return {};
        }
        return value->get<std::string>();
    }

    bool Flag(std::string_view name) {
        const Json* value = Member(name);
        if (value == nullptr) {
            return false;
        }
        if (!value->is_boolean()) {
            Fail(std::string(name) + " is not true or false");
            return false;
        }
        return value->get<bool>();
    }

    // Both bounds are inclusive, and a failed read gives `least`, so even the default lies within
    // the range the caller is about to narrow to.
    std::int64_t Integer(std::string_view name, std::int64_t least, std::int64_t most) {
        const Json* value = Member(name);
        return value == nullptr ? least : IntegerOf(*value, std::string(name), least, most);
    }

    int Int(std::string_view name) {
        return static_cast<int>(Integer(name, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
    }

    // Here null means unset, but the member must still be present. Members that may be missing
    // altogether are asked for with Has first.
    std::optional<int> OptionalInt(std::string_view name) {
        const Json* value = Member(name);
        if (value == nullptr || value->is_null()) {
            return std::nullopt;
        }
        return static_cast<int>(IntegerOf(*value, std::string(name),
                                          std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()));
    }

    const Json& Raw(std::string_view name) {
        // Gives the failed read something lasting to refer to. A Fields built on this null reports
        // that it is not an object, but that goes unheard because the error is already set.
        static const Json NOTHING;
        const Json* value = Member(name);
        return value == nullptr ? NOTHING : *value;
    }

    // Builds the path that problems are reported under, such as "frame.object.owner" for a player
    // inside an object.
    std::string Where(std::string_view name) const { return where_ + "." + std::string(name); }

    // Only the first problem is kept, because the later ones tend to follow from it. A result
    // reads like "frame.options maxPlayers is not a whole number".
    void Fail(const std::string& problem) {
        if (ok()) {
            error_ = where_ + " " + problem;
        }
    }

    std::int64_t IntegerOf(const Json& value, const std::string& name, std::int64_t least,
                           std::int64_t most) {
        // This accepts signed and unsigned integers, but not 3.0, which the parser stores as a
        // floating-point number.
        if (!value.is_number_integer()) {
            Fail(name + " is not a whole number");
            return least;
        }
        // The parser stores non-negative integers as unsigned. They are compared as unsigned,
        // because 18446744073709551615 read as a signed number would turn into -1 and pass a range
        // that allows negatives. `least` is not tested on this path, so it must be 0 or below, and
        // `most` must not be negative.
        if (value.is_number_unsigned()) {
            const std::uint64_t number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(most)) {
                Fail(name + " is out of range");
                return least;
            }
            return static_cast<std::int64_t>(number);
        }
        const std::int64_t number = value.get<std::int64_t>();
        if (number < least || number > most) {
            Fail(name + " is out of range");
            return least;
        }
        return number;
    }

private:
    const Json* Member(std::string_view name) {
        // Also covers a value that is not an object, since the constructor has then failed
        // already.
        if (!ok()) {
            return nullptr;
        }
        const auto found = object_.find(name);
        if (found == object_.end()) {
            Fail("lacks " + std::string(name));
            return nullptr;
        }
        return &*found;
    }

    const Json& object_;
    std::string where_;
    std::string& error_;
};

// All three members must be present, though the two numbers may be null. The nested reader reports
// under the parent's path, such as "frame.options".
RoomOptions ReadOptions(Fields& parent, std::string_view name, std::string& error) {
    Fields fields(parent.Raw(name), parent.Where(name), error);
    fields.Only({"maxPlayers", "visible", "playerTtl"});
    RoomOptions options;
    options.maxPlayers = fields.OptionalInt("maxPlayers");
    options.isVisible = fields.Flag("visible");
    options.playerTtl = fields.OptionalInt("playerTtl");
    return options;
}

// Takes the path as text so that a list entry can be named by its index; the overload below serves
// players that are plain members.
RoomPlayer ReadPlayer(const Json& json, const std::string& where, std::string& error) {
    Fields fields(json, where, error);
    fields.Only({"actor", "user", "nick", "inactive"});
    RoomPlayer player;
    player.actorNumber = fields.Int("actor");
    player.userId = fields.Text("user");
    player.nickName = fields.Text("nick");
    player.isInactive = fields.Flag("inactive");
    return player;
}

RoomPlayer ReadPlayer(Fields& parent, std::string_view name, std::string& error) {
    return ReadPlayer(parent.Raw(name), parent.Where(name), error);
}

ObjectPosition ReadPosition(Fields& parent, std::string_view name, std::string& error) {
    const Json& value = parent.Raw(name);
    ObjectPosition position;
    // `error` is the string the parent writes to, so this catches a missing member as well as any
    // earlier problem.
    if (!error.empty()) {
        return position;
    }
    // The length has to match exactly: neither two coordinates nor four are taken.
    if (!value.is_array() || value.size() != 3) {
        parent.Fail(std::string(name) + " is not three numbers");
        return position;
    }
    float* coordinates[] = {&position.x, &position.y, &position.z};
    for (std::size_t i = 0; i < 3; ++i) {
        // Whole numbers are fine as coordinates, so [1, 2.5, 3] is read. On failure the position
        // may be half filled, which does no harm because DecodeFrame gives out no frame after an
        // error.
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) {
            parent.Fail(std::string(name) + " is not three numbers");
            return position;
        }
        *coordinates[i] = value[i].get<float>();
    }
    return position;
}

std::vector<RoomArgument> ReadArguments(Fields& parent, std::string_view name) {
    const Json& value = parent.Raw(name);
    std::vector<RoomArgument> arguments;
    if (!parent.ok()) {
        return arguments;
    }
    if (!value.is_array()) {
        parent.Fail(std::string(name) + " is not a list");
        return arguments;
    }
    arguments.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& argument = value[i];
        if (argument.is_string()) {
            arguments.emplace_back(argument.get<std::string>());
        } else {
            // Whatever is not a text must be a whole number of 32 bits, so true, null and 2.5 are
            // refused. The problem names the entry, as in "args[1] is not a whole number" for the
            // second one.
            arguments.emplace_back(static_cast<std::int32_t>(
                parent.IntegerOf(argument, std::string(name) + "[" + std::to_string(i) + "]",
                                 std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max())));
        }
        // Stops at the first bad entry instead of walking the rest of a list that will be thrown
        // away.
        if (!parent.ok()) {
            return {};
        }
    }
    return arguments;
}

// The position and both players report under this object's own path, and a fault in any of them
// fails the whole frame.
RoomObjectState ReadObject(Fields& parent, std::string_view name, std::string& error) {
    Fields fields(parent.Raw(name), parent.Where(name), error);
    fields.Only({"id", "template", "at", "creator", "owner"});
    RoomObjectState object;
    object.objectId = fields.Int("id");
    object.templateName = fields.Text("template");
    object.position = ReadPosition(fields, "at", error);
    object.creator = ReadPlayer(fields, "creator", error);
    object.owner = ReadPlayer(fields, "owner", error);
    return object;
}

// Zero is allowed here, for acknowledgements and "got". DecodeFrame refuses it separately as a
// frame's own number.
std::uint64_t ReadNumber(Fields& fields, std::string_view name) {
    return static_cast<std::uint64_t>(fields.Integer(name, 0, WIRE_MOST_NUMBER));
}

// The range is checked before the narrowing, so 256 is refused and does not become event 0.
std::uint8_t ReadEventCode(Fields& fields) {
    return static_cast<std::uint8_t>(fields.Integer("code", 0, 255));
}

// Reads one client frame by its kind. Each branch names its allowed members first; "n" is among
// them only for "ack", because DecodeFrame has taken it out of the others. A branch returns its
// frame even when a read has failed, and the caller must look at the error before using it. Only
// an unknown kind gives nothing.
std::optional<ClientFrame> ReadClientFrame(const std::string& kind, Fields& fields,
                                           std::string& error) {
    if (kind == "connect") {
        fields.Only({"t", "nick", "ticket", "secret", "got"});
        ConnectFrame frame;
        frame.nickName = fields.Text("nick");
        // Asked for with Has, because reading a missing member would fail the frame. An absent
        // ticket stays unset, which is not the same as an empty one.
        if (fields.Has("ticket")) {
            frame.ticket = fields.Text("ticket");
        }
        if (fields.Has("secret")) {
            frame.rejoinSecret = fields.Text("secret");
        }
        if (fields.Has("got")) {
            frame.lastDelivery = ReadNumber(fields, "got");
        }
        return frame;
    }
    if (kind == "ack") {
        fields.Only({"t", "n"});
        return AckFrame{ReadNumber(fields, "n")};
    }
    if (kind == "ping") {
        fields.Only({"t", "id"});
        return PingFrame{static_cast<std::uint32_t>(
            fields.Integer("id", 0, std::numeric_limits<std::uint32_t>::max()))};
    }
    if (kind == "disconnect" || kind == "joinRandom") {
        fields.Only({"t"});
        // Both arms are wrapped in RoomRequest because the conditional needs one common type.
        return kind == "disconnect" ? RoomRequest(DisconnectRequest{})
                                    : RoomRequest(JoinRandomRoomRequest{});
    }
    if (kind == "create") {
        fields.Only({"t", "name", "options"});
        CreateRoomRequest request;
        request.name = fields.Text("name");
        request.options = ReadOptions(fields, "options", error);
        return RoomRequest(std::move(request));
    }
    if (kind == "join" || kind == "rejoin") {
        fields.Only({"t", "name"});
        std::string name = fields.Text("name");
        return kind == "join" ? RoomRequest(JoinRoomRequest{std::move(name)})
                              : RoomRequest(RejoinRoomRequest{std::move(name)});
    }
    if (kind == "leave") {
        fields.Only({"t", "inactive"});
        return RoomRequest(LeaveRoomRequest{fields.Flag("inactive")});
    }
    if (kind == "instantiate") {
        fields.Only({"t", "object", "template", "at"});
        InstantiateRequest request;
        request.objectId = fields.Int("object");
        request.templateName = fields.Text("template");
        request.position = ReadPosition(fields, "at", error);
        return RoomRequest(std::move(request));
    }
    if (kind == "transfer") {
        fields.Only({"t", "object", "to"});
        TransferOwnershipRequest request;
        request.objectId = fields.Int("object");
        request.newOwnerActorNumber = fields.Int("to");
        return RoomRequest(request);
    }
    if (kind == "message") {
        fields.Only({"t", "object", "name", "args"});
        RoomMessageRequest request;
        request.objectId = fields.Int("object");
        request.name = fields.Text("name");
        request.arguments = ReadArguments(fields, "args");
        return RoomRequest(std::move(request));
    }
    if (kind == "event") {
        fields.Only({"t", "code"});
        return RoomRequest(RaiseEventRequest{ReadEventCode(fields)});
    }
    if (kind == "loadScene") {
        fields.Only({"t", "scene"});
        return RoomRequest(LoadSceneRequest{fields.Text("scene")});
    }
    // Reached only when no branch matched, so the message quotes the kind as it was sent.
    fields.Fail("names no known kind \"" + kind + "\"");
    return std::nullopt;
}

// Searches by way of CauseName, so each name is spelled in one place. A new cause must be added to
// this list, or its name will be written but not read.
std::optional<DisconnectCause> CauseFromName(std::string_view name) {
    for (const DisconnectCause cause :
         {DisconnectCause::ClientRequest, DisconnectCause::ConnectionLost,
          DisconnectCause::ServiceRefused}) {
        if (CauseName(cause) == name) {
            return cause;
        }
    }
    return std::nullopt;
}

// The same search for operations, with the same need to list each new one.
std::optional<RoomOperation> OperationFromName(std::string_view name) {
    for (const RoomOperation operation :
         {RoomOperation::JoinRandom, RoomOperation::Create, RoomOperation::Join}) {
        if (OperationName(operation) == name) {
            return operation;
        }
    }
    return std::nullopt;
}

// Reads one frame from the service, on the same terms as ReadClientFrame. What comes from the room
// is wrapped in RoomDelivery, and that wrapping decides whether the frame may carry a number;
// welcome, ack, pong, error and redirect are returned bare.
std::optional<ServerFrame> ReadServerFrame(const std::string& kind, Fields& fields,
                                           std::string& error) {
    if (kind == "welcome") {
        fields.Only({"t", "user", "secret", "got"});
        WelcomeFrame frame;
        frame.userId = fields.Text("user");
        frame.rejoinSecret = fields.Text("secret");
        if (fields.Has("got")) {
            frame.lastRequest = ReadNumber(fields, "got");
        }
        return frame;
    }
    if (kind == "ack") {
        fields.Only({"t", "n"});
        return AckFrame{ReadNumber(fields, "n")};
    }
    if (kind == "pong") {
        fields.Only({"t", "id"});
        return PongFrame{static_cast<std::uint32_t>(
            fields.Integer("id", 0, std::numeric_limits<std::uint32_t>::max()))};
    }
    if (kind == "error") {
        fields.Only({"t", "code", "message"});
        const std::string code = fields.Text("code");
        ErrorFrame frame;
        frame.message = fields.Text("message");
        const std::optional<RefusalCode> known = RefusalCodeFromName(code);
        // An unknown name fails the frame and is not taken for some other refusal.
        if (fields.ok() && !known) {
            fields.Fail("code \"" + code + "\" is not a refusal code");
        }
        // The fallback merely fills the field; whenever it is used the error is already set and
        // the frame is dropped.
        frame.code = known.value_or(RefusalCode::NotAllowed);
        return frame;
    }
    if (kind == "redirect") {
        fields.Only({"t", "to", "op", "name"});
        RedirectFrame frame;
        frame.serviceUrl = fields.Text("to");
        const std::string operation = fields.Text("op");
        if (operation == "joinRandom") {
            frame.request = JoinRandomRoomRequest{};
        } else if (operation == "join" || operation == "rejoin") {
            // The name is asked for only where the request has one, so a redirected random join
            // needs none.
            std::string name = fields.Text("name");
            if (operation == "join") {
                frame.request = JoinRoomRequest{std::move(name)};
            } else {
                frame.request = RejoinRoomRequest{std::move(name)};
            }
        } else if (fields.ok()) {
            fields.Fail("op \"" + operation + "\" is not a redirected request");
        }
        return frame;
    }
    if (kind == "connected" || kind == "left") {
        fields.Only({"t"});
        return kind == "connected" ? RoomDelivery(ConnectedDelivery{})
                                   : RoomDelivery(LeftRoomDelivery{});
    }
    if (kind == "disconnected") {
        fields.Only({"t", "cause"});
        const std::string cause = fields.Text("cause");
        const std::optional<DisconnectCause> known = CauseFromName(cause);
        if (fields.ok() && !known) {
            fields.Fail("cause \"" + cause + "\" is not a cause");
        }
        // As with refusal codes, the fallback cause never leaves DecodeFrame, because an unknown
        // cause has set the error.
        return RoomDelivery(DisconnectedDelivery{known.value_or(DisconnectCause::ConnectionLost)});
    }
    if (kind == "joined") {
        fields.Only({"t", "room", "you", "players", "master", "rejoin", "object"});
        JoinedRoomDelivery delivery;
        {
            // The room is an object of its own, with its own allowed members and a path of
            // "frame.room". Its "players" is a number and must not be looked up in the outer
            // reader, where that name is the list.
            Fields room(fields.Raw("room"), fields.Where("room"), error);
            room.Only({"name", "players", "options"});
            delivery.room.name = room.Text("name");
            delivery.room.playerCount = room.Int("players");
            delivery.room.options = ReadOptions(room, "options", error);
        }
        delivery.localActorNumber = fields.Int("you");
        const Json& players = fields.Raw("players");
        if (fields.ok() && !players.is_array()) {
            fields.Fail("players is not a list");
        }
        // After a failed read `players` refers to the shared null value, and the test of ok()
        // keeps the loop from starting.
        for (std::size_t i = 0; fields.ok() && i < players.size(); ++i) {
            delivery.players.push_back(
                ReadPlayer(players[i], fields.Where("players[" + std::to_string(i) + "]"), error));
        }
        delivery.masterActorNumber = fields.Int("master");
        delivery.isRejoin = fields.Flag("rejoin");
        // No such member means that the room holds no object at the time of joining.
        if (fields.Has("object")) {
            delivery.object = ReadObject(fields, "object", error);
        }
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "entered" || kind == "gone" || kind == "master") {
        fields.Only({"t", "player"});
        // The three kinds differ only in the delivery they become, so their one player is read in
        // common.
        RoomPlayer player = ReadPlayer(fields, "player", error);
        if (kind == "entered") {
            return RoomDelivery(PlayerEnteredDelivery{std::move(player)});
        }
        if (kind == "gone") {
            return RoomDelivery(PlayerLeftDelivery{std::move(player)});
        }
        return RoomDelivery(MasterSwitchedDelivery{std::move(player)});
    }
    if (kind == "failed") {
        fields.Only({"t", "op", "code", "message"});
        OperationFailedDelivery delivery;
        const std::string operation = fields.Text("op");
        const std::optional<RoomOperation> known = OperationFromName(operation);
        if (fields.ok() && !known) {
            fields.Fail("op \"" + operation + "\" is not an operation");
        }
        delivery.operation = known.value_or(RoomOperation::Join);
        delivery.code = static_cast<RoomErrorCode>(fields.Int("code"));
        delivery.message = fields.Text("message");
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "created") {
        fields.Only({"t", "object"});
        return RoomDelivery(ObjectCreatedDelivery{ReadObject(fields, "object", error)});
    }
    if (kind == "owner") {
        fields.Only({"t", "object", "owner", "previous"});
        OwnerChangedDelivery delivery;
        delivery.objectId = fields.Int("object");
        delivery.newOwner = ReadPlayer(fields, "owner", error);
        // An owner change may come without a previous owner, and the delivery then leaves it
        // unset.
        if (fields.Has("previous")) {
            delivery.previousOwner = ReadPlayer(fields, "previous", error);
        }
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "message") {
        fields.Only({"t", "object", "name", "args", "from"});
        RoomMessageDelivery delivery;
        delivery.objectId = fields.Int("object");
        delivery.name = fields.Text("name");
        delivery.arguments = ReadArguments(fields, "args");
        delivery.sender = ReadPlayer(fields, "from", error);
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "event") {
        fields.Only({"t", "code", "from"});
        RoomEventDelivery delivery;
        delivery.code = ReadEventCode(fields);
        delivery.sender = ReadPlayer(fields, "from", error);
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "loadScene") {
        fields.Only({"t", "scene"});
        return RoomDelivery(LoadSceneDelivery{fields.Text("scene")});
    }
    fields.Fail("names no known kind \"" + kind + "\"");
    return std::nullopt;
}

// Parses the text and hands its kind and members to `read`; the frame or the first problem.
// A frame's number is read and taken out before its kind's members are; `mayBeNumbered` tells
// the frames that may carry one.
template <class Frame, class Read, class MayBeNumbered>
Decoded<Frame> DecodeFrame(std::string_view text, const Read& read,
                           const MayBeNumbered& mayBeNumbered) {
    Decoded<Frame> decoded;
    // The depth is judged on the raw text, before the parser builds anything from it.
    if (!NestsShallowly(text)) {
        decoded.error = "the frame nests deeper than " + std::to_string(WIRE_MOST_NESTING);
        return decoded;
    }
    // The last two arguments mean no callback and no exceptions, so bad text comes back as a
    // discarded value to be tested for.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        decoded.error = "the frame is not JSON";
        return decoded;
    }
    // The reader writes straight into the result's error, so returning `decoded` early already
    // carries the message. It also refers to `json` and does not copy it, which is why the erase
    // below is seen by the kind's reader.
    Fields fields(json, "frame", decoded.error);
    const std::string kind = fields.Text("t");
    if (!fields.ok()) {
        return decoded;
    }
    // The kind has to be known by now, because an acknowledgement's "n" is its content and must
    // stay for its reader.
    if (json.contains("n") && kind != "ack") {
        decoded.number = ReadNumber(fields, "n");
        // Zero stands for a frame without a number in the checks below, so a frame may not claim
        // it.
        if (fields.ok() && decoded.number == 0) {
            fields.Fail("n is not a frame number");
        }
        if (!fields.ok()) {
            return decoded;
        }
        // Left in place, it would be refused by the kind's own list of allowed members.
        json.erase("n");
    }
    std::optional<Frame> frame = read(kind, fields, decoded.error);
    // This can be asked only after the reading, since the answer depends on which frame came out.
    // A "join" with n = 4 reads well up to here and then fails as "frame of kind "join" carries a
    // number".
    if (fields.ok() && decoded.number != 0 && !(frame && mayBeNumbered(*frame))) {
        fields.Fail("of kind \"" + kind + "\" carries a number");
    }
    // The frame is handed over only if nothing failed, which is what lets the readers return
    // half-filled ones.
    if (fields.ok()) {
        decoded.frame = std::move(frame);
    }
    return decoded;
}

} // namespace

std::string EncodeClientFrame(const ClientFrame& frame) {
    std::string text;
    JsonWriter json(text);
    // Written out by hand because three of its members are optional and "ticket" sorts after the
    // kind. An unset member is left out, as the reader expects.
    if (const auto* connect = std::get_if<ConnectFrame>(&frame)) {
        json.Open();
        if (connect->lastDelivery) {
            json.Key("got").Integer(static_cast<std::int64_t>(*connect->lastDelivery));
        }
        json.Key("nick").Text(connect->nickName);
        if (connect->rejoinSecret) {
            json.Key("secret").Text(*connect->rejoinSecret);
        }
        json.Key("t").Text("connect");
        if (connect->ticket) {
            json.Key("ticket").Text(*connect->ticket);
        }
        json.Close();
    } else if (const auto* ping = std::get_if<PingFrame>(&frame)) {
        json.Open().Key("id").Integer(ping->id);
        CloseWithKind(json, "ping");
    } else if (const auto* ack = std::get_if<AckFrame>(&frame)) {
        WriteAck(json, *ack);
    } else {
        // What remains must be a RoomRequest; std::get throws for any other alternative, so a new
        // client frame needs its own branch above.
        std::visit(RequestWriter{json}, std::get<RoomRequest>(frame));
    }
    return text;
}

void AppendServerFrame(const ServerFrame& frame, std::string& text) {
    JsonWriter json(text);
    std::visit(ServerFrameWriter{json}, frame);
}

std::string EncodeServerFrame(const ServerFrame& frame) {
    std::string text;
    AppendServerFrame(frame, text);
    return text;
}

std::string NumberFrame(std::string_view encoded, std::uint64_t number) {
    // Puts the number into text that is already encoded, so the frame need not be encoded again
    // for it. With 7, {"t":"left"} becomes {"n":7,"t":"left"}. The text must be one whole object
    // without a number of its own.
    std::string numbered = "{\"n\":" + std::to_string(number);
    // An empty object is just its two braces, and a comma before the closing one would not be
    // JSON.
    if (encoded.size() > 2) {
        numbered += ',';
    }
    // Drops the opening brace, which the new start has already supplied. The minimum keeps substr
    // from throwing on an empty text.
    numbered.append(encoded.substr(std::min<std::size_t>(1, encoded.size())));
    return numbered;
}

// Numbers belong to the requests that act from inside a room. Connecting, disconnecting, creating
// and the three ways of joining go without, and DecodeClientFrame refuses them with one. A new
// request counts as unnumbered until it is named here.
bool IsNumberedRequest(const RoomRequest& request) {
    return std::holds_alternative<LeaveRoomRequest>(request) ||
           std::holds_alternative<InstantiateRequest>(request) ||
           std::holds_alternative<TransferOwnershipRequest>(request) ||
           std::holds_alternative<RoomMessageRequest>(request) ||
           std::holds_alternative<RaiseEventRequest>(request) ||
           std::holds_alternative<LoadSceneRequest>(request);
}

Decoded<ClientFrame> DecodeClientFrame(std::string_view text) {
    return DecodeFrame<ClientFrame>(text, ReadClientFrame, [](const ClientFrame& frame) {
        // Connect, ping and ack frames hold no RoomRequest, so this gives null and a number on
        // them is an error.
        const auto* request = std::get_if<RoomRequest>(&frame);
        return request != nullptr && IsNumberedRequest(*request);
    });
}

Decoded<ServerFrame> DecodeServerFrame(std::string_view text) {
    return DecodeFrame<ServerFrame>(text, ReadServerFrame, [](const ServerFrame& frame) {
        // Every delivery from the room may be numbered, whatever its kind; the service's own
        // frames may not.
        return std::holds_alternative<RoomDelivery>(frame);
    });
}

} // namespace Tessel::Platform::Rooms
