/*
 * Checks a key-value store that keeps sealed values in an SQLite database and its key in a
 * separate file, by closing and reopening it and by damaging either file in between. The fixture
 * holds both paths inside one temporary directory, so a test can open the same pair of files again
 * and again. The store's log callback fills a list in the fixture, which lets tests compare what a
 * read returns with what was reported. Stored values are damaged through a second SQLite
 * connection, the key file through file system calls.
 */
#include "backends/sqlite/sqlite_protected_store.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace Tessel::Platform::Sqlite {
namespace {

// Both values are searched for in raw file bytes and in log messages, so they must be long and
// unusual enough not to turn up by chance.
constexpr std::string_view TOKEN = "session-token-5f1c9a77e2d04b8c";
constexpr std::string_view PASSWORD = "correct horse battery staple";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened comes back as an
// empty string, not as an error.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class SqliteProtectedStoreTest : public ::testing::Test {
protected:
    OpenResult<SqliteProtectedStore> Open() {
        SqliteProtectedStore::Options options;
        // The callback captures the fixture, so a store must not outlive it. The message arrives
        // as a view and is copied into a string because the list is read long after the call.
        options.log = [this](StoreLogLevel level, std::string_view message) {
            log.push_back({level, std::string(message)});
        };
        return SqliteProtectedStore::Open(databaseFile, keyFile, options);
    }
    // Uses EXPECT because ASSERT only works in functions that return void. A failed open is
    // therefore recorded, but the caller still goes on with whatever pointer the result held.
    std::unique_ptr<SqliteProtectedStore> OpenOrFail() {
        auto opened = Open();
        EXPECT_TRUE(opened) << opened.error;
        return std::move(opened.store);
    }
    // Runs `change` on the sealed values through a connection of the test's own.
    void ChangeSealedValues(const std::string& sql) {
        sqlite3* connection = nullptr;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(sqlite3_open(databaseFile.c_str(), &connection), SQLITE_OK);
        // No transaction is open on this connection, so SQLite commits the statement by itself and
        // the next opening of the store sees it.
        EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(connection);
        sqlite3_close(connection);
    }

    // Must stay above the two paths: members are initialised in declaration order and both paths
    // are built from it.
    Testing::TemporaryDirectory directory;
    std::filesystem::path databaseFile = directory / "protected.db";
    std::filesystem::path keyFile = directory / "protected.key";
    std::vector<std::pair<StoreLogLevel, std::string>> log;
};

TEST_F(SqliteProtectedStoreTest, ValuesComeBackAfterReopeningAndDeletedOnesDoNot) {
    {
        auto store = OpenOrFail();
        ASSERT_EQ(store->SetString("token", TOKEN), StoreResult::Written);
        ASSERT_EQ(store->SetString("password", PASSWORD), StoreResult::Written);
        // An empty value has to stay distinct from a missing one: after reopening, HasKey is true
        // and the fallback is not used.
        ASSERT_EQ(store->SetString("empty", ""), StoreResult::Written);
        ASSERT_EQ(store->SetString("password", "replaced"), StoreResult::Written);
    }
    {
        auto store = OpenOrFail();
        EXPECT_EQ(store->GetString("token"), TOKEN);
        EXPECT_EQ(store->GetString("password"), "replaced");
        EXPECT_TRUE(store->HasKey("empty"));
        EXPECT_EQ(store->GetString("empty", "fallback"), "");
        EXPECT_FALSE(store->HasKey("missing"));
        EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
        ASSERT_EQ(store->DeleteKey("token"), StoreResult::Written);
    }
    auto store = OpenOrFail();
    EXPECT_FALSE(store->HasKey("token"));
    EXPECT_TRUE(log.empty());
}

TEST_F(SqliteProtectedStoreTest, NoFileOnDiskHoldsThePlaintext) {
    auto findPlaintext = [this]() -> std::string {
        // Goes through the whole directory, not just the two known files, so journal files that
        // SQLite puts beside the database are searched too.
        for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
            const std::string content = ReadFile(entry.path());
            if (content.find(TOKEN) != std::string::npos ||
                content.find(PASSWORD) != std::string::npos) {
                return entry.path().string();
            }
        }
        return {};
    };
    auto store = OpenOrFail();
    ASSERT_EQ(store->SetString("token", TOKEN), StoreResult::Written);
    ASSERT_EQ(store->SetString("password", PASSWORD), StoreResult::Written);
    // The search runs once before and once after closing because SQLite can keep recent writes in
    // side files that disappear when the connection closes.
    EXPECT_EQ(findPlaintext(), "") << "while the store is open";
    store.reset();
    EXPECT_EQ(findPlaintext(), "") << "after the store closed";
    // Shows that the value really was stored, without which the searches above would prove
    // nothing.
    ASSERT_EQ(OpenOrFail()->GetString("token"), TOKEN);
}

TEST_F(SqliteProtectedStoreTest, ATamperedValueReadsAsAbsentAndIsReportedWithoutItsContent) {
    struct Case {
        const char* description;
        std::string sql;
    };
    // Replaces the byte at `position` (from 1) of the token's seal with a different one.
    auto changeByte = [](int position) {
        const std::string at = std::to_string(position);
        // For position 3 this keeps bytes 1 to 2, puts in x'00' (or x'01' if the byte was already
        // zero) and appends everything from byte 4 on. The CASE guarantees a real change whatever
        // the byte was.
        return "UPDATE protected_entries SET sealed = substr(sealed, 1, " +
               std::to_string(position - 1) + ") || CASE WHEN substr(sealed, " + at +
               ", 1) = x'00' THEN x'01' ELSE x'00' END || substr(sealed, " +
               std::to_string(position + 1) + ") WHERE key = 'token'";
    };
    // The last case copies a seal that is intact in itself, so it is only detected if a seal is
    // bound to the key it was written under.
    const std::vector<Case> cases{
        {"a nonce byte changed", changeByte(3)},
        {"a ciphertext byte changed", changeByte(31)},
        {"cut short",
         "UPDATE protected_entries SET sealed = substr(sealed, 1, 20) WHERE key = 'token'"},
        {"moved from another key",
         "UPDATE protected_entries SET sealed = (SELECT sealed FROM protected_entries WHERE key "
         "= 'password') WHERE key = 'token'"},
    };
    for (const Case& tampering : cases) {
        SCOPED_TRACE(tampering.description);
        {
            // Writing both values again undoes the previous round's damage, and the scope closes
            // the store before the database is changed from outside.
            auto store = OpenOrFail();
            ASSERT_EQ(store->SetString("token", TOKEN), StoreResult::Written);
            ASSERT_EQ(store->SetString("password", PASSWORD), StoreResult::Written);
        }
        ChangeSealedValues(tampering.sql);
        // Leaves only the reports made by the next opening and its reads.
        log.clear();

        auto store = OpenOrFail();
        EXPECT_FALSE(store->HasKey("token"));
        EXPECT_EQ(store->GetString("token", "fallback"), "fallback");
        EXPECT_EQ(store->GetString("password"), PASSWORD);
        // Without this check the loop below would pass on an empty log.
        ASSERT_FALSE(log.empty());
        for (const auto& [level, message] : log) {
            EXPECT_EQ(level, StoreLogLevel::Warning);
            EXPECT_EQ(message.find(TOKEN), std::string::npos);
            EXPECT_EQ(message.find(PASSWORD), std::string::npos);
        }
        // Writing the key again replaces the damaged value.
        ASSERT_EQ(store->SetString("token", TOKEN), StoreResult::Written);
        EXPECT_EQ(store->GetString("token"), TOKEN);
    }
}

TEST_F(SqliteProtectedStoreTest, TheKeyFileIsCreatedReadableByItsOwnerOnly) {
    // The returned store is a temporary, so it is closed again before the key file is examined.
    ASSERT_TRUE(OpenOrFail());
    struct stat status {};
    ASSERT_EQ(::stat(keyFile.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask also covers the set-user-ID, set-group-ID and sticky bits, so the mode must be
    // exactly 0600.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyFile), InstallationKey::SIZE);
}

TEST_F(SqliteProtectedStoreTest, AKeyFileOpenToOthersOrMalformedIsRefusedAndKept) {
    struct Case {
        const char* description;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    const std::vector<Case> cases{
        {"readable by the group", [](const auto& file) { ::chmod(file.c_str(), 0640); }},
        {"readable by anyone", [](const auto& file) { ::chmod(file.c_str(), 0644); }},
        {"too short", [](const auto& file) { std::filesystem::resize_file(file, 16); }},
        {"too long", [](const auto& file) { std::ofstream(file, std::ios::app) << "more"; }},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.description);
        // The next opening then creates a fresh key beside the old database. That works here
        // because no round writes a value that would need the earlier key.
        std::filesystem::remove(keyFile);
        ASSERT_TRUE(OpenOrFail());
        spoiled.spoil(keyFile);
        // Read after the spoiling, since two of the cases change the length; the comparison at the
        // end is with the spoiled file.
        const std::string content = ReadFile(keyFile);

        auto opened = Open();
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error.find(keyFile.string()), std::string::npos);
        // A refused key file must not be replaced, because values sealed under the old key could
        // not be read with a new one.
        EXPECT_EQ(ReadFile(keyFile), content);
    }
}

} // namespace
} // namespace Tessel::Platform::Sqlite
