// The player's key-value store: integers and strings under text keys, everything the game
// remembers between runs.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tessel::Platform {

// The outcome of a write. A failed write has changed nothing; the store has logged why. A caller
// must look at it: what it shows or keeps in memory follows what was stored.
enum class [[nodiscard]] StoreResult{
    Written, // the value is durable: it survives a crash or a power cut from now on
    Failed,  // the value could not be stored
};

// One write of a transaction.
struct StoreWrite {
    enum class Kind {
        SetInt,
        SetString,
        Delete,
    };
    Kind kind = Kind::SetInt;
    std::string key;
    int integer = 0;  // the value of SetInt
    std::string text; // the value of SetString
    bool operator==(const StoreWrite&) const = default;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Reads return `fallback` when the key is absent or holds the other type.
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Stores `writes` in one transaction, in order: when it returns Written all of them are
    // durable, when it returns Failed none was made. A key holds one value: writing an integer
    // replaces a string under the same key and the other way round.
    virtual StoreResult Apply(std::span<const StoreWrite> writes) = 0;

    // One write, a transaction of its own.
    StoreResult SetInt(std::string_view key, int value);
    StoreResult SetString(std::string_view key, std::string_view value);
    StoreResult DeleteKey(std::string_view key);

    // Every acknowledged write is already durable; Save is kept for callers that mark the end of
    // a group of writes and returns Failed only when an earlier write could not be stored.
    virtual StoreResult Save() = 0;
};

// The writes of one change, gathered to be stored together: reads through the transaction see
// its own writes over the stored values, and Commit stores all of them or none. What may only
// follow the stored change (telling subscribers, starting a countdown) is queued with
// AfterCommit and runs once the outcome is known.
class StoreTransaction {
public:
    explicit StoreTransaction(KeyValueStore& store) : store_(store) {}
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    // Runs after the commit with its outcome, in the order queued. A step may queue more
    // writes only into a transaction of its own.
    void AfterCommit(std::function<void(StoreResult)> step);
    // Moves the steps queued so far out of the transaction, for a change that is stored at once
    // but shown later: the caller runs them with the outcome when it shows the change.
    std::vector<std::function<void(StoreResult)>> TakeAfterCommit();

    // Stores the writes in one transaction (nothing to store counts as Written), then runs the
    // queued steps. The transaction is empty again afterwards.
    StoreResult Commit();

    const std::vector<StoreWrite>& Writes() const { return writes_; }
    KeyValueStore& Store() const { return store_; }

private:
    // The last write of `key` in this transaction, or none.
    const StoreWrite* LastWrite(std::string_view key) const;

    KeyValueStore& store_;
    std::vector<StoreWrite> writes_;
    std::vector<std::function<void(StoreResult)>> afterCommit_;
};

// The single writes and the transaction are the same few lines for every store, so they are
// defined here, with the interfaces, which have no library of their own.

inline StoreResult KeyValueStore::SetInt(std::string_view key, int value) {
    const StoreWrite write{StoreWrite::Kind::SetInt, std::string(key), value, {}};
    return Apply({&write, 1});
}

inline StoreResult KeyValueStore::SetString(std::string_view key, std::string_view value) {
    const StoreWrite write{StoreWrite::Kind::SetString, std::string(key), 0, std::string(value)};
    return Apply({&write, 1});
}

inline StoreResult KeyValueStore::DeleteKey(std::string_view key) {
    const StoreWrite write{StoreWrite::Kind::Delete, std::string(key), 0, {}};
    return Apply({&write, 1});
}

inline const StoreWrite* StoreTransaction::LastWrite(std::string_view key) const {
    for (auto write = writes_.rbegin(); write != writes_.rend(); ++write) {
        if (write->key == key) {
            return &*write;
        }
    }
    return nullptr;
}

inline int StoreTransaction::GetInt(std::string_view key, int fallback) const {
    if (const StoreWrite* write = LastWrite(key)) {
        return write->kind == StoreWrite::Kind::SetInt ? write->integer : fallback;
    }
    return store_.GetInt(key, fallback);
}

inline std::string StoreTransaction::GetString(std::string_view key,
                                               std::string_view fallback) const {
    if (const StoreWrite* write = LastWrite(key)) {
        return write->kind == StoreWrite::Kind::SetString ? write->text : std::string(fallback);
    }
    return store_.GetString(key, fallback);
}

inline bool StoreTransaction::HasKey(std::string_view key) const {
    if (const StoreWrite* write = LastWrite(key)) {
        return write->kind != StoreWrite::Kind::Delete;
    }
    return store_.HasKey(key);
}

inline void StoreTransaction::SetInt(std::string_view key, int value) {
    writes_.push_back({StoreWrite::Kind::SetInt, std::string(key), value, {}});
}

inline void StoreTransaction::SetString(std::string_view key, std::string_view value) {
    writes_.push_back({StoreWrite::Kind::SetString, std::string(key), 0, std::string(value)});
}

inline void StoreTransaction::DeleteKey(std::string_view key) {
    writes_.push_back({StoreWrite::Kind::Delete, std::string(key), 0, {}});
}

inline void StoreTransaction::AfterCommit(std::function<void(StoreResult)> step) {
    afterCommit_.push_back(std::move(step));
}

inline std::vector<std::function<void(StoreResult)>> StoreTransaction::TakeAfterCommit() {
    return std::exchange(afterCommit_, {});
}

inline StoreResult StoreTransaction::Commit() {
    const StoreResult result = writes_.empty() ? StoreResult::Written : store_.Apply(writes_);
    writes_.clear();
    // Taken out first, so that a step may start a new change on this transaction's store.
    const std::vector<std::function<void(StoreResult)>> steps = std::exchange(afterCommit_, {});
    for (const auto& step : steps) {
        step(result);
    }
    return result;
}

} // namespace Tessel::Platform
