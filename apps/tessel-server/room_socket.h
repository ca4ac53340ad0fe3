// One WebSocket connection of the room service, over plain TCP or TLS: reads frames and hands
// them to the service, and writes the frames the service queues, in order. The frames a turn of
// the server's loop queues are framed here and written together when the turn ends (see
// OutgoingBatch and BatchedStream), in one write. A close waits for the queue to be written, but
// never longer than a few seconds.
#pragma once

#include "batched_stream.h"
#include "outgoing_batch.h"
#include "room_service.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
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
        : websocket_(std::move(stream), [this] { WriteAtTurnEnd(); }), service_(service),
          batch_(batch), deadline_(websocket_.get_executor()) {}

    void Send(std::string_view frame) override {
        if (isClosed_ || isCloseSent_) {
            return;
        }
        AppendTextFrame(frame);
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

    std::size_t QueuedBytes() const override { return Outgoing().BufferedBytes(); }

    void StartWriting() override {
        isListed_ = false;
        WriteNext();
    }

private:
    using ErrorCode = boost::system::error_code;
    static constexpr std::chrono::seconds CLOSE_LIMIT{5};
    static constexpr std::chrono::seconds HANDSHAKE_LIMIT{10};

    boost::asio::awaitable<void> Run(Request request, std::string address) {
        namespace websocket = boost::beast::websocket;
        boost::beast::get_lowest_layer(websocket_).expires_never();
        // Small frames go out at once: a move is a few dozen bytes, and nothing waits to join it
        // but what the same turn queues, which is written with it.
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
        if (!isListed_ && !Outgoing().IsWriting()) {
            isListed_ = true;
            batch_.Add(this->weak_from_this());
        }
    }

    BatchedStream<Stream>& Outgoing() { return websocket_.next_layer(); }
    const BatchedStream<Stream>& Outgoing() const { return websocket_.next_layer(); }

    // Frames `text` as one unmasked text frame, as a server sends it, after those queued.
    void AppendTextFrame(std::string_view text) {
        constexpr unsigned char FINAL_TEXT = 0x81;
        constexpr std::size_t MOST_SHORT = 125;  // a length held in the first byte
        constexpr unsigned char TWO_BYTES = 126; // a 16-bit length follows
        constexpr unsigned char EIGHT_BYTES = 127;
        unsigned char header[10] = {FINAL_TEXT};
        std::size_t headerSize = 2;
        const std::uint64_t size = text.size();
        if (size <= MOST_SHORT) {
            header[1] = static_cast<unsigned char>(size);
        } else if (size <= 0xFFFF) {
            header[1] = TWO_BYTES;
            header[2] = static_cast<unsigned char>(size >> 8);
            header[3] = static_cast<unsigned char>(size);
            headerSize = 4;
        } else {
            header[1] = EIGHT_BYTES;
            for (int i = 0; i < 8; ++i) {
                header[2 + i] = static_cast<unsigned char>(size >> (8 * (7 - i)));
            }
            headerSize = 10;
        }
        Outgoing().Append(std::string_view(reinterpret_cast<const char*>(header), headerSize));
        Outgoing().Append(text);
    }

    // Writes what the queue holds in one go, then the close if one was asked for; the close
    // frame itself is queued and written like any other.
    void WriteNext() {
        namespace websocket = boost::beast::websocket;
        if (isClosed_) {
            return;
        }
        using Flushed = typename BatchedStream<Stream>::Flushed;
        const Flushed flushed =
            Outgoing().Flush([self = this->shared_from_this()](const ErrorCode& error) {
                if (!error) {
                    self->WriteNext();
                }
            });
        if (flushed == Flushed::Started || Outgoing().IsWriting() || !isClosing_ || isCloseSent_) {
            return;
        }
        isCloseSent_ = true;
        websocket::close_reason reason(closeReason_ == "disconnected"
                                           ? websocket::close_code::normal
                                           : websocket::close_code::policy_error,
                                       closeReason_);
        websocket_.async_close(reason, [self = this->shared_from_this()](const ErrorCode&) {});
    }

    boost::beast::websocket::stream<BatchedStream<Stream>> websocket_;
    RoomService& service_;
    OutgoingBatch& batch_;
    boost::asio::steady_timer deadline_; // ends a close that takes too long
    bool isListed_ = false;              // in the batch of this turn
    bool isClosing_ = false;
    bool isCloseSent_ = false;
    bool isClosed_ = false;
    std::string closeReason_;
};

} // namespace Tessel::Server
