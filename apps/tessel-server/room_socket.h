// One WebSocket connection of the room service, over plain TCP or TLS: reads frames and hands
// them to the service, and writes the frames the service queues, in order. The frames a turn of
// the server's loop queues are written when the turn ends (see OutgoingBatch), held in the
// kernel until the last of them is written, so that they leave in one segment. A close waits for
// the queue to be written, but never longer than a few seconds.
#pragma once

#include "outgoing_batch.h"
#include "room_service.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>

namespace Tessel::Server {

template <class Stream>
class RoomSocket final : public RoomPeer,
                         public BatchedWriter,
                         public std::enable_shared_from_this<RoomSocket<Stream>> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    // Accepts the upgrade `request` on `stream` and serves the connection until it closes.
    static boost::asio::awaitable<void> Serve(Stream stream, Request request, RoomService& service,
                                              OutgoingBatch& batch, std::string address) {
        auto socket = std::make_shared<RoomSocket>(std::move(stream), service, batch);
        co_await socket->Run(std::move(request), std::move(address));
    }

    RoomSocket(Stream stream, RoomService& service, OutgoingBatch& batch)
        : websocket_(std::move(stream)), service_(service), batch_(batch),
          deadline_(websocket_.get_executor()) {}

    void Send(std::string frame) override {
        if (isClosed_) {
            return;
        }
        queuedBytes_ += frame.size();
        queue_.push_back(std::move(frame));
        WriteAtTurnEnd();
    }

    void Close(std::string_view reason) override {
        if (isClosing_ || isClosed_) {
            return;
        }
        isClosing_ = true;
        closeReason_ = reason;
        WriteAtTurnEnd();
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
        deadline_.cancel();
    }

    std::size_t QueuedBytes() const override { return queuedBytes_; }

    void StartWriting() override {
        isListed_ = false;
        if (!isWriting_) {
            WriteNext();
        }
    }

private:
    using ErrorCode = boost::system::error_code;
    static constexpr std::chrono::seconds CLOSE_LIMIT{5};
    static constexpr std::chrono::seconds HANDSHAKE_LIMIT{10};

    // TCP_CORK: while set, the kernel sends only full segments of what is written.
    struct HoldPartialSegments {
        int value = 0;
        template <class Protocol>
        int level(const Protocol&) const {
            return IPPROTO_TCP;
        }
        template <class Protocol>
        int name(const Protocol&) const {
            return TCP_CORK;
        }
        template <class Protocol>
        const int* data(const Protocol&) const {
            return &value;
        }
        template <class Protocol>
        std::size_t size(const Protocol&) const {
            return sizeof value;
        }
    };

    boost::asio::awaitable<void> Run(Request request, std::string address) {
        namespace websocket = boost::beast::websocket;
        boost::beast::get_lowest_layer(websocket_).expires_never();
        // Small frames go out at once: a move is a few dozen bytes, and nothing waits to join it
        // but what the same turn queues, which the kernel is told to hold for it.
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
        deadline_.cancel();
        service_.Closed(*id);
    }

    void WriteAtTurnEnd() {
        if (!isListed_ && !isWriting_) {
            isListed_ = true;
            batch_.Add(this->weak_from_this());
        }
    }

    // Writes the queue's frames one after the other, then the close if one was asked for.
    void WriteNext() {
        namespace websocket = boost::beast::websocket;
        if (isClosed_ || isCloseSent_) {
            return;
        }
        if (queue_.empty()) {
            HoldPartial(false);
            if (isClosing_) {
                isCloseSent_ = true;
                websocket::close_reason reason(closeReason_ == "disconnected"
                                                   ? websocket::close_code::normal
                                                   : websocket::close_code::policy_error,
                                               closeReason_);
                websocket_.async_close(reason,
                                       [self = this->shared_from_this()](const ErrorCode&) {});
            }
            return;
        }
        if (queue_.size() > 1) {
            HoldPartial(true);
        }
        isWriting_ = true;
        websocket_.text(true);
        websocket_.async_write(
            boost::asio::buffer(queue_.front()),
            [self = this->shared_from_this()](const ErrorCode& error, std::size_t) {
                self->isWriting_ = false;
                self->queuedBytes_ -= self->queue_.front().size();
                self->queue_.pop_front();
                if (!error) {
                    self->WriteNext();
                }
            });
    }

    void HoldPartial(bool hold) {
        if (hold != isHoldingPartial_) {
            isHoldingPartial_ = hold;
            ErrorCode ignored;
            boost::beast::get_lowest_layer(websocket_)
                .socket()
                .set_option(HoldPartialSegments{hold ? 1 : 0}, ignored);
        }
    }

    boost::beast::websocket::stream<Stream> websocket_;
    RoomService& service_;
    OutgoingBatch& batch_;
    boost::asio::steady_timer deadline_; // ends a close that takes too long
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    bool isListed_ = false;         // in the batch of this turn
    bool isWriting_ = false;        // a frame is being written
    bool isHoldingPartial_ = false; // the kernel holds partial segments
    bool isClosing_ = false;
    bool isCloseSent_ = false;
    bool isClosed_ = false;
    std::string closeReason_;
};

} // namespace Tessel::Server
