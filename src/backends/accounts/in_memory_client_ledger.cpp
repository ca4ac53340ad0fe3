/*
 * Remembers wrong passwords, account creations and session places per client in process memory,
 * and refuses creations and sessions beyond the caller's limit. The public methods take `mutex_`
 * first, and the private helpers rely on it being held. No timer runs: stale entries go when a
 * later call needs that client's record, or in the sweep `Find` makes now and then.
 */
#include "backends/accounts/in_memory_client_ledger.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tessel::Platform::Accounts {

namespace {

// Calls between two sweeps of the whole map: often enough that clients seen once do not pile
// up, rarely enough that a sweep costs little per call.
constexpr std::size_t SWEEP_INTERVAL = 4096;

} // namespace

void InMemoryClientLedger::Expire(Record& record, std::chrono::seconds now,
                                  std::chrono::seconds creationWindow) {
    // Failures are forgotten all at once and together with the wait. `forgetFailuresAt` is never
    // earlier than the end of the wait, so this cannot cut a wait short.
    if (record.login.failedLogins != 0 && now >= record.forgetFailuresAt) {
        record.login = {};
    }
    // Both queues are sorted, so it is enough to drop from the front until an entry still counts.
    // With a window of 60 s, a creation at 100 counts up to 159 and is dropped at 160.
    while (!record.creations.empty() && record.creations.front() + creationWindow <= now) {
        record.creations.pop_front();
    }
    while (!record.sessions.empty() && record.sessions.front() <= now) {
        record.sessions.pop_front();
    }
}

bool InMemoryClientLedger::IsEmpty(const Record& record) {
    return record.login.failedLogins == 0 && record.creations.empty() && record.sessions.empty();
}

// Adds an empty record for a client not seen before. The reference is good only while the caller
// holds `mutex_`, since a later sweep may erase the record.
InMemoryClientLedger::Record& InMemoryClientLedger::Find(ClientAddress client,
                                                         std::chrono::seconds now) {
    // The sweep has to come before the lookup below: a new record is still empty, so a sweep after
    // it would erase the record about to be returned.
    if (++callsSinceSweep_ >= SWEEP_INTERVAL) {
        callsSinceSweep_ = 0;
        for (auto entry = records_.begin(); entry != records_.end();) {
            Expire(entry->second, now, creationWindow_);
            entry = IsEmpty(entry->second) ? records_.erase(entry) : std::next(entry);
        }
    }
    Record& record = records_[std::string(client)];
    Expire(record, now, creationWindow_);
    return record;
}

StorageLookup<ClientLoginState> InMemoryClientLedger::LoginState(ClientAddress client,
                                                                 std::chrono::seconds now) {
    std::lock_guard lock(mutex_);
    // A plain lookup instead of `Find`, so asking about an unknown client adds no record.
    const auto found = records_.find(std::string(client));
    if (found == records_.end()) {
        return {ClientLoginState{}, false};
    }
    Expire(found->second, now, creationWindow_);
    return {found->second.login, false};
}

StorageLookup<ClientLoginState>
InMemoryClientLedger::CountFailedLogin(ClientAddress client, std::chrono::seconds now,
                                       const LoginThrottle& throttle) {
    std::lock_guard lock(mutex_);
    Record& record = Find(client, now);
    record.login.failedLogins += 1;
    record.login.nextLoginAllowedAt = now + throttle.WaitAfter(record.login.failedLogins);
    // With the default throttle, a 7th failure at 1000 waits 4 s: the next login is allowed at
    // 1004, and the count is forgotten at 1900 if no other failure follows.
    record.forgetFailuresAt =
        std::max(record.login.nextLoginAllowedAt, now + throttle.lockDuration);
    return {record.login, false};
}

StorageResult InMemoryClientLedger::ForgetFailedLogins(ClientAddress client) {
    std::lock_guard lock(mutex_);
    if (const auto found = records_.find(std::string(client)); found != records_.end()) {
        // `forgetFailuresAt` may keep its old value, as it is read only while the count is not 0
        // and the next failure sets it anew.
        found->second.login = {};
    }
    return StorageResult::Done;
}

StorageResult InMemoryClientLedger::TakeAccountCreation(ClientAddress client,
                                                        std::chrono::seconds now, int most,
                                                        std::chrono::seconds window) {
    std::lock_guard lock(mutex_);
    // Set before `Find`, which expires old creations by it. The one window applies to the records
    // of all clients.
    creationWindow_ = window;
    Record& record = Find(client, now);
    // Compares signed with unsigned by value: a negative `most` refuses everything, where a plain
    // `>=` would turn it into a huge limit.
    if (std::cmp_greater_equal(record.creations.size(), most)) {
        return StorageResult::Conflict;
    }
    record.creations.push_back(now);
    return StorageResult::Done;
}

StorageResult InMemoryClientLedger::TakeSession(ClientAddress client, std::chrono::seconds now,
                                                std::chrono::seconds expiresAt, int most) {
    std::lock_guard lock(mutex_);
    Record& record = Find(client, now);
    if (std::cmp_greater_equal(record.sessions.size(), most)) {
        return StorageResult::Conflict;
    }
    // Keeps the soonest expiry in front, as `Expire` needs: 200 goes between 100 and 300. A place
    // is freed only when its time has passed.
    record.sessions.insert(
        std::upper_bound(record.sessions.begin(), record.sessions.end(), expiresAt), expiresAt);
    return StorageResult::Done;
}

std::size_t InMemoryClientLedger::ClientCount() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

} // namespace Tessel::Platform::Accounts
