#include "backends/rooms/room_wire.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace Tessel::Platform::Rooms {

using Json = nlohmann::json;

namespace {

// ---- Writing ----

std::string Dump(const Json& json) {
    // Text that is not UTF-8 is replaced rather than thrown on: a frame is always written.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json OptionalInt(const std::optional<int>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json OptionsJson(const RoomOptions& options) {
    return {{"maxPlayers", OptionalInt(options.maxPlayers)},
            {"visible", options.isVisible},
            {"playerTtl", OptionalInt(options.playerTtl)}};
}

Json PlayerJson(const RoomPlayer& player) {
    return {{"actor", player.actorNumber},
            {"user", player.userId},
            {"nick", player.nickName},
            {"inactive", player.isInactive}};
}

Json PositionJson(const ObjectPosition& position) {
    return Json::array({position.x, position.y, position.z});
}

Json ArgumentsJson(const std::vector<RoomArgument>& arguments) {
    Json list = Json::array();
    for (const RoomArgument& argument : arguments) {
        std::visit([&](const auto& value) { list.push_back(value); }, argument);
    }
    return list;
}

Json ObjectJson(const RoomObjectState& object) {
    return {{"id", object.objectId},
            {"template", object.templateName},
            {"at", PositionJson(object.position)},
            {"creator", PlayerJson(object.creator)},
            {"owner", PlayerJson(object.owner)}};
}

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

Json Kind(std::string_view kind) {
    return {{"t", kind}};
}

struct RequestWriter {
    Json operator()(const ConnectRequest& request) const {
        Json json = Kind("connect");
        json["nick"] = request.nickName;
        return json;
    }
    Json operator()(const DisconnectRequest&) const { return Kind("disconnect"); }
    Json operator()(const JoinRandomRoomRequest&) const { return Kind("joinRandom"); }
    Json operator()(const CreateRoomRequest& request) const {
        Json json = Kind("create");
        json["name"] = request.name;
        json["options"] = OptionsJson(request.options);
        return json;
    }
    Json operator()(const JoinRoomRequest& request) const {
        Json json = Kind("join");
        json["name"] = request.name;
        return json;
    }
    Json operator()(const RejoinRoomRequest& request) const {
        Json json = Kind("rejoin");
        json["name"] = request.name;
        return json;
    }
    Json operator()(const LeaveRoomRequest& request) const {
        Json json = Kind("leave");
        json["inactive"] = request.becomeInactive;
        return json;
    }
    Json operator()(const InstantiateRequest& request) const {
        Json json = Kind("instantiate");
        json["object"] = request.objectId;
        json["template"] = request.templateName;
        json["at"] = PositionJson(request.position);
        return json;
    }
    Json operator()(const TransferOwnershipRequest& request) const {
        Json json = Kind("transfer");
        json["object"] = request.objectId;
        json["to"] = request.newOwnerActorNumber;
        return json;
    }
    Json operator()(const RoomMessageRequest& request) const {
        Json json = Kind("message");
        json["object"] = request.objectId;
        json["name"] = request.name;
        json["args"] = ArgumentsJson(request.arguments);
        return json;
    }
    Json operator()(const RaiseEventRequest& request) const {
        Json json = Kind("event");
        json["code"] = request.code;
        return json;
    }
    Json operator()(const LoadSceneRequest& request) const {
        Json json = Kind("loadScene");
        json["scene"] = request.sceneName;
        return json;
    }
};

struct RedirectWriter {
    Json& json;
    void operator()(const JoinRandomRoomRequest&) const { json["op"] = "joinRandom"; }
    void operator()(const JoinRoomRequest& request) const {
        json["op"] = "join";
        json["name"] = request.name;
    }
    void operator()(const RejoinRoomRequest& request) const {
        json["op"] = "rejoin";
        json["name"] = request.name;
    }
};

struct DeliveryWriter {
    Json operator()(const ConnectedDelivery&) const { return Kind("connected"); }
    Json operator()(const DisconnectedDelivery& delivery) const {
        Json json = Kind("disconnected");
        json["cause"] = CauseName(delivery.cause);
        return json;
    }
    Json operator()(const JoinedRoomDelivery& delivery) const {
        Json json = Kind("joined");
        json["room"] = {{"name", delivery.room.name},
                        {"players", delivery.room.playerCount},
                        {"options", OptionsJson(delivery.room.options)}};
        json["you"] = delivery.localActorNumber;
        Json players = Json::array();
        for (const RoomPlayer& player : delivery.players) {
            players.push_back(PlayerJson(player));
        }
        json["players"] = std::move(players);
        json["master"] = delivery.masterActorNumber;
        json["rejoin"] = delivery.isRejoin;
        if (delivery.object) {
            json["object"] = ObjectJson(*delivery.object);
        }
        return json;
    }
    Json operator()(const LeftRoomDelivery&) const { return Kind("left"); }
    Json operator()(const PlayerEnteredDelivery& delivery) const {
        Json json = Kind("entered");
        json["player"] = PlayerJson(delivery.player);
        return json;
    }
    Json operator()(const PlayerLeftDelivery& delivery) const {
        Json json = Kind("gone");
        json["player"] = PlayerJson(delivery.player);
        return json;
    }
    Json operator()(const MasterSwitchedDelivery& delivery) const {
        Json json = Kind("master");
        json["player"] = PlayerJson(delivery.newMaster);
        return json;
    }
    Json operator()(const OperationFailedDelivery& delivery) const {
        Json json = Kind("failed");
        json["op"] = OperationName(delivery.operation);
        json["code"] = static_cast<int>(delivery.code);
        json["message"] = delivery.message;
        return json;
    }
    Json operator()(const ObjectCreatedDelivery& delivery) const {
        Json json = Kind("created");
        json["object"] = ObjectJson(delivery.object);
        return json;
    }
    Json operator()(const OwnerChangedDelivery& delivery) const {
        Json json = Kind("owner");
        json["object"] = delivery.objectId;
        json["owner"] = PlayerJson(delivery.newOwner);
        if (delivery.previousOwner) {
            json["previous"] = PlayerJson(*delivery.previousOwner);
        }
        return json;
    }
    Json operator()(const RoomMessageDelivery& delivery) const {
        Json json = Kind("message");
        json["object"] = delivery.objectId;
        json["name"] = delivery.name;
        json["args"] = ArgumentsJson(delivery.arguments);
        json["from"] = PlayerJson(delivery.sender);
        return json;
    }
    Json operator()(const RoomEventDelivery& delivery) const {
        Json json = Kind("event");
        json["code"] = delivery.code;
        json["from"] = PlayerJson(delivery.sender);
        return json;
    }
    Json operator()(const LoadSceneDelivery& delivery) const {
        Json json = Kind("loadScene");
        json["scene"] = delivery.sceneName;
        return json;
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
            if (++depth > WIRE_MOST_NESTING) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Reads the members of one object; the first problem found is kept, and every read after it
// yields a default value, so a reader checks `ok` once at the end.
class Fields {
public:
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

    bool Has(std::string_view name) const { return ok() && object_.contains(name); }

    std::string Text(std::string_view name) {
        const Json* value = Member(name);
        if (value == nullptr) {
            return {};
        }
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

    std::int64_t Integer(std::string_view name, std::int64_t least, std::int64_t most) {
        const Json* value = Member(name);
        return value == nullptr ? least : IntegerOf(*value, std::string(name), least, most);
    }

    int Int(std::string_view name) {
        return static_cast<int>(Integer(name, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
    }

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
        static const Json NOTHING;
        const Json* value = Member(name);
        return value == nullptr ? NOTHING : *value;
    }

    std::string Where(std::string_view name) const { return where_ + "." + std::string(name); }

    void Fail(const std::string& problem) {
        if (ok()) {
            error_ = where_ + " " + problem;
        }
    }

    std::int64_t IntegerOf(const Json& value, const std::string& name, std::int64_t least,
                           std::int64_t most) {
        if (!value.is_number_integer()) {
            Fail(name + " is not a whole number");
            return least;
        }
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

RoomOptions ReadOptions(Fields& parent, std::string_view name, std::string& error) {
    Fields fields(parent.Raw(name), parent.Where(name), error);
    fields.Only({"maxPlayers", "visible", "playerTtl"});
    RoomOptions options;
    options.maxPlayers = fields.OptionalInt("maxPlayers");
    options.isVisible = fields.Flag("visible");
    options.playerTtl = fields.OptionalInt("playerTtl");
    return options;
}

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
    if (!error.empty()) {
        return position;
    }
    if (!value.is_array() || value.size() != 3) {
        parent.Fail(std::string(name) + " is not three numbers");
        return position;
    }
    float* coordinates[] = {&position.x, &position.y, &position.z};
    for (std::size_t i = 0; i < 3; ++i) {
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
            arguments.emplace_back(static_cast<std::int32_t>(
                parent.IntegerOf(argument, std::string(name) + "[" + std::to_string(i) + "]",
                                 std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max())));
        }
        if (!parent.ok()) {
            return {};
        }
    }
    return arguments;
}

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

std::uint8_t ReadEventCode(Fields& fields) {
    return static_cast<std::uint8_t>(fields.Integer("code", 0, 255));
}

std::optional<ClientFrame> ReadClientFrame(const std::string& kind, Fields& fields,
                                           std::string& error) {
    if (kind == "connect") {
        fields.Only({"t", "nick", "ticket", "secret"});
        ConnectFrame frame;
        frame.nickName = fields.Text("nick");
        if (fields.Has("ticket")) {
            frame.ticket = fields.Text("ticket");
        }
        if (fields.Has("secret")) {
            frame.rejoinSecret = fields.Text("secret");
        }
        return frame;
    }
    if (kind == "ping") {
        fields.Only({"t", "id"});
        return PingFrame{static_cast<std::uint32_t>(
            fields.Integer("id", 0, std::numeric_limits<std::uint32_t>::max()))};
    }
    if (kind == "disconnect" || kind == "joinRandom") {
        fields.Only({"t"});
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
    fields.Fail("names no known kind \"" + kind + "\"");
    return std::nullopt;
}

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

std::optional<RoomOperation> OperationFromName(std::string_view name) {
    for (const RoomOperation operation :
         {RoomOperation::JoinRandom, RoomOperation::Create, RoomOperation::Join}) {
        if (OperationName(operation) == name) {
            return operation;
        }
    }
    return std::nullopt;
}

std::optional<ServerFrame> ReadServerFrame(const std::string& kind, Fields& fields,
                                           std::string& error) {
    if (kind == "welcome") {
        fields.Only({"t", "user", "secret"});
        WelcomeFrame frame;
        frame.userId = fields.Text("user");
        frame.rejoinSecret = fields.Text("secret");
        return frame;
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
        if (fields.ok() && !known) {
            fields.Fail("code \"" + code + "\" is not a refusal code");
        }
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
        return RoomDelivery(DisconnectedDelivery{known.value_or(DisconnectCause::ConnectionLost)});
    }
    if (kind == "joined") {
        fields.Only({"t", "room", "you", "players", "master", "rejoin", "object"});
        JoinedRoomDelivery delivery;
        {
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
        for (std::size_t i = 0; fields.ok() && i < players.size(); ++i) {
            delivery.players.push_back(
                ReadPlayer(players[i], fields.Where("players[" + std::to_string(i) + "]"), error));
        }
        delivery.masterActorNumber = fields.Int("master");
        delivery.isRejoin = fields.Flag("rejoin");
        if (fields.Has("object")) {
            delivery.object = ReadObject(fields, "object", error);
        }
        return RoomDelivery(std::move(delivery));
    }
    if (kind == "entered" || kind == "gone" || kind == "master") {
        fields.Only({"t", "player"});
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
template <class Frame, class Read>
Decoded<Frame> DecodeFrame(std::string_view text, const Read& read) {
    Decoded<Frame> decoded;
    if (!NestsShallowly(text)) {
        decoded.error = "the frame nests deeper than " + std::to_string(WIRE_MOST_NESTING);
        return decoded;
    }
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        decoded.error = "the frame is not JSON";
        return decoded;
    }
    Fields fields(json, "frame", decoded.error);
    const std::string kind = fields.Text("t");
    if (!fields.ok()) {
        return decoded;
    }
    std::optional<Frame> frame = read(kind, fields, decoded.error);
    if (fields.ok()) {
        decoded.frame = std::move(frame);
    }
    return decoded;
}

} // namespace

std::string EncodeClientFrame(const ClientFrame& frame) {
    if (const auto* connect = std::get_if<ConnectFrame>(&frame)) {
        Json json = Kind("connect");
        json["nick"] = connect->nickName;
        if (connect->ticket) {
            json["ticket"] = *connect->ticket;
        }
        if (connect->rejoinSecret) {
            json["secret"] = *connect->rejoinSecret;
        }
        return Dump(json);
    }
    if (const auto* ping = std::get_if<PingFrame>(&frame)) {
        Json json = Kind("ping");
        json["id"] = ping->id;
        return Dump(json);
    }
    return Dump(std::visit(RequestWriter{}, std::get<RoomRequest>(frame)));
}

std::string EncodeServerFrame(const ServerFrame& frame) {
    if (const auto* welcome = std::get_if<WelcomeFrame>(&frame)) {
        Json json = Kind("welcome");
        json["user"] = welcome->userId;
        json["secret"] = welcome->rejoinSecret;
        return Dump(json);
    }
    if (const auto* pong = std::get_if<PongFrame>(&frame)) {
        Json json = Kind("pong");
        json["id"] = pong->id;
        return Dump(json);
    }
    if (const auto* error = std::get_if<ErrorFrame>(&frame)) {
        Json json = Kind("error");
        json["code"] = RefusalCodeName(error->code);
        json["message"] = error->message;
        return Dump(json);
    }
    if (const auto* redirect = std::get_if<RedirectFrame>(&frame)) {
        Json json = Kind("redirect");
        json["to"] = redirect->serviceUrl;
        std::visit(RedirectWriter{json}, redirect->request);
        return Dump(json);
    }
    return Dump(std::visit(DeliveryWriter{}, std::get<RoomDelivery>(frame)));
}

Decoded<ClientFrame> DecodeClientFrame(std::string_view text) {
    return DecodeFrame<ClientFrame>(text, ReadClientFrame);
}

Decoded<ServerFrame> DecodeServerFrame(std::string_view text) {
    return DecodeFrame<ServerFrame>(text, ReadServerFrame);
}

} // namespace Tessel::Platform::Rooms
