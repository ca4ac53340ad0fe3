// The stream under a room connection's WebSocket: reads pass straight through, while everything
// written to it, the service's frames and the WebSocket layer's own control frames alike, is
// kept in one buffer until the connection's owner flushes it, which it does when the server's
// turn ends. What one turn made for a connection thus leaves in one write (one system call on a
// plain socket), and this stream is the only writer of the layer below, so nothing written can
// ever be interleaved with another write.
#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Tessel::Server {

template <class Next>
class BatchedStream {
public:
    using executor_type = typename Next::executor_type;
    using ErrorCode = boost::system::error_code;

    // `wantsFlush` is called whenever bytes are written to an empty buffer.
    BatchedStream(Next next, std::function<void()> wantsFlush)
        : next_(std::move(next)), wantsFlush_(std::move(wantsFlush)),
          drained_(next_.get_executor(), boost::asio::steady_timer::time_point::max()) {}

    Next& next_layer() { return next_; }
    const Next& next_layer() const { return next_; }
    executor_type get_executor() { return next_.get_executor(); }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return next_.async_read_some(buffers, std::forward<Token>(token));
    }

    // Keeps the bytes for the next flush; completes at once, as a write of all of them.
    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        std::size_t size = 0;
        for (const boost::asio::const_buffer buffer : boost::beast::buffers_range_ref(buffers)) {
            Append(std::string_view(static_cast<const char*>(buffer.data()), buffer.size()));
            size += buffer.size();
        }
        return boost::asio::async_initiate<Token, void(ErrorCode, std::size_t)>(
            [this, size](auto handler) {
                boost::asio::post(get_executor(), boost::beast::bind_front_handler(
                                                      std::move(handler), ErrorCode{}, size));
            },
            token);
    }

    // Keeps `bytes` for the next flush.
    void Append(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        const bool wasEmpty = pending_.empty();
        pending_.append(bytes);
        if (wasEmpty && wantsFlush_) {
            wantsFlush_();
        }
    }

    // Bytes kept or being written.
    std::size_t BufferedBytes() const { return pending_.size() + writing_.size(); }
    bool IsWriting() const { return isWriting_; }

    enum class Flushed {
        Nothing, // a write is running, nothing is kept, or the stream is torn down
        Written, // all of it, at once
        Started, // `done` is called when the rest is written
    };

    // Writes what is kept in one go, unless a write is running or nothing is kept. On a plain
    // socket it is written at once where the kernel takes it all, which it almost always does,
    // and no handler is left to run for it; the rest is written as the socket drains, and
    // `done` gets that write's error.
    template <class Done>
    Flushed Flush(Done done) {
        if (isWriting_ || pending_.empty() || isTornDown_) {
            return Flushed::Nothing;
        }
        const std::size_t written = WriteAtOnce(pending_);
        if (written == pending_.size()) {
            Clear(pending_);
            return Flushed::Written;
        }
        isWriting_ = true;
        writing_.assign(pending_, written);
        Clear(pending_);
        boost::asio::async_write(
            next_, boost::asio::buffer(writing_),
            [this, done = std::move(done)](const ErrorCode& error, std::size_t) mutable {
                isWriting_ = false;
                Clear(writing_);
                drained_.cancel();
                done(error);
            });
        return Flushed::Started;
    }

    // Writes everything kept, after any write that runs, then completes; nothing is flushed
    // after it. The WebSocket layer's teardown runs this first, so that a close it answers
    // leaves before the connection is shut.
    template <class Token>
    auto AsyncDrain(Token&& token) {
        return boost::asio::async_compose<Token, void(ErrorCode)>(
            [this, isStarted = false](auto& self, ErrorCode error = {}, std::size_t = 0) mutable {
                if (isStarted) {
                    self.complete(error);
                    return;
                }
                if (isWriting_) {
                    drained_.async_wait(
                        [self = std::move(self)](const ErrorCode&) mutable { self(); });
                    return;
                }
                isStarted = true;
                isTornDown_ = true;
                writing_.swap(pending_);
                boost::asio::async_write(next_, boost::asio::buffer(writing_), std::move(self));
            },
            token, drained_);
    }

private:
    static constexpr std::size_t KEPT_CAPACITY = 16 * 1024; // a buffer kept between writes

    // Empties a buffer, and gives back the room of one that a burst made large.
    static void Clear(std::string& buffer) {
        buffer.clear();
        if (buffer.capacity() > KEPT_CAPACITY) {
            buffer.shrink_to_fit();
        }
    }

    // The bytes a plain socket takes without waiting; none on a stream of another kind (TLS),
    // which is written asynchronously only.
    std::size_t WriteAtOnce(std::string_view bytes) {
        if constexpr (requires { next_.socket(); }) {
            auto& socket = next_.socket();
            ErrorCode error;
            if (!isNonBlocking_) {
                socket.non_blocking(true, error);
                isNonBlocking_ = !error;
            }
            if (isNonBlocking_) {
                const std::size_t written = socket.write_some(boost::asio::buffer(bytes), error);
                return error ? 0 : written;
            }
        }
        return 0;
    }

    Next next_;
    std::function<void()> wantsFlush_;
    boost::asio::steady_timer drained_; // cancelled whenever a write ends
    std::string pending_;               // written since the last flush
    std::string writing_;               // being written
    bool isWriting_ = false;
    bool isTornDown_ = false;
    bool isNonBlocking_ = false; // the plain socket's writes return rather than wait
};

// Found by the WebSocket layer for a stream of this kind: drains it, then tears down the layer
// below as that layer's own kind does.
template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, BatchedStream<Next>& stream, Handler&& handler) {
    stream.AsyncDrain([role, &stream, handler = std::forward<Handler>(handler)](
                          const boost::system::error_code&) mutable {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream.next_layer(), std::move(handler));
    });
}

} // namespace Tessel::Server
