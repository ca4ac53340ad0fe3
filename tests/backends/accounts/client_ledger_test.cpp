// What every client ledger must remember of a client address, whoever keeps it: the same cases
// run against the ledger of one process and against the one that the servers of a PostgreSQL
// database share.
#include "support/account_stores.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Tessel::Platform::Accounts {
namespace {

using std::chrono::seconds;

class ClientLedgerTest : public ::testing::TestWithParam<Tessel::Testing::StoreKind> {
protected:
    ClientLedgerTest() : opened_(GetParam().open()), ledger(*opened_.clients) {}

    ClientLoginState State(ClientAddress client, long long now) {
        StorageLookup<ClientLoginState> state = ledger.LoginState(client, seconds(now));
        EXPECT_FALSE(state.failed);
        return state.found.value_or(ClientLoginState{-1, seconds(-1)});
    }

private:
    Tessel::Testing::OpenedStores opened_;

protected:
    ClientLedger& ledger;
};

TEST_P(ClientLedgerTest, WrongPasswordsAreCountedWithTheirWaitsAndForgottenInTime) {
    LoginThrottle throttle; // five free, then 1 s doubling; the tenth locks for 15 minutes
    EXPECT_EQ(State("10.0.0.1", 100).failedLogins, 0);
    for (int failure = 1; failure <= 6; ++failure) {
        StorageLookup<ClientLoginState> counted =
            ledger.CountFailedLogin("10.0.0.1", seconds(100), throttle);
        ASSERT_TRUE(counted.found);
        EXPECT_EQ(counted.found->failedLogins, failure);
    }
    ClientLoginState state = State("10.0.0.1", 100);
    EXPECT_EQ(state.failedLogins, 6);
    EXPECT_EQ(state.nextLoginAllowedAt, seconds(102));
    EXPECT_EQ(State("10.0.0.2", 100).failedLogins, 0) << "another client has a count of its own";

    // Remembered for the lock's duration after the last failure, then counted afresh.
    EXPECT_EQ(State("10.0.0.1", 100 + 15 * 60 - 1).failedLogins, 6);
    EXPECT_EQ(State("10.0.0.1", 100 + 15 * 60).failedLogins, 0);
    EXPECT_EQ(
        ledger.CountFailedLogin("10.0.0.1", seconds(100 + 15 * 60), throttle).found->failedLogins,
        1);

    ASSERT_TRUE(ledger.CountFailedLogin("10.0.0.1", seconds(2000), throttle).found);
    ASSERT_EQ(ledger.ForgetFailedLogins("10.0.0.1"), StorageResult::Done);
    EXPECT_EQ(State("10.0.0.1", 2000).failedLogins, 0);
}

TEST_P(ClientLedgerTest, NewAccountsAreCappedWithinTheirWindow) {
    const seconds window(3600);
    for (long long at : {100, 200, 300}) {
        EXPECT_EQ(ledger.TakeAccountCreation("10.0.0.1", seconds(at), 3, window),
                  StorageResult::Done);
    }
    EXPECT_EQ(ledger.TakeAccountCreation("10.0.0.1", seconds(400), 3, window),
              StorageResult::Conflict);
    EXPECT_EQ(ledger.TakeAccountCreation("10.0.0.2", seconds(400), 3, window), StorageResult::Done);
    // The first creation leaves the window an hour after it was made.
    EXPECT_EQ(ledger.TakeAccountCreation("10.0.0.1", seconds(3699), 3, window),
              StorageResult::Conflict);
    EXPECT_EQ(ledger.TakeAccountCreation("10.0.0.1", seconds(3700), 3, window),
              StorageResult::Done);
}

TEST_P(ClientLedgerTest, OpenSessionsAreCappedUntilTheyExpire) {
    EXPECT_EQ(ledger.TakeSession("10.0.0.1", seconds(100), seconds(500), 2), StorageResult::Done);
    EXPECT_EQ(ledger.TakeSession("10.0.0.1", seconds(100), seconds(900), 2), StorageResult::Done);
    EXPECT_EQ(ledger.TakeSession("10.0.0.1", seconds(499), seconds(900), 2),
              StorageResult::Conflict);
    EXPECT_EQ(ledger.TakeSession("10.0.0.1", seconds(500), seconds(900), 2), StorageResult::Done);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLedger, ClientLedgerTest,
    ::testing::Values(Tessel::Testing::StoreKind{"InMemory", Tessel::Testing::OpenOneProcessStores},
                      Tessel::Testing::StoreKind{"Postgres", Tessel::Testing::OpenPostgresStores}),
    [](const ::testing::TestParamInfo<Tessel::Testing::StoreKind>& kind) {
        return kind.param.name;
    });

} // namespace
} // namespace Tessel::Platform::Accounts
