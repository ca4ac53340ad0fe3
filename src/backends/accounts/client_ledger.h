// What the account rules remember of each client address, the network address a request comes
// from: its recent wrong passwords, the accounts it created and the sessions it holds open. The
// rules keep it behind this interface so that the servers of one service can share it; the
// in-memory ledger serves a single process.
#pragma once

#include "backends/accounts/account_storage.h"
#include "backends/accounts/login_throttle.h"

#include <chrono>
#include <string_view>

namespace Tessel::Platform::Accounts {

// A client as the ledger knows it: a text that names a network address or a block of them
// ("" for the device the embedded service runs on).
using ClientAddress = std::string_view;

struct ClientLoginState {
    int failedLogins = 0;                       // wrong passwords not yet forgotten
    std::chrono::seconds nextLoginAllowedAt{0}; // since the epoch; 0: at once
};

class ClientLedger {
public:
    virtual ~ClientLedger() = default;

    // The client's wrong passwords, or none once it has not failed for the throttle's lock
    // duration (or its wait, when longer).
    virtual StorageLookup<ClientLoginState> LoginState(ClientAddress client,
                                                       std::chrono::seconds now) = 0;
    // Counts one more wrong password of the client and sets its wait by `throttle`, in one
    // step, so that attempts made at the same moment are all counted; the new state.
    virtual StorageLookup<ClientLoginState> CountFailedLogin(ClientAddress client,
                                                             std::chrono::seconds now,
                                                             const LoginThrottle& throttle) = 0;
    virtual StorageResult ForgetFailedLogins(ClientAddress client) = 0;

    // Takes one of the `most` account creations the client may make within `window`; Conflict
    // when it made that many already.
    virtual StorageResult TakeAccountCreation(ClientAddress client, std::chrono::seconds now,
                                              int most, std::chrono::seconds window) = 0;
    // Takes a place for a session that lasts until `expiresAt`; Conflict when the client holds
    // `most` sessions that are still open at `now`.
    virtual StorageResult TakeSession(ClientAddress client, std::chrono::seconds now,
                                      std::chrono::seconds expiresAt, int most) = 0;
};

} // namespace Tessel::Platform::Accounts
