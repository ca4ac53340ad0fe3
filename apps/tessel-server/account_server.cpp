#include "account_server.h"

#include "backends/remote_accounts/account_wire.h"
#include "backends/remote_accounts/loopback_address.h"
#include "room_socket.h"

// The coroutine support of this Boost version uses std::exchange without including <utility>.
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

namespace Tessel::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using Platform::AccountErrorCode;

namespace {

constexpr std::size_t HEADER_LIMIT = 8 * 1024;  // bytes
constexpr std::size_t LOGGED_PATH_LENGTH = 100; // bytes of a request's path in a log line
constexpr std::size_t DRAIN_LIMIT = 256 * 1024; // bytes read and dropped after a refusal
constexpr std::chrono::seconds DRAIN_TIMEOUT{2};
// The operations without a password share one storage, so one thread serves them all; it only
// keeps their lookups off the network thread.
constexpr std::size_t QUICK_WORKERS = 1;
constexpr std::size_t QUICK_QUEUE_LIMIT = 1024; // operations waiting for it
// The pauses between failed attempts to accept a connection, doubling from the first.
constexpr std::chrono::milliseconds MIN_ACCEPT_PAUSE{10};
constexpr std::chrono::milliseconds MAX_ACCEPT_PAUSE{1000};
// Descriptors kept for everything but connections: the database and its logs, the key, the
// listening socket, the event loop's and the workers' own, and the standard streams.
constexpr std::size_t RESERVED_DESCRIPTORS = 32;

// The connections the process's limit of open files leaves room for.
std::size_t ConnectionsWithinDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1 << 20;
    }
    const auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
    return descriptors > 2 * RESERVED_DESCRIPTORS ? descriptors - RESERVED_DESCRIPTORS
                                                  : std::max<std::size_t>(1, descriptors / 2);
}

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Beast's string view need not be the standard one, so these two convert between them. Neither
// copies the characters, which must outlive the view.
beast::string_view BeastText(std::string_view text) {
    return {text.data(), text.size()};
}
std::string_view StdText(beast::string_view text) {
    return {text.data(), text.size()};
}

// The request's path without any query, safe to log: printable, and cut to a readable length.
std::string LoggedPath(std::string_view target) {
    std::string path(target.substr(0, target.find('?')));
    // Cut before the dots are added, so a long path takes 103 bytes in the log.
    if (path.size() > LOGGED_PATH_LENGTH) {
        path.resize(LOGGED_PATH_LENGTH);
        path += "...";
    }
    for (char& c : path) {
        // Replaces spaces, control characters and bytes outside ASCII, so a line break in a path
        // cannot start a new log line. The casts matter where char is signed, since bytes from
        // 0x80 up would compare as negative.
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) {
            c = '?';
        }
    }
    return path;
}

// The current time in UTC, as in "2026-01-31T12:00:00Z".
std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // gmtime_r fills this local, where gmtime would use a buffer shared by the whole process.
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The sample's size counts its terminating null: 20 characters and 1 make 21 bytes, exactly
    // what strftime needs here.
    char text[sizeof "2026-01-31T12:00:00Z"];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Whether the content type is JSON, with or without parameters such as a charset.
bool IsJsonContentType(std::string_view contentType) {
    const std::string_view mediaType = contentType.substr(0, contentType.find(';'));
    const std::string_view expected = Platform::RemoteAccounts::JSON_CONTENT_TYPE;
    // The size check comes first because std::equal would otherwise read past a short value. Only
    // the received side is lowered, so the constant must be in lower case. "Application/JSON ;
    // charset=utf-8" passes, as just a space follows the type, while "application/jsonp" fails on
    // its "p". A missing header reads as empty and fails.
    return mediaType.size() >= expected.size() &&
           std::equal(
               expected.begin(), expected.end(), mediaType.begin(),
               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }) &&
           mediaType.substr(expected.size()).find_first_not_of(" \t") == std::string_view::npos;
}

// Whether reading failed because the bytes were not an HTTP request, rather than because the
// connection closed or went quiet.
bool IsMalformedHttp(const ErrorCode& error) {
    // Any error of Beast's HTTP category would do for the comparison; bad_target merely supplies
    // the category. The two exceptions belong to it as well but mean that the connection ended.
    return error && error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// The client a peer's requests are counted against: its IPv4 address, or the /64 block of its
// IPv6 address, since one subscriber is handed a whole block and can send from any of it.
std::string ClientOf(const asio::ip::address& peer) {
    if (peer.is_v4()) {
        return peer.to_string();
    }
    const asio::ip::address_v6 v6 = peer.to_v6();
    if (v6.is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
    }
    asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), static_cast<unsigned char>(0));
    return asio::ip::address_v6(bytes).to_string() + "/64";
}

// Threads that run one kind of operation, away from the network thread, and how many such
// operations they may hold, running or waiting. Work they had not begun when the lane goes away
// is dropped.
struct WorkerLane {
    WorkerLane(std::size_t threads, std::size_t queueLimit) : most(threads + queueLimit) {
        for (std::size_t i = 0; i < threads; ++i) {
            workers.emplace_back([this] { context.run(); });
        }
    }
    WorkerLane(const WorkerLane&) = delete;
    WorkerLane& operator=(const WorkerLane&) = delete;
    ~WorkerLane() {
        context.stop();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    // Counts one more operation; false, counting nothing, when the lane holds all it may.
    bool TryTake() {
        if (taken.fetch_add(1) >= most) {
            taken.fetch_sub(1);
            return false;
        }
        return true;
    }
    void Give() { taken.fetch_sub(1); }

    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning{context.get_executor()};
    const std::size_t most;
    std::atomic<std::size_t> taken{0};
    std::vector<std::thread> workers; // last: they start once the rest is in place
};

// Runs `work` on one of the workers and completes with its answer on the executor of the
// caller's handler (the network thread). Work the workers never began, because they stopped,
// is dropped together with the handler.
template <class Token>
auto AnswerOnWorkers(asio::io_context& workers, std::function<Response()> work, Token&& token) {
    return asio::async_initiate<Token, void(Response)>(
        [&workers](auto handler, std::function<Response()> job) {
            auto back = asio::prefer(asio::get_associated_executor(handler),
                                     asio::execution::outstanding_work.tracked);
            asio::post(workers, [handler = std::move(handler), job = std::move(job),
                                 back = std::move(back)]() mutable {
                Response response = job();
                asio::post(
                    back, [handler = std::move(handler), response = std::move(response)]() mutable {
                        std::move(handler)(std::move(response));
                    });
            });
        },
        token, std::move(work));
}

Response MakeResponse(const ApiAnswer& answer, unsigned version) {
    Response response{static_cast<http::status>(answer.status), version};
    response.set(http::field::content_type, BeastText(Platform::RemoteAccounts::JSON_CONTENT_TYPE));
    // Keeps the answers of account operations out of caches along the way.
    response.set(http::field::cache_control, "no-store");
    response.body() = answer.body;
    return response;
}

// A file of the web game, or the site's refusal, as an HTTP answer.
Response MakeSiteResponse(const SiteAnswer& answer, unsigned version) {
    Response response{static_cast<http::status>(answer.status), version};
    response.set(http::field::content_type, BeastText(answer.contentType));
    response.set(http::field::cache_control, "no-cache");
    response.set(http::field::vary, "Accept-Encoding");
    response.set("X-Content-Type-Options", "nosniff");
    if (answer.gzipped) {
        response.set(http::field::content_encoding, "gzip");
    }
    response.body() = answer.body;
    return response;
}

} // namespace

struct AccountServer::State {
    State(AccountServerSettings serverSettings, Platform::Accounts::AccountRules& rules,
          ServerLog serverLog)
        : settings(std::move(serverSettings)), log(std::move(serverLog)), api(rules) {}

    // The answer to a request that goes to no operation: a file of the web game, or the refusal
    // of a request that names no operation or does not call it as JSON posted. Nothing when the
    // request goes to its operation.
    std::optional<Response> NonOperationAnswer(const Request& request) const;
    // The answer to a whole request from `client`, before the connection's own concerns: the
    // operation runs on the workers of its lane, or the lane's full and the answer says so.
    asio::awaitable<Response> Respond(const Request& request, const std::string& client);
    void LogRequest(std::string_view method, std::string_view target, unsigned status,
                    std::chrono::steady_clock::duration taken) const;
    void Report(std::string_view line) const {
        if (log) {
            log(line);
        }
    }

    asio::awaitable<void> Accept();
    asio::awaitable<void> Connection(tcp::socket socket);
    // Answers requests until the connection ends, or until a request asks for the room
    // service, which it returns.
    template <class Stream>
    asio::awaitable<std::optional<Request>> ServeRequests(Stream& stream,
                                                          const std::string& client);
    bool IsRoomUpgrade(const Request& request) const;

    // Declared before the context: coroutine frames that the context destroys refer to them.
    AccountServerSettings settings;
    ServerLog log;
    AccountApi api;
    std::optional<StaticSite> site; // the web game, when it is served
    std::optional<ssl::context> tls;
    OutgoingBatch batch;
    asio::io_context context{1};
    tcp::acceptor acceptor{context};
    std::optional<asio::signal_set> signals;
    std::size_t mostConnections = 1; // set at the start
    std::size_t openConnections = 0;
    // Wakes the accepting loop, held at the cap, when a connection closes.
    asio::steady_timer connectionClosed{context};
    // After the context: its timer goes before the context does.
    std::optional<RoomService> rooms;
    // After the context too: their threads stop and the work they had not begun goes before the
    // context does, since that work holds the frames of connections.
    std::optional<WorkerLane> passwordLane; // e-mail logins and registrations
    std::optional<WorkerLane> quickLane;    // every other operation
};

bool AccountServer::State::IsRoomUpgrade(const Request& request) const {
    return rooms && beast::websocket::is_upgrade(request) &&
           StdText(request.target()) == ROOMS_PATH;
}

std::optional<Response> AccountServer::State::NonOperationAnswer(const Request& request) const {
    const std::string_view target = StdText(request.target());
    const std::string_view path = target.substr(0, target.find('?'));
    if (site && !api.Knows(path)) {
        if (request.method() != http::verb::get) {
            Response response{http::status::method_not_allowed, request.version()};
            response.set(http::field::allow, "GET");
            return response;
        }
        return MakeSiteResponse(
            site->Get(target, AcceptsGzip(StdText(request[http::field::accept_encoding]))),
            request.version());
    }
    if (!api.Knows(path) || path.size() != target.size()) {
        return MakeResponse(ErrorAnswer(404, AccountErrorCode::InvalidRequest,
                                        "There is no operation at this path"),
                            request.version());
    }
    if (request.method() != http::verb::post) {
        Response response = MakeResponse(
            ErrorAnswer(405, AccountErrorCode::InvalidRequest, "Operations are called with POST"),
            request.version());
        response.set(http::field::allow, "POST");
        return response;
    }
    if (!IsJsonContentType(StdText(request[http::field::content_type]))) {
        return MakeResponse(ErrorAnswer(415, AccountErrorCode::InvalidRequest,
                                        "The request body must be application/json"),
                            request.version());
    }
    return std::nullopt;
}

asio::awaitable<Response> AccountServer::State::Respond(const Request& request,
                                                        const std::string& client) {
    if (std::optional<Response> answer = NonOperationAnswer(request)) {
        co_return std::move(*answer);
    }
    const std::string_view path = StdText(request.target());
    WorkerLane& lane = api.HashesPasswords(path) ? *passwordLane : *quickLane;
    if (!lane.TryTake()) {
        Response busy = MakeResponse(ErrorAnswer(503, AccountErrorCode::ServiceBusy,
                                                 "The service is busy; try again in a moment"),
                                     request.version());
        busy.set(http::field::retry_after, "1");
        co_return busy;
    }
    // The request and the client live in this frame until the answer is back.
    co_return co_await AnswerOnWorkers(
        lane.context,
        [this, &lane, &request, &client] {
            Response response = MakeResponse(
                api.Handle(StdText(request.target()), request.body(), client), request.version());
            lane.Give();
            return response;
        },
        asio::use_awaitable);
}

void AccountServer::State::LogRequest(std::string_view method, std::string_view target,
                                      unsigned status,
                                      std::chrono::steady_clock::duration taken) const {
    // Counted in microseconds so that a fraction survives: 1234 becomes 1.234 and is printed as
    // "1.2".
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(taken).count();
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", static_cast<double>(micros) / 1000.0);
    Report(UtcTimestamp() + " " + std::string(method) + " " + LoggedPath(target) + " " +
           std::to_string(status) + " " + milliseconds + " ms");
}

asio::awaitable<void> AccountServer::State::Accept() {
    asio::steady_timer pause(context);
    std::chrono::milliseconds backoff{0};
    std::uint64_t failures = 0; // in a row
    std::string failure;
    bool reportedFull = false;
    for (;;) {
        // At the cap, the next connection waits in the listening queue until one closes, so the
        // descriptors left stay free for the database, the log and the workers.
        while (openConnections >= mostConnections && acceptor.is_open()) {
            if (!reportedFull) {
                Report("holding new connections back: " + std::to_string(openConnections) +
                       " are open, the most this server takes");
                reportedFull = true;
            }
            connectionClosed.expires_at(asio::steady_timer::time_point::max());
            ErrorCode ignored;
            co_await connectionClosed.async_wait(
                asio::redirect_error(asio::use_awaitable, ignored));
        }
        // Said once until the open connections fall well below the cap, so that a full server
        // whose connections come and go writes no line for each of them.
        if (openConnections < mostConnections * 3 / 4) {
            reportedFull = false;
        }
        ErrorCode error;
        tcp::socket socket =
            co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::operation_aborted || !acceptor.is_open()) {
            co_return;
        }
        if (error) {
            // Out of descriptors or memory the next attempt fails at once as well: wait a
            // growing while between them, and say so once rather than at every attempt.
            if (failures++ == 0) {
                failure = error.message();
                Report("could not accept a connection: " + failure +
                       "; trying again after growing pauses");
            }
            backoff = std::min(std::max(backoff * 2, MIN_ACCEPT_PAUSE), MAX_ACCEPT_PAUSE);
            pause.expires_after(backoff);
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
            continue;
        }
        if (failures != 0) {
            Report("accepting connections again after " + std::to_string(failures) +
                   " failed attempts (" + failure + ")");
            failures = 0;
            backoff = std::chrono::milliseconds(0);
        }
        ++openConnections;
        asio::co_spawn(context, Connection(std::move(socket)), [this](std::exception_ptr ended) {
            --openConnections;
            connectionClosed.cancel();
            if (ended) {
                Report("a connection ended on an unexpected failure");
            }
        });
    }
}

asio::awaitable<void> AccountServer::State::Connection(tcp::socket socket) {
    ErrorCode error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    const std::string address = error ? std::string("?") : peer.address().to_string();
    const std::string client = error ? std::string("?") : ClientOf(peer.address());
    beast::tcp_stream stream(std::move(socket));
    if (!tls) {
        if (std::optional<Request> upgrade = co_await ServeRequests(stream, client)) {
            co_await RoomSocket<beast::tcp_stream>::Serve(std::move(stream), std::move(*upgrade),
                                                          *rooms, batch, address);
        }
        co_return;
    }
    beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *tls);
    beast::get_lowest_layer(secure).expires_after(settings.idleTimeout);
    co_await secure.async_handshake(ssl::stream_base::server,
                                    asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        co_return;
    }
    if (std::optional<Request> upgrade = co_await ServeRequests(secure, client)) {
        co_await RoomSocket<beast::ssl_stream<beast::tcp_stream>>::Serve(
            std::move(secure), std::move(*upgrade), *rooms, batch, address);
    }
}

template <class Stream>
asio::awaitable<std::optional<Request>>
AccountServer::State::ServeRequests(Stream& stream, const std::string& client) {
    beast::flat_buffer buffer;
    for (;;) {
        beast::get_lowest_layer(stream).expires_after(settings.idleTimeout);
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(HEADER_LIMIT));
        parser.body_limit(settings.bodyLimit);
        ErrorCode error;
        co_await http::async_read(stream, buffer, parser,
                                  asio::redirect_error(asio::use_awaitable, error));
        const auto started = std::chrono::steady_clock::now();
        bool refused = false;
        Response response;
        if (error == http::error::body_limit) {
            response = MakeResponse(ErrorAnswer(413, AccountErrorCode::InvalidRequest,
                                                "The request body is larger than " +
                                                    std::to_string(settings.bodyLimit) + " bytes"),
                                    parser.get().version());
            refused = true;
        } else if (error == http::error::header_limit) {
            response = MakeResponse(ErrorAnswer(431, AccountErrorCode::InvalidRequest,
                                                "The request's header is larger than " +
                                                    std::to_string(HEADER_LIMIT) + " bytes"),
                                    11);
            refused = true;
        } else if (IsMalformedHttp(error)) {
            response = MakeResponse(
                ErrorAnswer(400, AccountErrorCode::InvalidRequest, "The request is not HTTP"), 11);
            refused = true;
        } else if (error) {
            co_return std::nullopt; // the peer closed, went quiet or broke the connection
        } else if (IsRoomUpgrade(parser.get())) {
            co_return parser.release();
        } else {
            response = co_await Respond(parser.get(), client);
        }
        response.keep_alive(!refused && parser.get().keep_alive());
        response.prepare_payload();
        co_await http::async_write(stream, response,
                                   asio::redirect_error(asio::use_awaitable, error));
        const Request& received = parser.get();
        LogRequest(received.method_string().empty() ? "-" : StdText(received.method_string()),
                   received.target().empty() ? "-" : StdText(received.target()),
                   response.result_int(), std::chrono::steady_clock::now() - started);
        if (error) {
            co_return std::nullopt;
        }
        if (refused) {
            // Reads what the client still sends before closing: closing on unread data would
            // reset the connection and could lose the answer on its way to the client.
            auto& lowest = beast::get_lowest_layer(stream);
            lowest.socket().shutdown(tcp::socket::shutdown_send, error);
            lowest.expires_after(DRAIN_TIMEOUT);
            std::array<char, 4096> discard{};
            std::size_t drained = 0;
            while (!error && drained < DRAIN_LIMIT) {
                drained += co_await lowest.async_read_some(
                    asio::buffer(discard), asio::redirect_error(asio::use_awaitable, error));
            }
            co_return std::nullopt;
        }
        if (!response.keep_alive()) {
            beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send, error);
            co_return std::nullopt;
        }
    }
}

unsigned PasswordWorkerCount(const AccountServerSettings& settings) {
    return settings.passwordWorkers != 0 ? settings.passwordWorkers
                                         : std::max(1u, std::thread::hardware_concurrency());
}

AccountServer::Started AccountServer::Listen(AccountServerSettings settings,
                                             Platform::Accounts::AccountRules& rules, ServerLog log,
                                             std::optional<ServedRooms> rooms) {
    Started started;
    const bool withTls = !settings.certificateFile.empty() || !settings.keyFile.empty();
    if (withTls && (settings.certificateFile.empty() || settings.keyFile.empty())) {
        started.error = "HTTPS needs both a certificate file and a key file";
        return started;
    }
    if (!withTls && !Platform::RemoteAccounts::IsLoopbackHost(settings.listenAddress)) {
        started.error = "Refusing to serve plain HTTP on " + settings.listenAddress +
                        ", which is not a loopback address: give a certificate and a key for "
                        "HTTPS, or listen on 127.0.0.1 or ::1";
        return started;
    }
    ErrorCode error;
    const std::string address =
        settings.listenAddress == "localhost" ? std::string("127.0.0.1") : settings.listenAddress;
    const asio::ip::address ip = asio::ip::make_address(address, error);
    if (error) {
        started.error = "The listen address " + settings.listenAddress + " is not an IP address";
        return started;
    }
    std::optional<StaticSite> site;
    if (!settings.webFolder.empty()) {
        StaticSite::Opened opened = StaticSite::Open(settings.webFolder);
        if (!opened.site) {
            started.error = "Cannot serve the web game: " + opened.error;
            return started;
        }
        site = std::move(opened.site);
    }
    auto state = std::make_unique<State>(std::move(settings), rules, std::move(log));
    state->site = std::move(site);
    state->passwordLane.emplace(PasswordWorkerCount(state->settings),
                                state->settings.passwordQueueLimit);
    state->quickLane.emplace(QUICK_WORKERS, QUICK_QUEUE_LIMIT);
    const std::size_t withinLimit = ConnectionsWithinDescriptorLimit();
    state->mostConnections =
        state->settings.mostConnections != 0 ? state->settings.mostConnections : withinLimit;
    if (state->mostConnections > withinLimit) {
        state->Report("taking up to " + std::to_string(state->mostConnections) +
                      " connections, more than the " + std::to_string(withinLimit) +
                      " the limit of open files leaves room for");
    }
    if (withTls) {
        ssl::context& tls = state->tls.emplace(ssl::context::tls_server);
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                        ssl::context::single_dh_use);
        tls.use_certificate_chain_file(state->settings.certificateFile.string(), error);
        if (error) {
            started.error = "Could not read the certificate " +
                            state->settings.certificateFile.string() + ": " + error.message();
            return started;
        }
        tls.use_private_key_file(state->settings.keyFile.string(), ssl::context::pem, error);
        if (error) {
            started.error = "Could not read the private key " + state->settings.keyFile.string() +
                            ": " + error.message();
            return started;
        }
    }
    const tcp::endpoint endpoint(ip, state->settings.port);
    tcp::acceptor& acceptor = state->acceptor;
    if (acceptor.open(endpoint.protocol(), error); !error) {
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
        acceptor.bind(endpoint, error);
    }
    if (!error) {
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        started.error = "Could not listen on " + state->settings.listenAddress + " port " +
                        std::to_string(endpoint.port()) + ": " + error.message();
        return started;
    }
    if (rooms) {
        state->rooms.emplace(state->context, rooms->settings, std::move(rooms->checkTicket),
                             state->log);
    }
    started.server = std::unique_ptr<AccountServer>(new AccountServer(std::move(state)));
    return started;
}

AccountServer::AccountServer(std::unique_ptr<State> state) : state_(std::move(state)) {
    // Nothing is accepted until Run drives the context; clients that connect earlier wait in the
    // system's queue.
    asio::co_spawn(state_->context, state_->Accept(), asio::detached);
}

// Defined here because destroying the state needs its full type, which the header only declares.
AccountServer::~AccountServer() = default;

std::uint16_t AccountServer::Port() const {
    ErrorCode error;
    // Asks the socket instead of the settings, so a configured port 0 gives the port actually
    // chosen. On failure the endpoint is empty and the result is 0.
    return state_->acceptor.local_endpoint(error).port();
}

RoomService* AccountServer::Rooms() {
    return state_->rooms ? &*state_->rooms : nullptr;
}

bool AccountServer::UsesTls() const {
    return state_->tls.has_value();
}

void AccountServer::Run() {
    // A turn runs every handler that is ready, then writes what it queued for the rooms.
    asio::io_context& context = state_->context;
    while (context.run_one() > 0) {
        context.poll();
        state_->batch.StartAll();
    }
}

void AccountServer::Stop() {
    asio::post(state_->context, [state = state_.get()] {
        ErrorCode ignored;
        state->acceptor.close(ignored);
        state->connectionClosed.cancel();
        if (state->signals) {
            state->signals->cancel(ignored);
        }
        state->context.stop();
    });
}

void AccountServer::StopOnSignals() {
    asio::signal_set& signals = state_->signals.emplace(state_->context, SIGINT, SIGTERM);
    signals.async_wait([this](const ErrorCode& error, int) {
        // Cancelling the wait also calls this handler, but with an error, and that must not count
        // as a signal.
        if (!error) {
            state_->Report("stopping on a signal");
            Stop();
        }
    });
}

} // namespace Tessel::Server
