/*
 * Runs each connection as coroutines on an io_context served by one thread. Open spawns Run, which
 * resolves, connects and, for wss, shakes hands over TLS; Talk then opens the WebSocket, spawns
 * Write and reads until an error. The game's thread reaches a running connection only by posting
 * handlers to its context, so the queue and flags need no lock. Failures go through Closed, which
 * reports one reason. Events of a running connection are called on its thread, while Open reports
 * an unusable address or certificate file on the caller's.
 */
#include "backends/net/beast_room_transport.h"

#include "backends/net/room_service_url.h"

// The coroutine support of this Boost version uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace Tessel::Platform::Net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

constexpr std::chrono::seconds CONNECT_LIMIT{10};

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

} // namespace

// Everything one connection owns. The context is declared first, so it is destroyed last, after
// the sockets and the timer built on it. Once Open has filled it in and started the thread, the
// events, queue, sockets and flags are touched only on that thread.
struct BeastRoomTransport::Connection {
    asio::io_context context{1};
    TransportEvents events;
    RoomServiceUrl url;
    std::string text; // the URL as given, for messages
    std::optional<ssl::context> tls;
    std::optional<PlainSocket> plain;
    std::optional<SecureSocket> secure;
    asio::steady_timer wake{context}; // the writer waits on it for frames
    std::deque<std::string> queue;
    bool isOpen = false;
    bool isClosed = false;
    std::thread thread;

    // Only the first call reports. A failed write and the read that fails after it both come here,
    // and the second finds isClosed set. Cancelling wake lets a writer waiting for frames see
    // isClosed and return.
    void Closed(std::string why) {
        if (!isClosed) {
            isClosed = true;
            wake.cancel();
            if (events.onClosed) {
                events.onClosed(std::move(why));
            }
        }
    }

    template <class Socket>
    asio::awaitable<void> Write(Socket& socket) {
        ErrorCode error;
        while (!isClosed) {
            if (queue.empty()) {
                // With no real deadline the wait ends only by a cancel, from SendText, Closed or
                // Abort; the error it leaves is expected, and the loop looks at isClosed and the
                // queue again.
                wake.expires_at(std::chrono::steady_clock::time_point::max());
                co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, error));
                continue;
            }
            // The frames the game hands over together (a move and the hand-over after it) are
            // queued by handlers that are already waiting: let them run, then write every frame
            // queued under one cork, so that they leave in one segment and wake the service once.
            co_await asio::post(context, asio::use_awaitable);
            Cork(socket, true);
            while (!queue.empty() && !isClosed) {
                socket.text(true);
                // The buffer refers to the front string, so the frame stays queued until its write
                // is done; a handler may push behind it meanwhile, since a deque's push_back
                // leaves references to its elements valid.
                co_await socket.async_write(asio::buffer(queue.front()),
                                            asio::redirect_error(asio::use_awaitable, error));
                queue.pop_front();
                if (error) {
                    Closed("the connection to " + text + " was lost: " + error.message());
                }
            }
            Cork(socket, false);
        }
    }

    template <class Socket>
    static void Cork(Socket& socket, bool on) {
        // A connection that cannot be corked sends each frame at once.
        const int value = on ? 1 : 0;
        (void)::setsockopt(beast::get_lowest_layer(socket).socket().native_handle(), IPPROTO_TCP,
                           TCP_CORK, &value, sizeof value);
    }

    template <class Socket>
    asio::awaitable<void> Talk(Socket& socket) {
        ErrorCode error;
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = CONNECT_LIMIT;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        // The stream's own deadline, set for the connect, would otherwise cut off the open socket;
        // from here the WebSocket timeout bounds the handshake, and reads may then wait without
        // limit.
        beast::get_lowest_layer(socket).expires_never();
        socket.set_option(timeout);
        socket.read_message_max(16 * 1024 * 1024);
        const std::string host = url.host + ":" + std::to_string(url.port);
        co_await socket.async_handshake(host, url.path,
                                        asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            Closed("the room service at " + text +
                   " did not accept the connection: " + error.message());
            co_return;
        }
        isOpen = true;
        if (events.onOpen) {
            events.onOpen();
        }
        // Started only after the handshake, so frames posted earlier stay in the queue until now
        // and then go in order.
        asio::co_spawn(context, Write(socket), asio::detached);
        beast::flat_buffer buffer;
        for (;;) {
            co_await socket.async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
            if (error) {
                break;
            }
            if (events.onText) {
                events.onText(beast::buffers_to_string(buffer.cdata()));
            }
            buffer.consume(buffer.size());
        }
        if (error == websocket::error::closed) {
            const websocket::close_reason reason = socket.reason();
            Closed("the room service at " + text + " closed the connection" +
                   (reason.reason.empty()
                        ? std::string()
                        : ": " + std::string(reason.reason.data(), reason.reason.size())));
        } else {
            Closed("the connection to " + text + " was lost: " + error.message());
        }
    }

    asio::awaitable<void> Run() {
        ErrorCode error;
        tcp::resolver resolver(context);
        const auto endpoints = co_await resolver.async_resolve(
            url.host, std::to_string(url.port), asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            Closed("cannot find the room service host " + url.host + ": " + error.message());
            co_return;
        }
        beast::tcp_stream stream(context);
        // One deadline of ten seconds covers the TCP connect and the TLS handshake together; the
        // name lookup before it is not included.
        stream.expires_after(CONNECT_LIMIT);
        co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            Closed("cannot reach the room service at " + text + ": " + error.message());
            co_return;
        }
        // Small frames go out without waiting for earlier ones to be acknowledged; Write does its
        // own grouping with the cork.
        stream.socket().set_option(tcp::no_delay(true), error);
        if (!tls) {
            co_await Talk(plain.emplace(std::move(stream)));
            co_return;
        }
        SecureSocket& socket = secure.emplace(std::move(stream), *tls);
        // Server name indication is for host names, not numeric addresses, so it is sent only when
        // the host does not parse as an address. The certificate is checked against the host in
        // both cases.
        ErrorCode notAddress;
        asio::ip::make_address(url.host, notAddress);
        if (notAddress) {
            SSL_set_tlsext_host_name(socket.next_layer().native_handle(), url.host.c_str());
        }
        socket.next_layer().set_verify_callback(ssl::host_name_verification(url.host));
        co_await socket.next_layer().async_handshake(
            ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            Closed("cannot open a secure connection to the room service at " + text + ": " +
                   error.message());
            co_return;
        }
        co_await Talk(socket);
    }

    void Abort() {
        ErrorCode ignored;
        if (plain) {
            beast::get_lowest_layer(*plain).socket().close(ignored);
        }
        if (secure) {
            beast::get_lowest_layer(*secure).socket().close(ignored);
        }
        wake.cancel();
    }
};

BeastRoomTransport::BeastRoomTransport(std::filesystem::path certificateAuthorityFile)
    : certificateAuthorityFile_(std::move(certificateAuthorityFile)) {}

BeastRoomTransport::~BeastRoomTransport() {
    Close();
}

void BeastRoomTransport::Open(const std::string& url, TransportEvents events) {
    Close();
    auto connection = std::make_unique<Connection>();
    connection->events = std::move(events);
    connection->text = url;
    const std::optional<RoomServiceUrl> parsed = ParseRoomServiceUrl(url);
    if (!parsed) {
        if (connection->events.onClosed) {
            connection->events.onClosed(url + " is not a ws:// or wss:// address");
        }
        return;
    }
    connection->url = *parsed;
    if (parsed->isSecure) {
        ssl::context& tls = connection->tls.emplace(ssl::context::tls_client);
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        tls.set_verify_mode(ssl::verify_peer);
        ErrorCode error;
        if (certificateAuthorityFile_.empty()) {
            tls.set_default_verify_paths(error);
        } else {
            tls.load_verify_file(certificateAuthorityFile_.string(), error);
        }
        if (error) {
            if (connection->events.onClosed) {
                connection->events.onClosed("cannot load the certificates to check " + url +
                                            " by: " + error.message());
            }
            return;
        }
    }
    // The thread and the coroutine refer to the heap object, whose address stays the same when the
    // unique_ptr moves into connection_. Run is spawned before the thread starts, since a context
    // with no work would return from run at once.
    Connection& opened = *connection;
    asio::co_spawn(opened.context, opened.Run(), asio::detached);
    opened.thread = std::thread([&opened] { opened.context.run(); });
    connection_ = std::move(connection);
}

void BeastRoomTransport::SendText(std::string text) {
    if (!connection_) {
        return;
    }
    // The raw pointer stays valid in the handler: handlers run only on the connection's thread,
    // and Close joins that thread before it frees the connection.
    asio::post(connection_->context, [connection = connection_.get(), text = std::move(text)] {
        if (!connection->isClosed) {
            connection->queue.push_back(std::move(text));
            connection->wake.cancel();
        }
    });
}

// Ends the connection without reporting it: isClosed is set before the sockets are closed, so
// Closed stays silent. Once this returns, no event of that connection is called. It joins the
// connection's thread, so it must not be called from an event that runs there.
void BeastRoomTransport::Close() {
    if (!connection_) {
        return;
    }
    Connection& connection = *connection_;
    asio::post(connection.context, [&connection] {
        connection.isClosed = true;
        connection.Abort();
        connection.context.stop();
    });
    if (connection.thread.joinable()) {
        connection.thread.join();
    }
    connection_.reset();
}

} // namespace Tessel::Platform::Net
