// The room transport of the browser: the page's own WebSocket, whose events arrive on the page's
// one thread between frames. Text sent while the connection is being made waits for it.
#pragma once

#include "backends/net/room_transport.h"

#include <string>
#include <vector>

namespace Tessel::Platform::Web {

class WebSocketRoomTransport final : public Net::RoomTransport {
public:
    WebSocketRoomTransport() = default;
    ~WebSocketRoomTransport() override { Close(); }
    WebSocketRoomTransport(const WebSocketRoomTransport&) = delete;
    WebSocketRoomTransport& operator=(const WebSocketRoomTransport&) = delete;

    void Open(const std::string& url, Net::TransportEvents events) override;
    void SendText(std::string text) override;
    void Close() override;

    // The socket's events, for the callbacks of the browser's socket only.
    void Opened();
    void Received(std::string text);
    void Ended(std::string why);

private:
    int socket_ = 0; // the browser's socket; 0: none
    bool isOpen_ = false;
    std::vector<std::string> waiting_; // sent before the connection was up
    Net::TransportEvents events_;
};

} // namespace Tessel::Platform::Web
