// The real tessel-server started as a child process on a free loopback port, with a fresh data
// folder, its output read on a thread of its own and kept for the test; stopped with SIGTERM and
// reaped when the test ends. A server that will not start throws with the reason, so the test
// fails rather than passing without it.
#pragma once

#include "support/temporary_directory.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Tessel::Testing {

class ServerProcess {
public:
    // With `openFileLimit` the server starts under that limit of open files, set in the child
    // by the shell that then becomes the server. With `dataDirectory` it keeps its data there
    // rather than in a folder of its own, so that servers can share an identifier key.
    explicit ServerProcess(std::vector<std::string> extraArguments = {},
                           std::optional<unsigned> openFileLimit = std::nullopt,
                           const std::optional<std::filesystem::path>& dataDirectory = {}) {
        std::vector<std::string> arguments;
        if (openFileLimit) {
            arguments = {"/bin/sh", "-c",
                         "ulimit -n " + std::to_string(*openFileLimit) + " && exec \"$0\" \"$@\""};
        }
        for (std::string argument :
             {std::string(TESSEL_SERVER_EXECUTABLE), std::string("--listen"),
              std::string("127.0.0.1"), std::string("--port"), std::string("0"),
              std::string("--data-dir"), dataDirectory.value_or(data_.Path()).string()}) {
            arguments.push_back(std::move(argument));
        }
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            throw std::runtime_error("cannot make a pipe for tessel-server");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        const int spawned =
            posix_spawn(&process_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (spawned != 0) {
            ::close(pipeEnds[0]);
            throw std::runtime_error(std::string("cannot start ") + argv[0]);
        }
        output_ = ::fdopen(pipeEnds[0], "r");
        reader_ = std::thread([this] { ReadOutput(); });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (RoomsUrl().empty()) {
            if (std::chrono::steady_clock::now() > giveUp || HasEnded()) {
                const std::string said = Output();
                Stop();
                throw std::runtime_error("tessel-server did not start: " + said);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    int Pid() const { return process_; }
    // ws://127.0.0.1:PORT/rooms
    std::string RoomsUrl() const {
        std::lock_guard lock(mutex_);
        return roomsUrl_;
    }
    std::uint16_t Port() const {
        const std::string url = RoomsUrl();
        const std::size_t colon = url.rfind(':');
        return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
    }
    std::string Output() const {
        std::lock_guard lock(mutex_);
        return outputText_;
    }
    // Whether the process has ended, without waiting for it.
    bool HasEnded() {
        if (reaped_) {
            return true;
        }
        if (::waitpid(process_, &status_, WNOHANG) == process_) {
            reaped_ = true;
        }
        return reaped_;
    }
    // Kills the server at once, as a power cut would, and waits for it.
    void Kill() {
        if (!reaped_) {
            ::kill(process_, SIGKILL);
        }
        Stop();
    }
    // Stops the server and waits for it; true when it stopped cleanly on the signal.
    bool Stop() {
        if (!reaped_) {
            ::kill(process_, SIGTERM);
            ::waitpid(process_, &status_, 0);
            reaped_ = true;
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (output_) {
            std::fclose(output_);
            output_ = nullptr;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    void ReadOutput() {
        char line[4096];
        constexpr std::string_view ROOMS = "serving the rooms on ";
        while (std::fgets(line, sizeof line, output_) != nullptr) {
            std::lock_guard lock(mutex_);
            std::string text(line);
            outputText_ += text;
            if (const std::size_t at = text.find(ROOMS); at != std::string::npos) {
                roomsUrl_ = text.substr(at + ROOMS.size());
                while (!roomsUrl_.empty() &&
                       (roomsUrl_.back() == '\n' || roomsUrl_.back() == '\r')) {
                    roomsUrl_.pop_back();
                }
            }
        }
    }

    TemporaryDirectory data_;
    pid_t process_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::FILE* output_ = nullptr;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string outputText_;
    std::string roomsUrl_;
};

// Runs a command line through the shell; its standard output and exit status.
struct CommandRun {
    int exitCode = -1;
    std::string out;
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace Tessel::Testing
