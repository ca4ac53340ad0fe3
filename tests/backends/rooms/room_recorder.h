// A listener and object copy that write what a room layer told them as short lines, so that
// room tests compare what each client heard, in order, with one list.
#pragma once

#include "platform/room_layer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tessel::Testing {

// The recorder acts both as the room listener and as the handler of every object its factory is
// asked for, so room news, object news and scene loads share one list in the order the calls
// arrive. Attach stores `this` in two lambdas and registers it as a target, so the recorder must
// stay at the same address for as long as the layer may call it.
class RoomRecorder final : public Platform::RoomCallbacks, public Platform::RoomObjectHandler {
public:
    using RoomPlayer = Platform::RoomPlayer;

    // "ann#1", marked " me" for the local player and " inactive" for a kept one.
    static std::string Describe(const RoomPlayer& player) {
        // The marks come in a fixed order: a local, inactive player "bea" with actor number 2
        // reads "bea#2 me inactive".
        std::string text = player.nickName + "#" + std::to_string(player.actorNumber);
        if (player.isLocal) {
            text += " me";
        }
        if (player.isInactive) {
            text += " inactive";
        }
        return text;
    }

    // Hooks the recorder to `layer`: its listener, its object factory and its scene loader.
    void Attach(Platform::RoomLayer& layer) {
        layer.AddCallbackTarget(*this);
        // The line is written while the factory runs, so it precedes whatever the new object is
        // told later. As one handler serves all objects, the lines for messages and owner changes
        // carry no object id.
        layer.SetObjectFactory([this](const Platform::RoomObjectSpawn& spawn) {
            lines.push_back("created " + std::to_string(spawn.objectId) + " " + spawn.templateName +
                            " by " + Describe(spawn.creator));
            // The lambda's return type is deduced, so the cast makes it a pointer to the handler
            // base instead of one to the recorder.
            return static_cast<Platform::RoomObjectHandler*>(this);
        });
        layer.SetSceneLoader(
            [this](std::string_view scene) { lines.push_back("load " + std::string(scene)); });
    }

    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnDisconnected(Platform::DisconnectCause cause) override {
        // There is no default branch: a cause other than these three would add no line.
        switch (cause) {
        case Platform::DisconnectCause::ClientRequest:
            lines.push_back("disconnected by request");
            break;
        case Platform::DisconnectCause::ConnectionLost:
            lines.push_back("connection lost");
            break;
        case Platform::DisconnectCause::ServiceRefused:
            lines.push_back("refused by service");
            break;
        }
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnLeftRoom() override { lines.push_back("left room"); }
    void OnPlayerEnteredRoom(const RoomPlayer& player) override {
        lines.push_back("entered " + Describe(player));
    }
    void OnPlayerLeftRoom(const RoomPlayer& player) override {
        lines.push_back("gone " + Describe(player));
    }
    void OnMasterClientSwitched(const RoomPlayer& player) override {
        lines.push_back("master " + Describe(player));
    }
    // Only the number is kept from a failure; the wording passed with it is ignored, so tests do
    // not depend on it.
    void OnJoinRandomFailed(int code, std::string_view) override {
        lines.push_back("join random failed " + std::to_string(code));
    }
    void OnCreateRoomFailed(int code, std::string_view) override {
        lines.push_back("create failed " + std::to_string(code));
    }
    void OnJoinRoomFailed(int code, std::string_view) override {
        lines.push_back("join failed " + std::to_string(code));
    }
    void OnEvent(std::uint8_t code, const RoomPlayer& sender) override {
        // to_string widens the byte to an int, so code 2 reads "event 2" and not a control
        // character.
        lines.push_back("event " + std::to_string(code) + " from " + Describe(sender));
    }

    void OnRoomMessage(std::string_view name, std::span<const Platform::RoomArgument> arguments,
                       const RoomPlayer& sender) override {
        // Arguments 10, "11" and -4 from ann give "PerformNormalMove(10,11,-4) from ann#1".
        // Numbers and texts look alike here, and an empty list leaves "()".
        std::string text = std::string(name) + "(";
        for (std::size_t index = 0; index < arguments.size(); ++index) {
            text += index == 0 ? "" : ",";
            if (const auto* number = std::get_if<std::int32_t>(&arguments[index])) {
                text += std::to_string(*number);
            } else {
                text += std::get<std::string>(arguments[index]);
            }
        }
        lines.push_back(text + ") from " + Describe(sender));
        // The hook is optional and runs last, so callbacks it sets off are listed after the
        // message that caused them.
        if (onMessage) {
            onMessage(name);
        }
    }
    void OnOwnerChanged(const RoomPlayer& newOwner,
                        const std::optional<RoomPlayer>& previousOwner) override {
        lines.push_back("owner " + Describe(newOwner) + " after " +
                        (previousOwner ? Describe(*previousOwner) : "none"));
    }

    // Lines since the last call, which starts a new round.
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }

    // TakeLines moves this list out and leaves it empty.
    std::vector<std::string> lines;
    std::function<void(std::string_view messageName)> onMessage; // runs after a message is noted
};

} // namespace Tessel::Testing
