// The desktop's WebSocket under a network room client, with the ways a connection breaks that a
// test must time exactly: a frame written into a connection already gone (the service never gets
// it), a connection that dies after a frame was written but before anything came back, and
// frames the service wrote that the client never reads.
#pragma once

#include "backends/net/beast_room_transport.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace Tessel::Testing {

class CuttableRoomTransport final : public Platform::Net::RoomTransport {
public:
    // How the next frame containing the armed text is written.
    enum class Cut {
        None,
        BeforeIt,      // the connection breaks instead: the frame never reaches the service
        DeafenAfterIt, // it is written, and from then on nothing that arrives is read
    };

    void Open(const std::string& url, Platform::Net::TransportEvents events) override {
        deaf_->store(false);
        onClosed_ = events.onClosed;
        Platform::Net::TransportEvents inner;
        inner.onOpen = std::move(events.onOpen);
        inner.onText = [deaf = deaf_, onText = std::move(events.onText)](std::string text) {
            if (!deaf->load()) {
                onText(std::move(text));
            }
        };
        inner.onClosed = std::move(events.onClosed);
        socket_.Open(url, std::move(inner));
    }

    void SendText(std::string text) override {
        const bool armed = cut_ != Cut::None && text.find(armedText_) != std::string::npos;
        if (armed && std::exchange(cut_, Cut::None) == Cut::BeforeIt) {
            CutNow();
            return;
        }
        socket_.SendText(std::move(text));
        if (armed) {
            deaf_->store(true);
        }
    }

    void Close() override { socket_.Close(); }

    void Arm(Cut cut, std::string text) {
        cut_ = cut;
        armedText_ = std::move(text);
    }
    // Nothing that arrives from now on is read, as from a connection that is already dying.
    void Deafen() { deaf_->store(true); }
    // The connection ends now, as a failing network's would: its client hears it closed.
    void CutNow() {
        socket_.Close();
        if (onClosed_) {
            onClosed_("the connection was cut");
        }
    }

private:
    Platform::Net::BeastRoomTransport socket_;
    std::function<void(std::string)> onClosed_;
    std::shared_ptr<std::atomic<bool>> deaf_ = std::make_shared<std::atomic<bool>>(false);
    Cut cut_ = Cut::None;
    std::string armedText_;
};

} // namespace Tessel::Testing
