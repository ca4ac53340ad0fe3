// The room transport of the desktop: a WebSocket over TCP, or over TLS for wss://, run by a
// thread of its own for each connection, so that the game's frames never wait on the network.
#pragma once

#include "backends/net/room_transport.h"

#include <filesystem>
#include <memory>

namespace Tessel::Platform::Net {

class BeastRoomTransport final : public RoomTransport {
public:
    // `certificateAuthorityFile`: the certificates a wss:// server is checked by; empty: the
    // system's.
    explicit BeastRoomTransport(std::filesystem::path certificateAuthorityFile = {});
    ~BeastRoomTransport() override;
    BeastRoomTransport(const BeastRoomTransport&) = delete;
    BeastRoomTransport& operator=(const BeastRoomTransport&) = delete;

    void Open(const std::string& url, TransportEvents events) override;
    void SendText(std::string text) override;
    void Close() override;

    struct Connection;

private:
    std::filesystem::path certificateAuthorityFile_;
    std::unique_ptr<Connection> connection_;
};

} // namespace Tessel::Platform::Net
