/*
 * Carries the room service's text messages over a browser WebSocket. The free functions receive
 * the browser's callbacks, find the transport through the user-data pointer and pass it the event.
 * Texts sent before the connection is up wait in a queue, which is flushed on opening. A socket
 * handle of 0 marks the idle state, to which both a local close and a close reported by the
 * browser return.
 */
#include "backends/web/web_socket_room_transport.h"

#include <emscripten/websocket.h>
#include <utility>

namespace Tessel::Platform::Web {

namespace {

WebSocketRoomTransport& TransportOf(void* userData) {
    return *static_cast<WebSocketRoomTransport*>(userData);
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* userData) {
    TransportOf(userData).Opened();
    return EM_TRUE;
}

// The byte count includes the NUL, so "{}" arrives as 3 bytes and 2 are handed on; an empty text
// counts 1 and yields an empty string.
EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* userData) {
    // The room service speaks text frames only; a text arrives with its terminating NUL.
    if (event->isText && event->numBytes > 0) {
        TransportOf(userData).Received(
            std::string(reinterpret_cast<const char*>(event->data), event->numBytes - 1));
    }
    return EM_TRUE;
}

// Builds texts such as "the connection closed (code 1006)", or "(code 1000: bye)" when a reason
// came along.
EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* userData) {
    std::string why = "the connection closed (code " + std::to_string(event->code);
    if (event->reason[0] != '\0') {
        why += ": " + std::string(event->reason);
    }
    TransportOf(userData).Ended(why + ")");
    return EM_TRUE;
}

} // namespace

void WebSocketRoomTransport::Open(const std::string& url, Net::TransportEvents events) {
    // Must come before the new events are stored, because closing a previous connection clears
    // them.
    Close();
    events_ = std::move(events);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        Net::TransportEvents failed = std::move(events_);
        events_ = {};
        if (failed.onClosed) {
            failed.onClosed("the browser could not open a WebSocket to " + url);
        }
        return;
    }
    socket_ = socket;
    // The browser reports a failed connection as an error and then a close; the close says it.
    emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
    emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
}

void WebSocketRoomTransport::SendText(std::string text) {
    if (socket_ == 0) {
        return;
    }
    if (!isOpen_) {
        waiting_.push_back(std::move(text));
        return;
    }
    emscripten_websocket_send_utf8_text(socket_, text.c_str());
}

// A local close doesn't call onClosed; the events are simply dropped.
void WebSocketRoomTransport::Close() {
    if (socket_ == 0) {
        return;
    }
    // Deleting the socket takes its callbacks away, so none of them comes after this.
    emscripten_websocket_close(socket_, 1000, "disconnected");
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    isOpen_ = false;
    waiting_.clear();
    events_ = {};
}

void WebSocketRoomTransport::Opened() {
    isOpen_ = true;
    // Queued texts go out in order before onOpen runs, so whatever onOpen sends follows them.
    for (const std::string& text : waiting_) {
        emscripten_websocket_send_utf8_text(socket_, text.c_str());
    }
    waiting_.clear();
    if (events_.onOpen) {
        events_.onOpen();
    }
}

void WebSocketRoomTransport::Received(std::string text) {
    if (events_.onText) {
        events_.onText(std::move(text));
    }
}

void WebSocketRoomTransport::Ended(std::string why) {
    // The events are moved out and the state reset first, so that onClosed may call Open again on
    // this same transport.
    Net::TransportEvents ended = std::move(events_);
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    isOpen_ = false;
    waiting_.clear();
    events_ = {};
    if (ended.onClosed) {
        ended.onClosed(std::move(why));
    }
}

} // namespace Tessel::Platform::Web
