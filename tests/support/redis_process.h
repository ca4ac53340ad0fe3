// A throwaway redis-server for tests and benchmarks: started on a free loopback port in a
// temporary folder, keeping nothing on disk, and stopped when it goes. A server that will not
// start throws with the reason, so the test fails rather than passing without it.
#pragma once

#include "support/temporary_directory.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Picks a port, spawns the server on it and polls with a real PING until it replies, all within
// the constructor, so a constructed object has answered once. The port is released before the
// server binds it, so another process can take it in between; the server then exits and the
// constructor tries again with a new port. The process id is the state the methods share: it is
// positive while there is a child to signal and reap, and -1 otherwise.
extern char** environ;

namespace Tessel::Testing {

class RedisProcess {
public:
    RedisProcess() {
        // Only a server that ended early leads to another attempt; a failed spawn or a timeout
        // throws straight out of Launch.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreePort();
            if (Launch()) {
                return;
            }
        }
        throw std::runtime_error("redis-server did not start: " + Log());
    }
    // A copy would hold the same process id, and both destructors would signal and reap it.
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    ~RedisProcess() { Stop(); }

    // redis://127.0.0.1:PORT
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t Port() const { return port_; }

    // Stops the server from answering, as a hung machine would: connections stay open and what is
    // sent to it waits. Thaw lets it go on.
    void Freeze() { ::kill(process_, SIGSTOP); }
    void Thaw() { ::kill(process_, SIGCONT); }

    // Stops the server now, as an outage would.
    void Stop() {
        // Makes a second call harmless, so a test can stop the server itself and the destructor
        // then finds nothing to do. SIGCONT goes first because a frozen process does not act on
        // SIGTERM until it is continued.
        if (process_ > 0) {
            ::kill(process_, SIGCONT);
            ::kill(process_, SIGTERM);
            int status = 0;
            ::waitpid(process_, &status, 0);
            process_ = -1;
        }
    }

private:
    // Binding to port 0 lets the system choose a free port, and getsockname then writes that
    // choice into the address.
    static std::uint16_t FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (probe >= 0) {
                ::close(probe);
            }
            throw std::runtime_error("no free loopback port for redis-server");
        }
        ::close(probe);
        return ntohs(address.sin_port);
    }

    std::string LogFile() const { return (folder_.Path() / "redis.log").string(); }

    std::string Log() const {
        std::ifstream file(LogFile());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Starts the server on port_ and waits until it answers; false when it ended first.
    bool Launch() {
        std::vector<std::string> arguments{"redis-server",
                                           "--port",
                                           std::to_string(port_),
                                           "--bind",
                                           "127.0.0.1",
                                           "--save",
                                           "",
                                           "--appendonly",
                                           "no",
                                           "--dir",
                                           folder_.Path().string(),
                                           "--logfile",
                                           LogFile()};
        // These pointers lead into the strings of `arguments`, which must stay unchanged until the
        // spawn; the list ends with a null pointer.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&process_, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start redis-server: is it installed? "
                                     "(scripts/setup.sh installs it)");
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs, and its id once it has ended
            // and been reaped. The id is then cleared so that Stop cannot signal a process that is
            // gone.
            if (::waitpid(process_, &status, WNOHANG) == process_) {
                process_ = -1;
                return false;
            }
            if (Answers()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The destructor does not run when the constructor throws, so the child has to be stopped
        // here.
        Stop();
        throw std::runtime_error("redis-server did not answer within 10 s: " + Log());
    }

    bool Answers() const {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port_);
        bool answered = false;
        if (client >= 0 &&
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // An accepted connection is not enough: the server must also reply. `sizeof ping - 1`
            // leaves out the terminating null, so 6 bytes are sent.
            const char ping[] = "PING\r\n";
            char reply[16] = {};
            answered = ::send(client, ping, sizeof ping - 1, 0) == sizeof ping - 1 &&
                       ::recv(client, reply, sizeof reply, 0) > 0 &&
                       std::string(reply).starts_with("+PONG");
        }
        if (client >= 0) {
            ::close(client);
        }
        return answered;
    }

    // Removed only after the destructor's body has stopped the server, which keeps its log in
    // there.
    TemporaryDirectory folder_;
    std::uint16_t port_ = 0;
    pid_t process_ = -1;
};

} // namespace Tessel::Testing
