// The room service of the real tessel-server on loopback under duels: N rooms of two clients,
// in each the owner of the board sending a move every 2 s and handing the board over, as the
// duel does, the other replying in its turn; the clients number their play requests and
// acknowledge the numbered deliveries, as the game does. Reports the round trip of a move (from
// the send to the sender's own copy of the hand-over), the server's CPU time per move and its
// memory per connection, beside a bare loopback WebSocket echo measured in the same run.
//
// usage: tessel_rooms_bench [--server HOST:PORT:PID]... [--across] [ROOMS...]
//   (default 100 1000 5000 rooms against a tessel-server it starts itself)
// With --server, the rooms are spread over the running instances given (room r on instance
// r mod n), and the CPU time and memory are those of the processes named; with --across as well,
// the second player of each room connects to the next instance, for instances that share one
// room directory.
#include "support/server_process.h"

// The coroutine support of this Boost version uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on
#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <netinet/tcp.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Socket = websocket::stream<beast::tcp_stream>;
using ErrorCode = boost::system::error_code;

constexpr auto MOVE_INTERVAL = std::chrono::seconds(2);
constexpr auto MEASURED = std::chrono::seconds(12);

struct Load {
    std::vector<double> roundTrips; // microseconds
    long moves = 0;
    long failures = 0;
    int ready = 0; // clients connected and in their room
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// The server's CPU time in seconds and resident memory in bytes, from /proc. The time is the sum
// of its threads' time on a CPU in nanoseconds, which a move's few tens of microseconds need:
// the clock ticks of /proc/PID/stat are 10 ms.
std::pair<double, long> ProcessUse(int pid) {
    const std::string folder = "/proc/" + std::to_string(pid);
    double seconds = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long nanoseconds = 0;
        if (stat >> nanoseconds) {
            seconds += static_cast<double>(nanoseconds) / 1e9;
        }
    }
    std::ifstream status(folder + "/status");
    long rss = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            rss = std::stol(line.substr(6)) * 1024;
        }
    }
    return {seconds, rss};
}

// A room service under load: where it listens and the process that serves it.
struct Instance {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int pid = 0;
};

asio::awaitable<std::unique_ptr<Socket>> Open(const Instance& instance, const std::string& path) {
    auto socket = std::make_unique<Socket>(co_await asio::this_coro::executor);
    co_await beast::get_lowest_layer(*socket).async_connect(
        tcp::endpoint(asio::ip::make_address(instance.host), instance.port), asio::use_awaitable);
    beast::get_lowest_layer(*socket).socket().set_option(tcp::no_delay(true));
    co_await socket->async_handshake(instance.host, path, asio::use_awaitable);
    co_return socket;
}

// The instance a redirect frame sends its reader to ({"t":"redirect","to":"ws://HOST:PORT/..."}),
// or nothing for any other frame.
std::optional<Instance> RedirectedTo(const std::string& frame) {
    if (frame.find(R"("t":"redirect")") == std::string::npos) {
        return std::nullopt;
    }
    const std::string marker = R"("to":"ws://)";
    const std::size_t at = frame.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t hostStart = at + marker.size();
    const std::size_t colon = frame.find(':', hostStart);
    const std::size_t slash = frame.find('/', hostStart);
    if (colon == std::string::npos || slash == std::string::npos || colon > slash) {
        return std::nullopt;
    }
    Instance instance;
    instance.host = frame.substr(hostStart, colon - hostStart);
    instance.port =
        static_cast<std::uint16_t>(std::stoi(frame.substr(colon + 1, slash - colon - 1)));
    return instance;
}

asio::awaitable<void> Write(Socket& socket, const std::string& text) {
    socket.text(true);
    co_await socket.async_write(asio::buffer(text), asio::use_awaitable);
}

// Reads frames until one holds `part`.
asio::awaitable<std::string> ReadUntil(Socket& socket, beast::flat_buffer& buffer,
                                       std::string_view part) {
    for (;;) {
        buffer.consume(buffer.size());
        co_await socket.async_read(buffer, asio::use_awaitable);
        std::string text = beast::buffers_to_string(buffer.cdata());
        if (text.find(part) != std::string::npos) {
            co_return text;
        }
    }
}

void Cork(Socket& socket, bool on) {
    const int value = on ? 1 : 0;
    (void)::setsockopt(beast::get_lowest_layer(socket).socket().native_handle(), IPPROTO_TCP,
                       TCP_CORK, &value, sizeof value);
}

// The number the service gave a frame it numbered ({"n":N,...}), or 0.
std::uint64_t FrameNumber(const std::string& frame) {
    constexpr std::string_view marker = R"({"n":)";
    return frame.starts_with(marker) ? std::stoull(frame.substr(marker.size())) : 0;
}

// The request with its number in front, as the game numbers its play requests.
std::string Numbered(std::uint64_t& last, std::string_view request) {
    return R"({"n":)" + std::to_string(++last) + "," + std::string(request.substr(1));
}

// One player of a room: it moves whenever the board is its own, 2 s after its last move. It
// speaks the wire as the game does: its connection asks for numbered deliveries, its play
// requests are numbered, and it acknowledges what it got once a burst of deliveries is in.
asio::awaitable<void> Player(Instance instance, int room, bool isCreator, Load& load,
                             Clock::time_point start, Clock::time_point stop) {
    try {
        constexpr std::string_view CONNECT = R"({"t":"connect","nick":"p","got":0})";
        std::unique_ptr<Socket> socket = co_await Open(instance, "/rooms");
        beast::flat_buffer buffer;
        std::uint64_t lastRequest = 0;
        co_await Write(*socket, std::string(CONNECT));
        co_await ReadUntil(*socket, buffer, "\"connected\"");
        const std::string name = "room-" + std::to_string(room);
        asio::steady_timer timer(co_await asio::this_coro::executor);
        if (isCreator) {
            co_await Write(*socket, R"({"t":"create","name":")" + name +
                                        R"(","options":{"maxPlayers":2,"visible":false,)"
                                        R"("playerTtl":30000}})");
            co_await ReadUntil(*socket, buffer, "\"joined\"");
            co_await Write(*socket,
                           Numbered(lastRequest, R"({"t":"instantiate","object":1,)"
                                                 R"("template":"GameBoard","at":[0,0,0]})"));
            co_await ReadUntil(*socket, buffer, "\"entered\"");
        } else {
            // The creator may not have made the room yet.
            for (;;) {
                co_await Write(*socket, R"({"t":"join","name":")" + name + R"("})");
                const std::string answer = co_await ReadUntil(*socket, buffer, "\"t\":\"");
                if (answer.find("\"joined\"") != std::string::npos) {
                    break;
                }
                // A room hosted by another instance of one directory: go there and ask again,
                // as the game's client does.
                if (const std::optional<Instance> host = RedirectedTo(answer)) {
                    socket = co_await Open(*host, "/rooms");
                    co_await Write(*socket, std::string(CONNECT));
                    co_await ReadUntil(*socket, buffer, "\"connected\"");
                    continue;
                }
                timer.expires_after(std::chrono::milliseconds(50));
                co_await timer.async_wait(asio::use_awaitable);
            }
        }
        ++load.ready;
        const int me = isCreator ? 1 : 2;
        constexpr std::string_view MOVE =
            R"({"t":"message","object":1,"name":"PerformNormalMove","args":[10,11]})";
        const std::string handOver =
            R"({"t":"transfer","object":1,"to":)" + std::to_string(3 - me) + "}";
        const auto acknowledge = [&socket](const std::string& frame) -> asio::awaitable<void> {
            if (const std::uint64_t number = FrameNumber(frame)) {
                co_await Write(*socket, R"({"t":"ack","n":)" + std::to_string(number) + "}");
            }
        };
        // The creator owns the board first; each player's first move is spread over the
        // interval so that the rooms do not move in step.
        timer.expires_at(start + std::chrono::milliseconds((room * 7919) % 2000));
        bool myTurn = isCreator;
        while (Clock::now() < stop) {
            if (!myTurn) {
                const std::string owner = co_await ReadUntil(*socket, buffer, "\"owner\"");
                co_await acknowledge(owner);
                myTurn =
                    owner.find("\"owner\":{\"actor\":" + std::to_string(me)) != std::string::npos;
                timer.expires_after(MOVE_INTERVAL);
                continue;
            }
            co_await timer.async_wait(asio::use_awaitable);
            const Clock::time_point sent = Clock::now();
            // The game's client writes the frames of one moment together, in one segment.
            Cork(*socket, true);
            co_await Write(*socket, Numbered(lastRequest, MOVE));
            co_await Write(*socket, Numbered(lastRequest, handOver));
            Cork(*socket, false);
            const std::string owner = co_await ReadUntil(*socket, buffer, "\"owner\"");
            if (sent >= start) {
                load.roundTrips.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                ++load.moves;
            }
            co_await acknowledge(owner);
            myTurn = false;
        }
        ErrorCode ignored;
        beast::get_lowest_layer(*socket).socket().close(ignored);
    } catch (const std::exception&) {
        ++load.failures;
    }
}

// A bare WebSocket echo on loopback, on a thread of its own.
class EchoServer {
public:
    EchoServer() : acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
        asio::co_spawn(context_, Accept(), asio::detached);
        thread_ = std::thread([this] { context_.run(); });
    }
    ~EchoServer() {
        context_.stop();
        thread_.join();
    }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    asio::awaitable<void> Accept() {
        for (;;) {
            tcp::socket socket = co_await acceptor_.async_accept(asio::use_awaitable);
            socket.set_option(tcp::no_delay(true));
            asio::co_spawn(context_, Echo(std::move(socket)), asio::detached);
        }
    }
    static asio::awaitable<void> Echo(tcp::socket raw) {
        Socket socket(std::move(raw));
        ErrorCode error;
        co_await socket.async_accept(asio::redirect_error(asio::use_awaitable, error));
        beast::flat_buffer buffer;
        while (!error) {
            co_await socket.async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
            if (!error) {
                socket.text(true);
                co_await socket.async_write(buffer.cdata(),
                                            asio::redirect_error(asio::use_awaitable, error));
                buffer.consume(buffer.size());
            }
        }
    }

    asio::io_context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

// The echo's round trips of a move-sized frame, one at a time from the load's own thread.
asio::awaitable<void> EchoRoundTrips(std::uint16_t port, std::vector<double>& into) {
    const Instance echo{"127.0.0.1", port, 0};
    std::unique_ptr<Socket> socket = co_await Open(echo, "/");
    beast::flat_buffer buffer;
    const std::string frame =
        R"({"t":"message","object":1,"name":"PerformNormalMove","args":[10,11]})";
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (int i = 0; i < 2000; ++i) {
        const Clock::time_point sent = Clock::now();
        co_await Write(*socket, frame);
        buffer.consume(buffer.size());
        co_await socket->async_read(buffer, asio::use_awaitable);
        into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        timer.expires_after(std::chrono::milliseconds(1));
        co_await timer.async_wait(asio::use_awaitable);
    }
}

// The CPU time and memory of every instance together.
std::pair<double, long> InstancesUse(const std::vector<Instance>& instances) {
    std::pair<double, long> total{};
    for (const Instance& instance : instances) {
        const auto [cpu, rss] = ProcessUse(instance.pid);
        total.first += cpu;
        total.second += rss;
    }
    return total;
}

void Run(int rooms, std::vector<Instance> instances, bool across) {
    std::optional<Tessel::Testing::ServerProcess> server;
    if (instances.empty()) {
        server.emplace(std::vector<std::string>{"--room-connections", "30000", "--rooms", "30000",
                                                "--room-idle-timeout", "600"});
        instances.push_back({"127.0.0.1", server->Port(), server->Pid()});
    }
    const long rssBefore = InstancesUse(instances).second;

    // The clients run on several threads, each room on one, so that the load's own work does
    // not stand in the round trips it measures.
    constexpr int THREADS = 4;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<Load> loads(THREADS);
    for (int i = 0; i < THREADS; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
    }
    const Clock::time_point begin = Clock::now();
    const Clock::time_point start =
        begin + std::chrono::seconds(3) + std::chrono::milliseconds(rooms); // time to connect
    const Clock::time_point stop = start + MEASURED;
    for (int room = 0; room < rooms; ++room) {
        const auto thread = static_cast<std::size_t>(room % THREADS);
        for (const bool creator : {true, false}) {
            const std::size_t at = static_cast<std::size_t>(room) + (!creator && across ? 1 : 0);
            asio::co_spawn(
                *contexts[thread],
                Player(instances[at % instances.size()], room, creator, loads[thread], start, stop),
                asio::detached);
        }
    }
    // Memory and CPU are read at the start and the end of the measured time.
    std::pair<double, long> atStart{};
    std::pair<double, long> atStop{};
    asio::steady_timer mark(*contexts.front());
    mark.expires_at(start);
    mark.async_wait([&](const ErrorCode&) { atStart = InstancesUse(instances); });
    asio::steady_timer markStop(*contexts.front());
    markStop.expires_at(stop);
    markStop.async_wait([&](const ErrorCode&) { atStop = InstancesUse(instances); });
    std::vector<std::thread> threads;
    for (auto& context : contexts) {
        threads.emplace_back([&context] { context->run(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Load load;
    for (const Load& part : loads) {
        load.roundTrips.insert(load.roundTrips.end(), part.roundTrips.begin(),
                               part.roundTrips.end());
        load.moves += part.moves;
        load.failures += part.failures;
        load.ready += part.ready;
    }

    EchoServer echo;
    std::vector<double> echoes;
    asio::io_context echoContext(1);
    asio::co_spawn(echoContext, EchoRoundTrips(echo.Port(), echoes), asio::detached);
    echoContext.run();

    const double cpu = atStop.first - atStart.first;
    const double p50 = Percentile(load.roundTrips, 0.5);
    const double echoP50 = Percentile(echoes, 0.5);
    std::printf("%6d rooms %2zu instances %6d clients ready %6d failed %3ld | moves %7ld | move "
                "round trip p50 "
                "%7.1f us p99 %8.1f us | echo p50 %6.1f us p99 %7.1f us | p50/echo %5.2f | "
                "server CPU %6.1f us/move | memory %6.1f KiB/connection\n",
                rooms, instances.size(), 2 * rooms, load.ready, load.failures, load.moves, p50,
                Percentile(load.roundTrips, 0.99), echoP50, Percentile(echoes, 0.99),
                echoP50 > 0 ? p50 / echoP50 : 0.0,
                load.moves > 0 ? cpu * 1e6 / static_cast<double>(load.moves) : 0.0,
                static_cast<double>(atStart.second - rssBefore) / 1024.0 / (2.0 * rooms));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> sizes;
    std::vector<Instance> instances;
    bool across = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--server" && i + 1 < argc) {
            // HOST:PORT:PID
            const std::string text = argv[++i];
            const std::size_t last = text.rfind(':');
            const std::size_t middle = last == std::string::npos ? last : text.rfind(':', last - 1);
            if (middle == std::string::npos) {
                std::fprintf(stderr, "--server wants HOST:PORT:PID, not %s\n", text.c_str());
                return 2;
            }
            instances.push_back(
                {text.substr(0, middle),
                 static_cast<std::uint16_t>(std::stoi(text.substr(middle + 1, last - middle - 1))),
                 std::stoi(text.substr(last + 1))});
        } else if (argument == "--across") {
            across = true;
        } else {
            sizes.push_back(std::stoi(argument));
        }
    }
    if (sizes.empty()) {
        sizes = {100, 1000, 5000};
    }
    for (const int rooms : sizes) {
        Run(rooms, instances, across);
    }
    return 0;
}
