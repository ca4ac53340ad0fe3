// What every account storage must do, whatever keeps it: the same cases run against the SQLite
// file of the embedded service and against a database of a throwaway PostgreSQL cluster.
#include "support/account_stores.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Platform::Accounts {
namespace {

using std::chrono::seconds;

class AccountStorageTest : public ::testing::TestWithParam<Tessel::Testing::StoreKind> {
protected:
    // The storage reference is bound to what opened_ holds, so opened_ must be declared before it.
    // Members are initialised in order of declaration, whatever the order in this list.
    AccountStorageTest() : opened_(GetParam().open()), storage(*opened_.storage) {}

    // An account linked to a device identity "device-of-ID".
    void Create(const std::string& accountId) {
        ASSERT_EQ(storage.CreateAccount(accountId, IdentityKind::DeviceId, "device-of-" + accountId,
                                        seconds(1000)),
                  StorageResult::Done);
    }
    // A failed lookup and a missing identity both come back empty. The check on failed keeps a
    // broken store from passing as "no owner".
    std::optional<std::string> Owner(IdentityKind kind, const std::string& hash) {
        StorageLookup<std::string> owner = storage.FindIdentityOwner(kind, hash);
        EXPECT_FALSE(owner.failed);
        return owner.found;
    }

private:
    Tessel::Testing::OpenedStores opened_;

protected:
    AccountStorage& storage;
};

TEST_P(AccountStorageTest, ANewAccountIsFoundByItsIdAndItsIdentityAndIsMadeOnlyOnce) {
    Create("A1");
    EXPECT_EQ(Owner(IdentityKind::DeviceId, "device-of-A1"), "A1");
    // The same hash of another kind is another identity.
    EXPECT_EQ(Owner(IdentityKind::CustomId, "device-of-A1"), std::nullopt);
    StorageLookup<AccountRecord> account = storage.FindAccount("A1");
    ASSERT_TRUE(account.found);
    EXPECT_EQ(account.found->userName, std::nullopt);
    EXPECT_EQ(account.found->failedLogins, 0);

    // A taken id or a taken identity: nothing of the new account is kept.
    EXPECT_EQ(storage.CreateAccount("A1", IdentityKind::DeviceId, "device-2", seconds(1)),
              StorageResult::Conflict);
    // An identity written before the conflict over the id was noticed, and then left behind, would
    // make device-2 lead to A1.
    EXPECT_EQ(Owner(IdentityKind::DeviceId, "device-2"), std::nullopt);
    EXPECT_EQ(storage.CreateAccount("A2", IdentityKind::DeviceId, "device-of-A1", seconds(1)),
              StorageResult::Conflict);
    EXPECT_FALSE(storage.FindAccount("A2").found);
    EXPECT_EQ(Owner(IdentityKind::DeviceId, "device-of-A1"), "A1");
}

TEST_P(AccountStorageTest, CredentialsAreSetOnceAndTheirAddressAndNameBelongToOneAccount) {
    Create("A1");
    Create("A2");
    ASSERT_EQ(storage.SetCredentials("A1", "Ann", "ann@example.com", "$argon2id$hash-1"),
              StorageResult::Done);
    StorageLookup<AccountRecord> byAddress = storage.FindAccountByEmail("ann@example.com");
    ASSERT_TRUE(byAddress.found);
    EXPECT_EQ(byAddress.found->accountId, "A1");
    // The name keeps the case it was given, though lookups ignore it.
    EXPECT_EQ(byAddress.found->userName, "Ann");
    EXPECT_EQ(byAddress.found->passwordHash, "$argon2id$hash-1");
    // User names are found and taken whatever the case of their ASCII letters.
    for (const char* name : {"Ann", "ANN", "ann"}) {
        StorageLookup<AccountRecord> byName = storage.FindAccountByUserName(name);
        ASSERT_TRUE(byName.found) << name;
        EXPECT_EQ(byName.found->accountId, "A1");
    }
    // The whole name must match, not just its beginning.
    EXPECT_FALSE(storage.FindAccountByUserName("Anne").found);

    struct Case {
        const char* accountId;
        const char* userName;
        const char* address;
    };
    const Case refused[] = {
        {"A2", "Bob", "ann@example.com"},  // the address is another account's
        {"A2", "aNN", "bob@example.com"},  // so is the name, in other letters' case
        {"A1", "Ann", "ann2@example.com"}, // the account has its credentials already
        {"A9", "Cid", "cid@example.com"},  // there is no such account
    };
    // Each row breaks one rule and leaves the others satisfied. The first offers a free name with
    // a taken address, the second a free address with a taken name, and the third gives A1 its own
    // name with a free address, so a Conflict points to the rule being tested.
    for (const Case& c : refused) {
        EXPECT_EQ(storage.SetCredentials(c.accountId, c.userName, c.address, "$argon2id$hash-2"),
                  StorageResult::Conflict)
            << c.accountId << " " << c.userName << " " << c.address;
    }
    // The refused calls must change neither account.
    EXPECT_FALSE(storage.FindAccount("A2").found->emailAddress);
    EXPECT_EQ(storage.FindAccount("A1").found->emailAddress, "ann@example.com");
    EXPECT_EQ(storage.SetCredentials("A2", "Bob", "bob@example.com", "$argon2id$hash-2"),
              StorageResult::Done);
}

TEST_P(AccountStorageTest, FailedLoginsAreCountedOneByOneAndClearedWithTheirWait) {
    Create("A1");
    // The call returns the count with the new failure included, so the first one gives 1 and a
    // caller needs no second read to learn the number.
    for (int expected = 1; expected <= 3; ++expected) {
        StorageLookup<int> counted = storage.CountFailedLogin("A1");
        ASSERT_FALSE(counted.failed);
        EXPECT_EQ(counted.found, expected);
    }
    // This writes the count and the time of the next allowed login together. It does not add to
    // the count: 3 stays 3.
    ASSERT_EQ(storage.SetLoginThrottle("A1", 3, seconds(130)), StorageResult::Done);
    StorageLookup<AccountRecord> account = storage.FindAccount("A1");
    EXPECT_EQ(account.found->failedLogins, 3);
    EXPECT_EQ(account.found->nextLoginAllowedAt, seconds(130));
    // Counting goes on from the stored value, 3 to 4, even while a wait is set.
    EXPECT_EQ(storage.CountFailedLogin("A1").found, 4);

    ASSERT_EQ(storage.SetLoginThrottle("A1", 0, seconds(0)), StorageResult::Done);
    EXPECT_EQ(storage.FindAccount("A1").found->nextLoginAllowedAt, seconds(0));
    // The count restarts at 1, which shows that the zero replaced the earlier 4.
    EXPECT_EQ(storage.CountFailedLogin("A1").found, 1);
    // An unknown account is not a storage failure: failed stays false and there is simply no
    // count.
    StorageLookup<int> missing = storage.CountFailedLogin("A9");
    EXPECT_FALSE(missing.failed);
    EXPECT_FALSE(missing.found);
}

TEST_P(AccountStorageTest, AnIdentityMovesToAnotherAccountOnlyWhenTakingIsAllowed) {
    Create("A1");
    Create("A2");
    const auto link = [&](const char* accountId, IdentityTaking taking) {
        return storage.LinkIdentity(IdentityKind::CustomId, "guid-1", accountId, taking);
    };
    EXPECT_EQ(link("A1", IdentityTaking::FromNoOne), StorageResult::Done);
    // Linking an identity again to the account that already has it succeeds, so a repeated request
    // does no harm even with FromNoOne.
    EXPECT_EQ(link("A1", IdentityTaking::FromNoOne), StorageResult::Done);
    EXPECT_EQ(link("A2", IdentityTaking::FromNoOne), StorageResult::Conflict);
    EXPECT_EQ(Owner(IdentityKind::CustomId, "guid-1"), "A1");
    // FromAnyAccount moves the identity: A1 loses it as A2 gains it, since a kind and hash have
    // one owner.
    EXPECT_EQ(link("A2", IdentityTaking::FromAnyAccount), StorageResult::Done);
    EXPECT_EQ(Owner(IdentityKind::CustomId, "guid-1"), "A2");

    // Unlinked only from the account it belongs to.
    EXPECT_EQ(storage.UnlinkIdentity(IdentityKind::CustomId, "guid-1", "A1"),
              StorageResult::Conflict);
    EXPECT_EQ(storage.UnlinkIdentity(IdentityKind::CustomId, "guid-1", "A2"), StorageResult::Done);
    EXPECT_EQ(Owner(IdentityKind::CustomId, "guid-1"), std::nullopt);
    // The identity is already gone, so unlinking it twice gives Conflict the second time, even for
    // its last owner.
    EXPECT_EQ(storage.UnlinkIdentity(IdentityKind::CustomId, "guid-1", "A2"),
              StorageResult::Conflict);
}

TEST_P(AccountStorageTest, SessionsAreFoundUntilTheyExpireAndTheirTicketsAreUnique) {
    Create("A1");
    ASSERT_EQ(storage.AddSession("ticket-1", "A1", seconds(200)), StorageResult::Done);
    ASSERT_EQ(storage.AddSession("ticket-2", "A1", seconds(300)), StorageResult::Done);
    // The duplicate must not touch the stored session. The expiry read back below is still 200,
    // not the 400 offered here.
    EXPECT_EQ(storage.AddSession("ticket-1", "A1", seconds(400)), StorageResult::Conflict);
    StorageLookup<SessionRecord> session = storage.FindSession("ticket-1");
    ASSERT_TRUE(session.found);
    EXPECT_EQ(session.found->accountId, "A1");
    EXPECT_EQ(session.found->expiresAt, seconds(200));

    // Open until they expire; forgotten when expired at or before the time given.
    EXPECT_EQ(storage.CountOpenSessions("A1", seconds(199)).found, 2);
    // A session is no longer open at the very second it expires: at 199 both count, at 200 only
    // ticket-2 does.
    EXPECT_EQ(storage.CountOpenSessions("A1", seconds(200)).found, 1);
    // A2 was never created, yet the answer is a count of zero and not an empty result.
    EXPECT_EQ(storage.CountOpenSessions("A2", seconds(0)).found, 0);
    // Removal uses the same edge as counting, so ticket-1, expiring at 200, goes and ticket-2,
    // expiring at 300, stays.
    ASSERT_EQ(storage.RemoveExpiredSessions(seconds(200)), StorageResult::Done);
    EXPECT_FALSE(storage.FindSession("ticket-1").found);
    EXPECT_TRUE(storage.FindSession("ticket-2").found);
    EXPECT_FALSE(storage.FindSession("ticket-9").found);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStorage, AccountStorageTest,
    ::testing::Values(Tessel::Testing::StoreKind{"Sqlite", Tessel::Testing::OpenOneProcessStores},
                      Tessel::Testing::StoreKind{"Postgres", Tessel::Testing::OpenPostgresStores}),
    [](const ::testing::TestParamInfo<Tessel::Testing::StoreKind>& kind) {
        // GoogleTest appends this to each test's name, so the names must be unique and made only
        // of letters, digits and underscores.
        return kind.param.name;
    });

} // namespace
} // namespace Tessel::Platform::Accounts
