// One WebSocket connection of the room service, over plain TCP or TLS: reads frames and hands
// them to the service, and writes the frames the service queues, one at a time, in order. A
// close waits for the queue to be written, but never longer than a few seconds.
#pragma once

#include "room_service.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

namespace Tessel::Server {

template <class Stream>
class RoomSocket final : public RoomPeer, public std::enable_shared_from_this<RoomSocket<Stream>> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    // Accepts the upgrade `request` on `stream` and serves the connection until it closes.
    static boost::asio::awaitable<void> Serve(Stream stream, Request request, RoomService& service,
                                              std::string address) {
        auto socket = std::make_shared<RoomSocket>(std::move(stream), service);
        co_await socket->Run(std::move(request), std::move(address));
    }

    RoomSocket(Stream stream, RoomService& service)
        : websocket_(std::move(stream)), service_(service), wake_(websocket_.get_executor()),
          deadline_(websocket_.get_executor()) {}

    void Send(std::string frame) override {
        if (isClosed_) {
            return;
        }
        queuedBytes_ += frame.size();
        queue_.push_back(std::move(frame));
        wake_.cancel();
    }

    void Close(std::string_view reason) override {
        if (isClosing_ || isClosed_) {
            return;
        }
        isClosing_ = true;
        closeReason_ = reason;
        wake_.cancel();
        deadline_.expires_after(CLOSE_LIMIT);
        deadline_.async_wait([self = this->shared_from_this()](const ErrorCode& error) {
            if (!error) {
                self->Abort();
            }
        });
    }

    void Abort() override {
        if (isClosed_) {
            return;
        }
        isClosed_ = true;
        ErrorCode ignored;
        boost::beast::get_lowest_layer(websocket_).socket().close(ignored);
        wake_.cancel();
        deadline_.cancel();
    }

    std::size_t QueuedBytes() const override { return queuedBytes_; }

private:
    using ErrorCode = boost::system::error_code;
    static constexpr std::chrono::seconds CLOSE_LIMIT{5};
    static constexpr std::chrono::seconds HANDSHAKE_LIMIT{10};

    boost::asio::awaitable<void> Run(Request request, std::string address) {
        namespace websocket = boost::beast::websocket;
        boost::beast::get_lowest_layer(websocket_).expires_never();
        // Small frames go out at once: a move is a few dozen bytes, and its hand-over follows.
        ErrorCode ignored;
        boost::beast::get_lowest_layer(websocket_)
            .socket()
            .set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = HANDSHAKE_LIMIT;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        websocket_.set_option(timeout);
        websocket_.read_message_max(service_.Settings().frameLimit);
        ErrorCode error;
        co_await websocket_.async_accept(
            request, boost::asio::redirect_error(boost::asio::use_awaitable, error));
        if (error) {
            co_return;
        }
        const std::optional<Platform::Rooms::ConnectionId> id = service_.Open(*this, address);
        boost::asio::co_spawn(websocket_.get_executor(), WriteLoop(this->shared_from_this()),
                              boost::asio::detached);
        if (!id) {
            co_return;
        }
        boost::beast::flat_buffer buffer;
        for (;;) {
            co_await websocket_.async_read(
                buffer, boost::asio::redirect_error(boost::asio::use_awaitable, error));
            if (error) {
                if (error == websocket::error::message_too_big) {
                    service_.Oversized(*id);
                }
                break;
            }
            const auto data = buffer.cdata();
            service_.Received(*id,
                              std::string_view(static_cast<const char*>(data.data()), data.size()),
                              websocket_.got_text());
            buffer.consume(buffer.size());
        }
        isClosed_ = true;
        wake_.cancel();
        deadline_.cancel();
        service_.Closed(*id);
    }

    static boost::asio::awaitable<void> WriteLoop(std::shared_ptr<RoomSocket> self) {
        co_await self->Write();
    }

    boost::asio::awaitable<void> Write() {
        namespace websocket = boost::beast::websocket;
        ErrorCode error;
        while (!isClosed_) {
            if (queue_.empty()) {
                if (isClosing_) {
                    websocket::close_reason reason(websocket::close_code::policy_error,
                                                   closeReason_);
                    if (closeReason_ == "disconnected") {
                        reason.code = websocket::close_code::normal;
                    }
                    co_await websocket_.async_close(
                        reason, boost::asio::redirect_error(boost::asio::use_awaitable, error));
                    break;
                }
                wake_.expires_at(std::chrono::steady_clock::time_point::max());
                co_await wake_.async_wait(
                    boost::asio::redirect_error(boost::asio::use_awaitable, error));
                continue;
            }
            websocket_.text(true);
            co_await websocket_.async_write(
                boost::asio::buffer(queue_.front()),
                boost::asio::redirect_error(boost::asio::use_awaitable, error));
            queuedBytes_ -= queue_.front().size();
            queue_.pop_front();
            if (error) {
                break;
            }
        }
    }

    boost::beast::websocket::stream<Stream> websocket_;
    RoomService& service_;
    boost::asio::steady_timer wake_;     // the writer waits on it for frames
    boost::asio::steady_timer deadline_; // ends a close that takes too long
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    bool isClosing_ = false;
    bool isClosed_ = false;
    std::string closeReason_;
};

} // namespace Tessel::Server
