// The account service of a game whose accounts live on the account server: each call is sent
// as JSON over HTTPS (plain HTTP to this machine's loopback only) by a worker thread, and its
// continuation is delivered on the game's thread by Poll().
#pragma once

#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/wire_account_service.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Tessel::Platform::RemoteAccounts {

// Calls return at once; the requests are sent one after another in the order they were made.
// The game calls Poll() once a frame on its main thread, and every answered call's continuation
// runs inside Poll(), never on the worker. A call whose exchange fails (no connection, a timeout,
// an answer that is not one of the service's) ends in its error continuation with UnknownError.
// Calls still unanswered when the service goes away are dropped without a continuation; going
// away waits for the exchange under way, at most its timeout.
class RemoteAccountService final : public WireAccountService {
public:
    struct Created;

    // A service that talks to `address`, or why there can be none.
    static Created Create(AccountServerAddress address);
    ~RemoteAccountService() override;

    // Runs the continuations of every call answered since the last Poll(), in the order the
    // calls were made; returns how many ran.
    int Poll();

private:
    // A request waiting to be sent, and what to do with its exchange's outcome on the game's
    // thread.
    struct Job {
        std::string_view path;
        std::string body;
        Deliver deliver;
    };

    explicit RemoteAccountService(std::unique_ptr<AccountHttpClient> client);

    void Post(std::string_view path, std::string body, Deliver deliver) override;
    void Work();

    std::unique_ptr<AccountHttpClient> client_; // used by the worker only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;                    // guarded by mutex_
    std::deque<std::function<void()>> answered_; // guarded by mutex_
    bool stopping_ = false;                      // guarded by mutex_
    std::thread worker_;
};

struct RemoteAccountService::Created {
    std::unique_ptr<RemoteAccountService> service; // null when it could not be made
    std::string error;
};

} // namespace Tessel::Platform::RemoteAccounts
