// The room rules hosted for several clients of one process, so that tests, tools and local play
// can run a duel without a network. Requests travel when a client flushes or the service pumps;
// deliveries arrive only when the service pumps, as they would between frames.
#pragma once

#include "backends/rooms/room_host.h"
#include "backends/rooms/room_log.h"

#include <cstdint>
#include <vector>

namespace Tessel::Platform::InProcess {

class InProcessRoomClient;
class InProcessSession;

class InProcessRoomService {
public:
    // `log` receives the lines of refused requests, from the rules and from the clients.
    explicit InProcessRoomService(Rooms::RoomLog log = {});
    InProcessRoomService(const InProcessRoomService&) = delete;
    InProcessRoomService& operator=(const InProcessRoomService&) = delete;

    // One cycle: hands every client's queued requests to the rules, in the order the clients
    // were made; lets the rules' time run to `nowMs`; then dispatches to every client its
    // deliveries in order. Clients are neither made nor destroyed during a cycle.
    void Pump(std::int64_t nowMs);

    // Drops the client's connection as a failing network would: what it had queued is lost,
    // the room treats its player as dropped, and the client hears OnDisconnected
    // (ConnectionLost) when it is next dispatched.
    void DropConnection(InProcessRoomClient& client);

    const Rooms::RoomHost& Host() const { return host_; }
    const Rooms::RoomLog& Log() const { return log_; }

private:
    friend class InProcessSession;

    void Register(InProcessSession& session);
    void Unregister(InProcessSession& session);
    // Hands the session's queued requests to the rules, in order.
    void Send(InProcessSession& session);

    Rooms::RoomLog log_;
    Rooms::RoomHost host_;
    std::vector<InProcessSession*> sessions_; // in the order their clients were made
};

} // namespace Tessel::Platform::InProcess
