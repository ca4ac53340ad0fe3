/*
 * Sends one JSON request per call over a fresh connection and blocks until the exchange ends.
 * Create checks the address and prepares the TLS settings once; each Post then runs a coroutine
 * that resolves, connects, does the TLS handshake if there is one, writes and reads. The steps
 * share one outcome variable, where the first failure is stored as text and ends the coroutine. An
 * answer with any HTTP status counts as a completed exchange, so judging the status is left to the
 * caller.
 */
#include "backends/remote_accounts/account_http_client.h"

#include "backends/remote_accounts/account_wire.h"
#include "backends/remote_accounts/loopback_address.h"

// The coroutine support of this Boost version uses std::exchange without including <utility>.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <string>
#include <utility>

namespace Tessel::Platform::RemoteAccounts {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// What Create prepares and every Post reuses. An empty tls means plain HTTP: Post then passes a
// null pointer, by which PostOnce picks the unencrypted path.
struct AccountHttpClient::Connection {
    AccountServerAddress address;
    std::optional<ssl::context> tls; // when the address asks for TLS
};

namespace {

// A longer body makes the read fail, so it is reported as an answer that could not be read, not
// cut short.
constexpr std::size_t MAX_ANSWER_SIZE = 64 * 1024; // bytes
constexpr std::string_view USER_AGENT = "tessel";

using Outcome = std::variant<HttpAnswer, std::string>;

// Beast takes its own string view type.
beast::string_view BeastText(std::string_view text) {
    return {text.data(), text.size()};
}

// Writes the request on an open stream and reads the answer into `outcome`.
template <class Stream>
asio::awaitable<void> Exchange(Stream& stream, const http::request<http::string_body>& request,
                               Outcome& outcome) {
    // redirect_error puts a failure here instead of throwing it from co_await, so each step must
    // be followed by a check.
    ErrorCode error;
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        outcome = "Could not send the request to the account server: " + error.message();
        co_return;
    }
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(MAX_ANSWER_SIZE);
    co_await http::async_read(stream, buffer, parser,
                              asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        outcome = "Could not read the account server's answer: " + error.message();
        co_return;
    }
    outcome = HttpAnswer{parser.get().result_int(), std::move(parser.get().body())};
}

// One whole exchange on a new connection. The references stay valid because the caller runs
// the coroutine to its end before it returns.
asio::awaitable<void> PostOnce(const AccountServerAddress& address, ssl::context* tls,
                               std::string_view path, std::string_view body, Outcome& outcome) {
    const auto executor = co_await asio::this_coro::executor;
    ErrorCode error;
    tcp::resolver resolver(executor);
    const tcp::resolver::results_type endpoints =
        co_await resolver.async_resolve(address.host, std::to_string(address.port),
                                        asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        outcome = "Could not find the account server " + address.host + ": " + error.message();
        co_return;
    }
    beast::tcp_stream stream(executor);
    // A deadline for the whole exchange: it holds for every operation until it is set again.
    stream.expires_after(address.timeout);
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        outcome = "Could not connect to the account server " + address.host + ":" +
                  std::to_string(address.port) + ": " + error.message();
        co_return;
    }

    // 11 is Beast's notation for HTTP/1.1.
    http::request<http::string_body> request{http::verb::post, std::string(path), 11};
    request.set(http::field::host, address.host);
    request.set(http::field::user_agent, BeastText(USER_AGENT));
    request.set(http::field::content_type, BeastText(JSON_CONTENT_TYPE));
    // The connection serves this one request, so the server is told not to hold it open.
    request.keep_alive(false);
    request.body() = std::string(body);
    // Sets Content-Length from the body, so it must come after the body is assigned.
    request.prepare_payload();

    if (tls == nullptr) {
        co_await Exchange(stream, request, outcome);
        co_return;
    }
    // The connected stream moves into the TLS stream together with its deadline, which therefore
    // covers the handshake too; `stream` must not be used from here on.
    beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *tls);
    // Set when the host does not parse as an IP address. Only then is it sent as the server name,
    // since that TLS extension does not take address literals.
    ErrorCode notAddress;
    asio::ip::make_address(address.host, notAddress);
    if (notAddress) {
        // The server's name for servers that hold certificates of several names.
        SSL_set_tlsext_host_name(secure.native_handle(), address.host.c_str());
    }
    // verify_peer checks the certificate's chain; this adds that the certificate names this host.
    // It must be set before the handshake, which is when it is called.
    secure.set_verify_callback(ssl::host_name_verification(address.host));
    co_await secure.async_handshake(ssl::stream_base::client,
                                    asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        outcome = "Could not open a secure connection to the account server: " + error.message();
        co_return;
    }
    co_await Exchange(secure, request, outcome);
}

} // namespace

// Exactly one of client and error is filled. Nothing is sent here, so an unreachable server first
// shows up in Post.
AccountHttpClient::Created AccountHttpClient::Create(AccountServerAddress address) {
    Created created;
    auto connection = std::make_unique<Connection>();
    if (address.security == TransportSecurity::Plain) {
        if (!IsLoopbackHost(address.host)) {
            created.error = "Plain HTTP is allowed only to this machine's loopback, not to " +
                            address.host + "; use TLS";
            return created;
        }
    } else {
        // Built inside the connection, so the context lives as long as the client and Post can
        // lend out a pointer to it.
        ssl::context& tls = connection->tls.emplace(ssl::context::tls_client);
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        tls.set_verify_mode(ssl::verify_peer);
        ErrorCode error;
        // A given file takes the place of the system's certificates; the two are not combined.
        if (address.certificateAuthorityFile.empty()) {
            tls.set_default_verify_paths(error);
        } else {
            tls.load_verify_file(address.certificateAuthorityFile.string(), error);
        }
        if (error) {
            created.error = "Could not load the certificates to check the account server by (" +
                            address.certificateAuthorityFile.string() + "): " + error.message();
            return created;
        }
    }
    // Moved only now, because the error texts above still read the address.
    connection->address = std::move(address);
    // The constructor is private, so std::make_unique could not call it.
    created.client =
        std::unique_ptr<AccountHttpClient>(new AccountHttpClient(std::move(connection)));
    return created;
}

AccountHttpClient::AccountHttpClient(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

// Defined here because the unique_ptr needs the complete Connection to delete it, and the header
// only declares that type.
AccountHttpClient::~AccountHttpClient() = default;

std::variant<HttpAnswer, std::string> AccountHttpClient::Post(std::string_view path,
                                                              std::string_view body) {
    // Stays as the answer if the coroutine ends without storing one.
    Outcome outcome = std::string("The exchange with the account server did not finish");
    asio::io_context context;
    // Only queues the coroutine; it starts in run() below, on the calling thread.
    asio::co_spawn(context,
                   PostOnce(connection_->address, connection_->tls ? &*connection_->tls : nullptr,
                            path, body, outcome),
                   [&outcome](std::exception_ptr failure) {
                       // An exception that leaves the coroutine arrives here and becomes a failure
                       // text, so it does not escape from Post.
                       if (failure) {
                           outcome = std::string("The exchange with the account server failed");
                       }
                   });
    // Returns once no work is left, so the coroutine is done with path, body and outcome, which it
    // holds by reference or view.
    context.run();
    return outcome;
}

} // namespace Tessel::Platform::RemoteAccounts
