// The room directory of a service of several instances that share one Redis server. Under the
// key prefix it keeps, each with the same lifetime and renewed by a heartbeat:
//   instance:ID -> the instance's public address       (while the instance lives)
//   room:NAME   -> the ID of the instance that holds the name
// and the list `random` of the names of listed rooms open for random joiners, oldest first,
// whose entries count only while their name is held by a live instance. A name is taken over
// from an instance that is gone at once, without waiting for its entry to lapse. Every command is
// sent with its values as separate arguments. Matchmaking and a room's change of listing wait for
// Redis's answer on the service's thread (half a second at most), so that the service decides a
// request at once; never a move. The heartbeat runs on a thread of its own. Once a call gets no
// answer, the next ones fail at once until a heartbeat is answered again, so that a Redis server
// that hangs costs the service one wait, not one a request.
#pragma once

#include "backends/redis/redis_connection.h"
#include "room_directory.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessel::Server {

struct RedisDirectorySettings {
    std::string publicUrl; // where players reach this instance's room service: ws://.../rooms
    // How long the instance and its entries outlive its last heartbeat; the heartbeat comes three
    // times as often.
    std::chrono::milliseconds entryLifetime{10'000};
    std::string keyPrefix = "tessel:";
};

class RedisRoomDirectory final : public RoomDirectory {
public:
    using Log = std::function<void(std::string_view line)>;

    struct Opened;
    // Connects and registers the instance; why not when the server cannot be reached.
    static Opened Open(Platform::Redis::RedisUrl url, RedisDirectorySettings settings, Log log);
    // Takes the instance and its entries out of the directory.
    ~RedisRoomDirectory() override;
    RedisRoomDirectory(const RedisRoomDirectory&) = delete;
    RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

    const std::string& InstanceId() const { return instanceId_; }

    NameClaim ClaimName(const std::string& name) override;
    void List(const std::string& name, Platform::Rooms::RoomListing listing) override;
    std::optional<std::string> Locate(const std::string& name) override;
    std::optional<std::string> LocateRandomRoom() override;
    void Tick(std::int64_t nowMs) override;

private:
    RedisRoomDirectory(Platform::Redis::RedisUrl url, RedisDirectorySettings settings, Log log);

    std::string NameKey(const std::string& name) const {
        return settings_.keyPrefix + "room:" + name;
    }
    std::string RandomKey() const { return settings_.keyPrefix + "random"; }
    Platform::Redis::RedisCommand Claim(const std::string& name) const;
    Platform::Redis::RedisCommand Release(const std::string& name) const;
    // Sends a command on the service's thread, or fails at once while Redis is not answering.
    Platform::Redis::RedisResult Call(const Platform::Redis::RedisCommand& command);
    // Registers the instance and renews every name it holds.
    Platform::Redis::RedisCommand HeartbeatCommand() const;
    // Takes a heartbeat's answer: the names a live instance holds instead are no longer this
    // one's. Why it failed, if it did.
    std::optional<std::string> TakeHeartbeat(const Platform::Redis::RedisResult& result);
    // Gives up in Redis the names given up here that it may still hold for this instance.
    void ReleaseLeftovers();
    void RunHeartbeats();
    // Says so once when the directory stops answering, and once when it answers again.
    void Note(const Platform::Redis::RedisResult& result);

    RedisDirectorySettings settings_;
    Log log_;
    Platform::Redis::RedisConnection connection_; // the service's thread's
    std::string instanceId_;
    std::string lifetimeMs_; // as the commands give it
    std::unordered_map<std::string, Platform::Rooms::RoomListing> listed_; // names held here
    // Names given up while Redis did not answer, or while a heartbeat that renews them was out.
    std::unordered_set<std::string> leftovers_;
    std::int64_t nextBeatMs_ = 0;
    bool isFailing_ = false;
    bool isAnswering_ = true; // false from a call without an answer to an answered heartbeat
    bool isBeating_ = false;  // a heartbeat is out

    // The heartbeat's thread takes one command at a time, on a connection of its own, and
    // leaves the answer for the service's thread.
    Platform::Redis::RedisConnection beatConnection_;
    std::mutex beatMutex_;
    std::condition_variable beatWake_;
    std::optional<Platform::Redis::RedisCommand> beatToSend_;
    std::optional<Platform::Redis::RedisResult> beatAnswer_;
    bool isStopping_ = false;
    std::thread beatThread_;
};

struct RedisRoomDirectory::Opened {
    std::unique_ptr<RedisRoomDirectory> directory; // null when it could not
    std::string error;
};

} // namespace Tessel::Server
