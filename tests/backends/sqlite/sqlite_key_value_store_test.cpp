/*
 * Runs the SQLite store against real files in a temporary folder. Most tests write through one
 * store, close it and read through a second one, so that what they see comes from the disk and not
 * from the first store's cache. Failures are provoked from outside: by damaged files, by a second
 * SQLite connection that holds a lock or adds a trigger, and by killing a separate writer process.
 * The fixture collects the store's log, so tests can also check what was reported, or that nothing
 * was.
 */
#include "backends/sqlite/sqlite_key_value_store.h"
#include "support/temporary_directory.h"
#include "support/tool_process.h"
#include "tools/store_writer_values.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <vector>

namespace Tessel::Platform::Sqlite {
namespace {

// Owns its message, because the log callback receives only a view of the text.
struct LogRecord {
    StoreLogLevel level;
    std::string message;
};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    // The log callback captures the fixture, so a store opened here must not outlive the test. The
    // timeout is zero unless a test asks for more, which makes a write that meets a lock fail at
    // once instead of waiting.
    OpenResult<SqliteKeyValueStore> Open(std::chrono::milliseconds busyTimeout = {}) {
        SqliteKeyValueStore::Options options;
        options.log = [this](StoreLogLevel level, std::string_view message) {
            log.push_back({level, std::string(message)});
        };
        options.busyTimeout = busyTimeout;
        return SqliteKeyValueStore::Open(file, options);
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed open
    // is therefore recorded, but the caller still gets whatever pointer the result held.
    std::unique_ptr<SqliteKeyValueStore> OpenOrFail() {
        auto opened = Open();
        EXPECT_TRUE(opened) << opened.error;
        EXPECT_FALSE(opened.movedAside);
        return std::move(opened.store);
    }

    // Declared before the file path, which is built from it.
    Testing::TemporaryDirectory directory;
    std::filesystem::path file = directory / "player.db";
    std::vector<LogRecord> log;
};

TEST_F(SqliteKeyValueStoreTest, ValuesSurviveReopeningWithTheirTypes) {
    // The length is passed explicitly because a plain C string would end at the nul after three
    // bytes. The quotes and the SQL in the text would show a store that pasted values into its
    // statements.
    const std::string awkward("nul\0inside, \"quotes\"; DROP TABLE entries; -- ünïcödé", 55);
    {
        auto store = OpenOrFail();
        ASSERT_EQ(store->SetInt("coins", 1250), StoreResult::Written);
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
        // before the minus sign is applied.
        ASSERT_EQ(store->SetInt("negative", -2147483647 - 1), StoreResult::Written);
        ASSERT_EQ(store->SetString("name", awkward), StoreResult::Written);
        ASSERT_EQ(store->SetString("empty", ""), StoreResult::Written);
        ASSERT_EQ(store->SetString("digits", "42"), StoreResult::Written);
    }
    auto store = OpenOrFail();
    EXPECT_EQ(store->GetInt("coins"), 1250);
    EXPECT_EQ(store->GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(store->GetString("name"), awkward);
    EXPECT_TRUE(store->HasKey("empty"));
    // The fallback tells a stored empty string from a missing key, which would return "fallback".
    EXPECT_EQ(store->GetString("empty", "fallback"), "");
    // Text that looks like a number stays text.
    EXPECT_EQ(store->GetString("digits"), "42");
    EXPECT_EQ(store->GetInt("digits", -1), -1);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 9), 9);
    EXPECT_TRUE(log.empty());
}

TEST_F(SqliteKeyValueStoreTest, WritingTheOtherTypeReplacesTheValueForGood) {
    {
        auto store = OpenOrFail();
        ASSERT_EQ(store->SetString("level", "seven"), StoreResult::Written);
        ASSERT_EQ(store->SetInt("level", 7), StoreResult::Written);
        ASSERT_EQ(store->SetInt("music", 1), StoreResult::Written);
        ASSERT_EQ(store->SetString("music", "off"), StoreResult::Written);
        // Asking for the old type must give the fallback already in this session, and again after
        // reopening, so no leftover of the first value may remain in the cache or on disk.
        EXPECT_EQ(store->GetString("level", "none"), "none");
        EXPECT_EQ(store->GetInt("music", -1), -1);
    }
    auto store = OpenOrFail();
    EXPECT_EQ(store->GetInt("level"), 7);
    EXPECT_EQ(store->GetString("level", "none"), "none");
    EXPECT_EQ(store->GetString("music"), "off");
    EXPECT_EQ(store->GetInt("music", -1), -1);
}

TEST_F(SqliteKeyValueStoreTest, ADeletedKeyStaysDeletedAfterReopening) {
    {
        auto store = OpenOrFail();
        ASSERT_EQ(store->SetInt("lives", 5), StoreResult::Written);
        ASSERT_EQ(store->SetInt("stars", 3), StoreResult::Written);
        ASSERT_EQ(store->DeleteKey("lives"), StoreResult::Written);
        // Deleting a key that does not exist counts as success.
        EXPECT_EQ(store->DeleteKey("never-written"), StoreResult::Written);
        EXPECT_FALSE(store->HasKey("lives"));
    }
    auto store = OpenOrFail();
    EXPECT_FALSE(store->HasKey("lives"));
    EXPECT_EQ(store->GetInt("stars"), 3);
}

// Makes a real store file whose table page is then overwritten, so the file is still a
// database by its header but its content is damaged.
std::string DamagedDatabase(const std::filesystem::path& file) {
    {
        auto opened = SqliteKeyValueStore::Open(file);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(opened.store->SetString("key" + std::to_string(i), std::string(200, 'x')),
                      Platform::StoreResult::Written);
        }
    }
    std::string content = ReadFile(file);
    const std::size_t pageSize = 4096;
    // The first 4096 bytes stay as they were, with the header that marks a SQLite file. Fifty
    // values of 200 bytes are some 10,000 bytes, so the file is sure to reach past that page and
    // have content to damage.
    for (std::size_t at = pageSize; at < content.size(); ++at) {
        content[at] = '\x7f';
    }
    return content;
}

TEST_F(SqliteKeyValueStoreTest, AnUnusableFileIsMovedAsideReportedAndReplacedByAnEmptyStore) {
    struct Case {
        const char* description;
        std::string content;
    };
    const std::vector<Case> cases{
        {"a text file", "plain notes of the player, not a database\n" + std::string(200, '.')},
        {"a damaged database", DamagedDatabase(directory / "source.db")},
    };
    for (const Case& unusable : cases) {
        SCOPED_TRACE(unusable.description);
        // The log belongs to the fixture and would otherwise still hold the previous case's
        // warning when the entries are counted.
        log.clear();
        WriteFile(file, unusable.content);

        auto opened = Open();
        ASSERT_TRUE(opened) << opened.error;
        ASSERT_TRUE(opened.movedAside);
        EXPECT_EQ(opened.movedAside->parent_path(), directory.Path());
        EXPECT_EQ(ReadFile(*opened.movedAside), unusable.content);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, StoreLogLevel::Warning);
        EXPECT_NE(log[0].message.find(opened.movedAside->string()), std::string::npos);

        EXPECT_FALSE(opened.store->HasKey("key1"));
        EXPECT_EQ(opened.store->SetInt("fresh", 1), StoreResult::Written);
        opened.store.reset();
        // OpenOrFail also checks that nothing is moved aside this time, so the replacement is a
        // proper store. The temporary store closes at the end of this statement, before the next
        // case overwrites the file.
        EXPECT_EQ(OpenOrFail()->GetInt("fresh"), 1);
    }
    // Each unusable file kept its own place beside the store.
    int movedAside = 0;
    // SQLite's companion files, ending in -wal and -shm, are not counted, and source.db does not
    // match the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        movedAside += entry.path().filename().string().starts_with("player.db.unusable-") &&
                      !entry.path().string().ends_with("-wal") &&
                      !entry.path().string().ends_with("-shm");
    }
    EXPECT_EQ(movedAside, 2);
}

TEST_F(SqliteKeyValueStoreTest, AFileThatCannotBeReachedIsReportedAndLeftAlone) {
    // A directory in the file's place makes the open fail without there being an unusable database
    // to move aside.
    std::filesystem::create_directory(file);
    auto opened = Open();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.movedAside);
    EXPECT_NE(opened.error.find(file.string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SqliteKeyValueStoreTest, AFailedWriteChangesNothingIsLoggedAndFailsTheNextSave) {
    auto opened = Open(std::chrono::milliseconds(0));
    ASSERT_TRUE(opened) << opened.error;
    SqliteKeyValueStore& store = *opened.store;
    ASSERT_EQ(store.SetInt("coins", 10), StoreResult::Written);

    // Another connection holds the write lock, so the store cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(store.SetInt("coins", 20), StoreResult::Failed);
    EXPECT_EQ(store.SetString("coins", "twenty"), StoreResult::Failed);
    EXPECT_EQ(store.DeleteKey("coins"), StoreResult::Failed);
    EXPECT_EQ(store.SetInt("gems", 1), StoreResult::Failed);
    // The lock is released before Save is called, so the failure Save reports comes from the
    // earlier writes and not from a lock still held.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_FALSE(store.HasKey("gems"));
    // One entry for each of the four refused writes.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].level, StoreLogLevel::Error);
    EXPECT_NE(log[0].message.find("\"coins\""), std::string::npos);
    // The first Save reports the earlier failures and clears them, so the second succeeds.
    EXPECT_EQ(store.Save(), StoreResult::Failed);
    EXPECT_EQ(store.Save(), StoreResult::Written);

    EXPECT_EQ(store.SetInt("gems", 2), StoreResult::Written);
    opened.store.reset();
    auto reopened = OpenOrFail();
    EXPECT_EQ(reopened->GetInt("coins"), 10);
    EXPECT_EQ(reopened->GetInt("gems"), 2);
}

TEST_F(SqliteKeyValueStoreTest, AChangeWhoseLastWriteFailsLeavesItsFirstUnmadeOnDiskAndInTheCache) {
    auto opened = Open();
    ASSERT_TRUE(opened) << opened.error;
    SqliteKeyValueStore& store = *opened.store;
    ASSERT_EQ(store.SetInt("num_coins", 500), StoreResult::Written);
    // The database itself refuses the booster's row, after the coins were written in the same
    // transaction.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // RAISE(ABORT) undoes only the refused statement and leaves the transaction open with the
    // coins already written. The store has to roll back by itself for the coins to return to 500.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON entries "
                           "WHEN NEW.key = 'num_boosters_1' BEGIN SELECT RAISE(ABORT, 'refused'); "
                           "END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    StoreTransaction purchase(store);
    purchase.SetInt("num_coins", purchase.GetInt("num_coins") - 150);
    purchase.SetInt("num_boosters_1", 3);
    EXPECT_EQ(purchase.GetInt("num_coins"), 350); // the transaction reads its own writes
    int committedSteps = 0;
    // The callback runs after a failed commit too and is given the result; the counter shows that
    // it ran exactly once.
    purchase.AfterCommit([&](StoreResult result) {
        EXPECT_EQ(result, StoreResult::Failed);
        ++committedSteps;
    });
    EXPECT_EQ(purchase.Commit(), StoreResult::Failed);

    EXPECT_EQ(committedSteps, 1);
    EXPECT_EQ(store.GetInt("num_coins"), 500);
    EXPECT_FALSE(store.HasKey("num_boosters_1"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].message.find("refused"), std::string::npos);
    // The connection is left clean: the next change commits on its own.
    EXPECT_EQ(store.SetInt("num_coins", 400), StoreResult::Written);
    opened.store.reset();
    auto reopened = OpenOrFail();
    EXPECT_EQ(reopened->GetInt("num_coins"), 400);
    EXPECT_FALSE(reopened->HasKey("num_boosters_1"));
}

// The writer is a process of its own, so SIGKILL ends it with no chance to close the database or
// finish a write.
TEST_F(SqliteKeyValueStoreTest, AWriterKilledMidStreamLosesNoAcknowledgedChangeAndHalvesNone) {
    Testing::ToolProcess writer("tessel_store_writer", {file.string()});
    ASSERT_TRUE(writer.Started());

    // Each line is a number whose transaction of two writes had returned Written; lines still in
    // the pipe after the kill were acknowledged too.
    constexpr int WANTED = 400;
    // Starts at -1 so that the first number expected is 0. The kill comes once number 399 is read,
    // and the loop then goes on to drain the pipe, with the flag preventing a second kill.
    int acknowledged = -1;
    bool killed = false;
    while (const std::optional<int> number = writer.NextNumber()) {
        ASSERT_EQ(*number, acknowledged + 1);
        acknowledged = *number;
        if (!killed && acknowledged + 1 >= WANTED) {
            writer.Kill();
            killed = true;
        }
    }
    const int status = writer.Reap();
    ASSERT_TRUE(killed) << "the writer stopped by itself after " << acknowledged + 1 << " numbers";
    // Death by SIGKILL shows that the writer was really cut off and did not exit first.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = OpenOrFail();
    for (int n = 0; n <= acknowledged; ++n) {
        ASSERT_EQ(store->GetInt(StoreWriter::IntegerKey(n), -1), n) << "number " << n;
        ASSERT_EQ(store->GetString(StoreWriter::TextKey(n)), StoreWriter::Text(n))
            << "number " << n;
    }
    // The number the kill interrupted is whole or absent: both of its values or neither, each
    // intact, and nothing after it was begun.
    const int interrupted = acknowledged + 1;
    EXPECT_EQ(store->HasKey(StoreWriter::IntegerKey(interrupted)),
              store->HasKey(StoreWriter::TextKey(interrupted)));
    if (store->HasKey(StoreWriter::IntegerKey(interrupted))) {
        EXPECT_EQ(store->GetInt(StoreWriter::IntegerKey(interrupted), -1), interrupted);
        EXPECT_EQ(store->GetString(StoreWriter::TextKey(interrupted)),
                  StoreWriter::Text(interrupted));
    }
    // The writer goes on to a number only after acknowledging the one before, so at most one can
    // be stored without having been read here.
    EXPECT_FALSE(store->HasKey(StoreWriter::IntegerKey(interrupted + 1)));
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace Tessel::Platform::Sqlite
