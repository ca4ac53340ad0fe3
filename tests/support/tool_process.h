// A program of the tests' tools (tests/tools/) running as a child process, its standard output
// into a pipe that the test reads a number a line; killed and reaped when the test ends,
// whatever happened.
#pragma once

#include <csignal>
#include <cstdio>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Tessel::Testing {

class ToolProcess {
public:
    ToolProcess(const std::string& tool, std::vector<std::string> arguments) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        std::string program = std::string(TESSEL_TEST_TOOL_DIR) + "/" + tool;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&process_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            process_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output_ = ::fdopen(pipeEnds[0], "r");
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    ~ToolProcess() {
        Kill();
        Reap();
        if (output_) {
            std::fclose(output_);
        }
    }

    bool Started() const { return process_ > 0 && output_ != nullptr; }
    // The next number the tool printed, waiting for it; nothing once the tool has ended and every
    // line it printed was read.
    std::optional<int> NextNumber() {
        int number = 0;
        return std::fscanf(output_, "%d", &number) == 1 ? std::optional<int>(number) : std::nullopt;
    }
    void Kill() {
        if (process_ > 0 && !reaped_) {
            ::kill(process_, SIGKILL);
        }
    }
    // Waits for the tool to end; its wait status.
    int Reap() {
        if (process_ > 0 && !reaped_) {
            ::waitpid(process_, &status_, 0);
            reaped_ = true;
        }
        return status_;
    }

private:
    pid_t process_ = -1;
    FILE* output_ = nullptr;
    bool reaped_ = false;
    int status_ = 0;
};

} // namespace Tessel::Testing
