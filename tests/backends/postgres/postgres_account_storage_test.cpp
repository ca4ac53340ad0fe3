// What only a shared database asks of the account storage: two storages on one database, as two
// servers hold them, racing on one account or identity; the tables' version and the identifier
// key checked at opening; and a database that goes away and comes back.
#include "backends/postgres/postgres_account_storage.h"
#include "support/all_at_once.h"
#include "support/postgres_cluster.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Tessel::Platform::Postgres {
namespace {

using Accounts::IdentityKind;
using Accounts::IdentityTaking;
using Accounts::StorageResult;
using std::chrono::seconds;
using Tessel::Testing::PostgresCluster;

// Even, so that `thread % 2` gives each of two storages four threads.
constexpr int THREADS = 8; // half on each storage

class PostgresAccountStorageTest : public ::testing::Test {
protected:
    // Each test gets a new database on the one shared cluster, so accounts and schema changes of
    // one test do not reach the next.
    PostgresAccountStorageTest() : url(PostgresCluster::Shared().NewDatabase()) {}

    PostgresAccountStorage::Opened Open(const std::string& keyCheck = "key-1") {
        PostgresAccountStorage::Options options;
        options.identifierKeyCheck = keyCheck;
        // The storage may log from several threads at once, hence the lock. The callback uses
        // members of the fixture, so a storage must not outlive the test that opened it.
        options.log = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            log.emplace_back(line);
        };
        return PostgresAccountStorage::Open(url, std::move(options));
    }
    // Throws instead of using ASSERT, which works only in functions that return void. GoogleTest
    // reports the exception as a failure of the test.
    std::unique_ptr<PostgresAccountStorage> MustOpen() {
        PostgresAccountStorage::Opened opened = Open();
        if (!opened.storage) {
            throw std::runtime_error(opened.error);
        }
        return std::move(opened.storage);
    }

    // Runs `work(thread, storage)` on THREADS threads at once, alternating between two
    // storages of the database.
    template <class Work>
    void Race(Work work) {
        // The storages belong to this one race and close when it returns, so AllAtOnce must not
        // return before its threads are done with them.
        std::unique_ptr<PostgresAccountStorage> storages[] = {MustOpen(), MustOpen()};
        Tessel::Testing::AllAtOnce(THREADS,
                                   [&](int thread) { work(thread, *storages[thread % 2]); });
    }

    std::string url;
    std::mutex mutex;
    std::vector<std::string> log;
};

TEST_F(PostgresAccountStorageTest, WrongPasswordsOnTwoServersAtOnceAreAllCounted) {
    // A third storage, outside the race, prepares the account and reads the outcome.
    auto setUp = MustOpen();
    ASSERT_EQ(setUp->CreateAccount("A1", IdentityKind::DeviceId, "device-1", seconds(1)),
              StorageResult::Done);
    constexpr int COUNTS = 25; // a thread
    std::mutex counts;
    std::set<int> seen;
    Race([&](int, PostgresAccountStorage& storage) {
        for (int count = 0; count < COUNTS; ++count) {
            const auto counted = storage.CountFailedLogin("A1");
            // Locked only after the count was made. Holding the lock around the storage call would
            // put the threads in a row and leave nothing to race.
            std::lock_guard lock(counts);
            // A failed count goes in as -1, which would become the smallest number and break the
            // checks below.
            seen.insert(counted.found.value_or(-1));
        }
    });
    // Each count saw a number of its own: none read the count before another wrote it.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(THREADS * COUNTS));
    // 8 threads times 25 counts make 200 different numbers. With 1 as the smallest and 200 stored
    // at the end, none was lost or given twice. Had two servers both read 7 and written 8, there
    // would be fewer than 200.
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(setUp->FindAccount("A1").found->failedLogins, THREADS * COUNTS);
}

TEST_F(PostgresAccountStorageTest, OfServersRacingOnOneAccountOrIdentityExactlyOneWins) {
    auto setUp = MustOpen();
    // Accounts A0 to A7, one for each thread, for the contests in which every thread acts on its
    // own account.
    for (int thread = 0; thread < THREADS; ++thread) {
        const std::string id = "A" + std::to_string(thread);
        ASSERT_EQ(setUp->CreateAccount(id, IdentityKind::DeviceId, "device-" + id, seconds(1)),
                  StorageResult::Done);
    }
    struct Contest {
        const char* what;
        // Called once by each thread; a contest has to be built so that exactly one of those calls
        // can succeed.
        std::function<StorageResult(int thread, PostgresAccountStorage& storage)> step;
    };
    const Contest contests[] = {
        {"a new account for one identity",
         [](int thread, PostgresAccountStorage& storage) {
             // The account identifiers differ, N0 to N7, so the shared device is all that the
             // threads can collide on.
             return storage.CreateAccount("N" + std::to_string(thread), IdentityKind::DeviceId,
                                          "new-device", seconds(1));
         }},
        {"credentials on one account",
         [](int thread, PostgresAccountStorage& storage) {
             const std::string n = std::to_string(thread);
             // Names and addresses differ here, so the losers conflict only because A0 has
             // credentials already.
             return storage.SetCredentials("A0", "Name" + n, "mail" + n + "@example.com", "hash");
         }},
        {"one address on different accounts",
         [](int thread, PostgresAccountStorage& storage) {
             const std::string n = std::to_string(thread);
             // A0 got its credentials in the contest before, so thread 0 conflicts in any case and
             // the winner is one of the other seven. Their names differ, which leaves the address
             // as what they compete for.
             return storage.SetCredentials("A" + n, "Other" + n, "same@example.com", "hash");
         }},
        {"one custom identifier linked to different accounts",
         [](int thread, PostgresAccountStorage& storage) {
             return storage.LinkIdentity(IdentityKind::CustomId, "guid-1",
                                         "A" + std::to_string(thread), IdentityTaking::FromNoOne);
         }},
    };
    for (const Contest& race : contests) {
        std::mutex results;
        std::multiset<StorageResult> outcomes;
        Race([&](int thread, PostgresAccountStorage& storage) {
            const StorageResult result = race.step(thread, storage);
            std::lock_guard lock(results);
            outcomes.insert(result);
        });
        EXPECT_EQ(outcomes.count(StorageResult::Done), 1u) << race.what;
        // One Done and seven Conflicts account for all eight threads, so no call ended as Failed:
        // losing a race has to be told apart from a broken database.
        EXPECT_EQ(outcomes.count(StorageResult::Conflict), THREADS - 1u) << race.what;
    }
    // The losing new accounts left nothing behind.
    int newAccounts = 0;
    for (int thread = 0; thread < THREADS; ++thread) {
        newAccounts += setUp->FindAccount("N" + std::to_string(thread)).found ? 1 : 0;
    }
    // Seven accounts without an identity would show here if a new account were kept when its
    // identity is refused.
    EXPECT_EQ(newAccounts, 1);
}

TEST_F(PostgresAccountStorageTest, AClientsRecordsChangedOnTwoServersAtOnceAreAllKept) {
    // Opened directly instead of through Race, because this test needs the client records that
    // come with each opening, not the account storage.
    PostgresAccountStorage::Opened servers[] = {Open(), Open()};
    ASSERT_TRUE(servers[0].clients && servers[1].clients);
    const Accounts::LoginThrottle throttle;
    std::mutex results;
    std::set<int> counts;
    int creations = 0;
    Tessel::Testing::AllAtOnce(THREADS, [&](int thread) {
        Accounts::ClientLedger& ledger = *servers[thread % 2].clients;
        const auto counted = ledger.CountFailedLogin("10.0.0.1", seconds(100), throttle);
        // All threads pass the same time, 100, and a limit of 3 in 3600 seconds. Of the eight
        // attempts spread over both servers, three may succeed; a limit kept by each server for
        // itself would let six through.
        const StorageResult created =
            ledger.TakeAccountCreation("10.0.0.1", seconds(100), 3, seconds(3600));
        std::lock_guard lock(results);
        counts.insert(counted.found ? counted.found->failedLogins : -1);
        creations += created == StorageResult::Done ? 1 : 0;
    });
    // Eight different numbers from 1 up, with 8 stored at the end, mean that no count overwrote
    // another.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(THREADS));
    EXPECT_EQ(*counts.begin(), 1);
    EXPECT_EQ(creations, 3);
    // Read through the first server only, yet it includes the four counts made on the second.
    EXPECT_EQ(servers[0].clients->LoginState("10.0.0.1", seconds(100)).found->failedLogins,
              THREADS);
}

TEST_F(PostgresAccountStorageTest, OpeningRefusesAnotherIdentifierKeyOrANewerSchema) {
    // The first opening of a new database ties it to "key-1"; later openings are compared with
    // that.
    ASSERT_TRUE(MustOpen());
    PostgresAccountStorage::Opened otherKey = Open("key-2");
    EXPECT_FALSE(otherKey.storage);
    EXPECT_NE(otherKey.error.find("another identifier key"), std::string::npos) << otherKey.error;
    // The refused opening must not have replaced the stored key check with its own.
    ASSERT_TRUE(MustOpen()) << "the first key still opens it";

    // This comes last, as no opening succeeds after it. The database's name is what follows the
    // last slash of its address.
    PostgresCluster::Shared().Admin("UPDATE account_schema SET version = 99",
                                    url.substr(url.rfind('/') + 1));
    PostgresAccountStorage::Opened newer = Open();
    EXPECT_FALSE(newer.storage);
    EXPECT_NE(newer.error.find("schema version 99, newer than this server's 2"), std::string::npos)
        << newer.error;
    // The error text must not give away the database password.
    EXPECT_EQ(newer.error.find(PostgresCluster::Shared().Password()), std::string::npos);
}

TEST_F(PostgresAccountStorageTest, ADatabaseThatGoesAwayIsAFailureUntilItIsBack) {
    auto storage = MustOpen();
    ASSERT_EQ(storage->CreateAccount("A1", IdentityKind::DeviceId, "device-1", seconds(1)),
              StorageResult::Done);
    PostgresCluster& cluster = PostgresCluster::Shared();

    cluster.Stop();
    const auto lookup = storage->FindAccount("A1");
    // `failed` is what tells an unreachable database from an account that does not exist; an empty
    // `found` alone would look the same for both.
    EXPECT_TRUE(lookup.failed);
    EXPECT_EQ(storage->AddSession("ticket-1", "A1", seconds(100)), StorageResult::Failed);
    cluster.Start();

    // The broken connections are made again by the next calls, reads and writes alike.
    EXPECT_TRUE(storage->FindAccount("A1").found);
    // The same ticket can be added now, because the failed attempt stored nothing.
    EXPECT_EQ(storage->AddSession("ticket-1", "A1", seconds(100)), StorageResult::Done);
    // No call is made between stop and start, so the storage meets its broken connection only at
    // the next call. That call is a write, and it has to succeed at the first try.
    cluster.Stop();
    cluster.Start();
    EXPECT_EQ(storage->AddSession("ticket-2", "A1", seconds(100)), StorageResult::Done);
    EXPECT_TRUE(storage->FindSession("ticket-2").found);

    std::lock_guard lock(mutex);
    ASSERT_FALSE(log.empty());
    // The lookup during the first stop was the first call to fail, so its line leads the log.
    EXPECT_NE(log.front().find("could not read an account in the PostgreSQL database"),
              std::string::npos)
        << log.front();
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(cluster.Password()), std::string::npos) << line;
    }
}

} // namespace
} // namespace Tessel::Platform::Postgres
