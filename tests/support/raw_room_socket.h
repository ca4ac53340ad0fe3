// A bare WebSocket to the room service, for tests that speak its frames by hand: junk, frames
// the rules refuse, floods. Reads give up after a short wait instead of blocking the test.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

namespace Tessel::Testing {

class RawRoomSocket {
public:
    // `receiveBuffer`: bytes of the socket's receive buffer, for a reader that takes little;
    // 0: the system's.
    explicit RawRoomSocket(std::uint16_t port, int receiveBuffer = 0) : socket_(context_) {
        boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        socket_.next_layer().open(endpoint.protocol());
        if (receiveBuffer > 0) {
            socket_.next_layer().set_option(
                boost::asio::socket_base::receive_buffer_size(receiveBuffer));
        }
        socket_.next_layer().connect(endpoint);
        timeval wait{2, 0};
        ::setsockopt(socket_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait,
                     sizeof wait);
        socket_.read_message_max(64 * 1024 * 1024);
        socket_.handshake("127.0.0.1:" + std::to_string(port), "/rooms");
    }

    // False once the connection is gone.
    bool Send(const std::string& text, bool binary = false) {
        boost::beast::error_code error;
        socket_.binary(binary);
        socket_.write(boost::asio::buffer(text), error);
        return !error;
    }
    // The next frame, or nothing when none comes within two seconds or the connection ends.
    std::optional<std::string> Read() {
        boost::beast::flat_buffer buffer;
        boost::beast::error_code error;
        socket_.read(buffer, error);
        if (error) {
            closed_ = error == boost::beast::websocket::error::closed;
            return std::nullopt;
        }
        return boost::beast::buffers_to_string(buffer.cdata());
    }
    // Reads until a frame contains `part`; that frame, or nothing.
    std::optional<std::string> ReadUntil(const std::string& part) {
        for (int frames = 0; frames < 100000; ++frames) {
            std::optional<std::string> frame = Read();
            if (!frame || frame->find(part) != std::string::npos) {
                return frame;
            }
        }
        return std::nullopt;
    }
    // Whether the service closed the connection with a close frame.
    bool ClosedByService() const { return closed_; }
    std::string CloseReason() const {
        const auto reason = socket_.reason().reason;
        return std::string(reason.data(), reason.size());
    }

private:
    boost::asio::io_context context_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> socket_;
    bool closed_ = false;
};

} // namespace Tessel::Testing
