// The server's password hashes, done in helper processes forked from it: an argon2id hash maps
// and unmaps its memory, which stalls every thread of the process doing it, so the network
// thread and the quick operations must not share a process with the hashes. Each worker thread
// that asks takes a free helper, sends it the password over a socket pair and waits for the
// answer; the helpers end with the server.
#pragma once

#include "backends/accounts/password_hasher.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Tessel::Server {

class PasswordProcesses final : public Platform::Accounts::PasswordHasher {
public:
    // Forks `count` helpers; best called before the process starts any thread. Nothing, with
    // `error` set, when one could not be started.
    static std::unique_ptr<PasswordProcesses> Start(unsigned count, std::string& error);
    ~PasswordProcesses() override;

    std::optional<std::string> Hash(std::string_view password) override;
    std::optional<bool> Verify(std::string_view passwordHash, std::string_view password) override;

private:
    struct Helper {
        int socket = -1; // this end of the pair
        pid_t process = -1;
    };

    PasswordProcesses() = default;
    // Sends one request to a free helper and reads its answer: a flag and a text. False when the
    // exchange failed, and the helper is then not used again.
    bool Exchange(char operation, std::string_view first, std::string_view second, bool& flag,
                  std::string& text);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Helper> helpers_;
    std::vector<std::size_t> idle_; // indices into helpers_
    std::size_t live_ = 0;          // helpers that have not failed
};

} // namespace Tessel::Server
