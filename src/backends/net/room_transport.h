// The socket under the network room client, kept small so that each front end can bring its
// own: a desktop build uses a WebSocket on a thread of its own, a browser build the browser's.
// One connection at a time: Open, send text frames, Close.
#pragma once

#include <functional>
#include <string>

namespace Tessel::Platform::Net {

// What one connection tells; any thread may call these, the client queues what it hears.
struct TransportEvents {
    std::function<void()> onOpen;                  // the connection is up; sends now travel
    std::function<void(std::string text)> onText;  // one text frame, in order
    std::function<void(std::string why)> onClosed; // the last event of a connection
};

class RoomTransport {
public:
    virtual ~RoomTransport() = default;

    // Opens a connection to `url` (ws://host:port/path or wss://...). Text sent before it is
    // up waits and goes first. A connection that cannot be made ends in onClosed.
    virtual void Open(const std::string& url, TransportEvents events) = 0;
    // Sends one text frame after those sent before; nothing when no connection is open.
    virtual void SendText(std::string text) = 0;
    // Ends the connection at once, without a closing handshake, as a failing network would; no
    // event of it comes after this returns.
    virtual void Close() = 0;
};

} // namespace Tessel::Platform::Net
