// The room layer of a duel over the network: a client of tessel-server's room service. Online
// it is a network session over a transport (the desktop's socket on a thread of its own, or the
// browser's WebSocket); in offline mode it is an offline room layer. The front end calls Poll once
// a frame on the main thread: it sends what the frame queued and dispatches what arrived, so every
// notice, message and event runs on the main thread between frames.
#pragma once

#include "backends/net/network_room_settings.h"
#include "backends/net/network_session.h"
#include "backends/net/room_transport.h"
#include "backends/offline/switchable_room_layer.h"

#include <memory>

namespace Tessel::Platform::Net {

class NetworkRoomClient final : public Offline::SwitchableRoomLayer {
public:
    // Talks to the service through `transport`: the desktop's WebSocket or the browser's.
    NetworkRoomClient(NetworkRoomSettings settings, std::unique_ptr<RoomTransport> transport);

    // Once a frame, on the main thread: sends what is queued and dispatches what arrived.
    void Poll() { session_.Poll(); }

    // The network session itself, for tools and tests that step the exchange with the service
    // themselves (see NetworkSession::AwaitServiceCaughtUp).
    NetworkSession& Session() { return session_; }

private:
    void EndSessionNow() override { session_.DisconnectNow(); }

    NetworkSession session_;
};

} // namespace Tessel::Platform::Net
