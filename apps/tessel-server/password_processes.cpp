/*
 * Hashes and checks passwords in forked child processes, each reached over its own socket pair.
 * Start forks the helpers, and each then stays in a loop that reads a request, computes and
 * answers until its socket closes. Hash and Verify check sizes and go through Exchange, which
 * takes an idle helper under the mutex, talks to it unlocked and then returns it or counts it out.
 * Both ends must read and write the same fields in the same order, as nothing in the stream marks
 * where a message starts.
 */
#include "password_processes.h"

#include "backends/accounts/account_secrets.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tessel::Server {

namespace {

constexpr char HASH = 'H';
constexpr char VERIFY = 'V';
// Checked before sending as well as on reading: a helper that reads a larger size exits, so a
// 5000-byte password is turned down before it costs one.
constexpr std::uint32_t MOST_TEXT = 4096; // bytes of one text of a request or an answer
constexpr int HELPER_NICENESS = 10;

bool WriteAll(int socket, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a helper that has died would raise SIGPIPE, which by
        // default ends the server; this way the call just fails.
        const ssize_t written = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int socket, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t read = ::recv(socket, bytes, size, 0);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the other end is closed, which is how an idle helper learns that it should
        // exit.
        if (read <= 0) {
            return false;
        }
        bytes += read;
        size -= static_cast<std::size_t>(read);
    }
    return true;
}

bool WriteText(int socket, std::string_view text) {
    // The size goes in the machine's own byte order, as both ends run on it: "abc" is sent as four
    // bytes holding 3, then three bytes.
    const auto size = static_cast<std::uint32_t>(text.size());
    return WriteAll(socket, &size, sizeof size) && WriteAll(socket, text.data(), text.size());
}

bool ReadText(int socket, std::string& text) {
    std::uint32_t size = 0;
    if (!ReadAll(socket, &size, sizeof size) || size > MOST_TEXT) {
        return false;
    }
    text.resize(size);
    return ReadAll(socket, text.data(), size);
}

// A helper's whole life: answers requests until the server closes its end, then exits. A
// request is an operation and two texts (the hash, empty for HASH, and the password); an answer
// is a flag and a text (the new hash, empty for VERIFY).
[[noreturn]] void ServeHashes(int socket) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A terminal's interrupt goes to the whole group; the server decides when helpers end.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    // Hashes leave the processor to the server's quick answers first when both want it.
    ::setpriority(PRIO_PROCESS, 0, HELPER_NICENESS);
    std::string hash;
    std::string password;
    for (;;) {
        char operation = 0;
        if (!ReadAll(socket, &operation, 1) || !ReadText(socket, hash) ||
            !ReadText(socket, password)) {
            ::_exit(0);
        }
        std::string answer;
        // Stays 0 when hashing fails or the operation is unknown; the answer is still sent whole,
        // so the helper remains usable.
        char flag = 0;
        if (operation == HASH) {
            if (std::optional<std::string> made = Platform::Accounts::HashPassword(password)) {
                answer = std::move(*made);
                flag = 1;
            }
        } else if (operation == VERIFY) {
            flag = Platform::Accounts::VerifyPassword(hash, password) ? 1 : 0;
        }
        ::explicit_bzero(password.data(), password.size());
        if (!WriteAll(socket, &flag, 1) || !WriteText(socket, answer)) {
            ::_exit(0);
        }
    }
}

} // namespace

std::unique_ptr<PasswordProcesses> PasswordProcesses::Start(unsigned count, std::string& error) {
    if (!Platform::Accounts::StartCryptography()) {
        error = "the cryptographic library could not start";
        return nullptr;
    }
    std::unique_ptr<PasswordProcesses> processes(new PasswordProcesses());
    for (unsigned i = 0; i < count; ++i) {
        std::array<int, 2> pair{};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()) != 0) {
            error = std::string("cannot make a socket pair for a password helper: ") +
                    std::strerror(errno);
            return nullptr;
        }
        const pid_t process = ::fork();
        if (process == 0) {
            ::close(pair[0]);
            // A helper sees the end of its stream only when every copy of the server's end is
            // closed. A copy kept here would hold an earlier helper alive and leave the destructor
            // waiting for it.
            for (const Helper& earlier : processes->helpers_) {
                ::close(earlier.socket);
            }
            ServeHashes(pair[1]);
        }
        ::close(pair[1]);
        if (process < 0) {
            ::close(pair[0]);
            error = std::string("cannot start a password helper: ") + std::strerror(errno);
            return nullptr;
        }
        // Taken before the helper is appended, so the size is its index: 0 for the first.
        processes->idle_.push_back(processes->helpers_.size());
        processes->helpers_.push_back(Helper{pair[0], process});
        ++processes->live_;
    }
    return processes;
}

PasswordProcesses::~PasswordProcesses() {
    // All sockets are closed before the first wait, so the helpers finish side by side. No
    // Exchange may still be running.
    for (const Helper& helper : helpers_) {
        ::close(helper.socket);
    }
    for (const Helper& helper : helpers_) {
        ::waitpid(helper.process, nullptr, 0);
    }
}

bool PasswordProcesses::Exchange(char operation, std::string_view first, std::string_view second,
                                 bool& flag, std::string& text) {
    std::size_t index = 0;
    {
        std::unique_lock lock(mutex_);
        // Also wakes when no helper is left, since otherwise callers would wait forever.
        freed_.wait(lock, [this] { return !idle_.empty() || live_ == 0; });
        if (idle_.empty()) {
            return false;
        }
        index = idle_.back();
        idle_.pop_back();
    }
    // Read without the lock: helpers_ no longer changes after Start, and the popped index belongs
    // to this thread alone.
    const int socket = helpers_[index].socket;
    char answered = 0;
    const bool exchanged = WriteAll(socket, &operation, 1) && WriteText(socket, first) &&
                           WriteText(socket, second) && ReadAll(socket, &answered, 1) &&
                           ReadText(socket, text);
    flag = answered != 0;
    std::lock_guard lock(mutex_);
    if (exchanged) {
        idle_.push_back(index);
    } else {
        // The stream may have stopped mid-message, so the index never returns to idle_.
        --live_;
    }
    // Wakes everyone, because when live_ reaches 0 all waiting callers must give up.
    freed_.notify_all();
    return exchanged;
}

std::optional<std::string> PasswordProcesses::Hash(std::string_view password) {
    if (password.size() > MOST_TEXT) {
        return std::nullopt;
    }
    bool made = false;
    std::string hash;
    if (!Exchange(HASH, {}, password, made, hash) || !made) {
        return std::nullopt;
    }
    return hash;
}

std::optional<bool> PasswordProcesses::Verify(std::string_view passwordHash,
                                              std::string_view password) {
    if (passwordHash.size() > MOST_TEXT || password.size() > MOST_TEXT) {
        return std::nullopt;
    }
    bool matches = false;
    std::string nothing;
    // Nothing means no answer came, which callers can tell from false, a password that does not
    // match.
    if (!Exchange(VERIFY, passwordHash, password, matches, nothing)) {
        return std::nullopt;
    }
    return matches;
}

} // namespace Tessel::Server
