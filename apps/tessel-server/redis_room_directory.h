// The room directory of a service of several instances that share one Redis server. Under the
// key prefix it keeps, each with the same lifetime and renewed by a heartbeat:
//   instance:ID -> the instance's public address       (while the instance lives)
//   room:NAME   -> the ID of the instance that holds the name
// and the list `random` of the names of listed rooms open for random joiners, oldest first,
// whose entries count only while their name is held by a live instance. A name is taken over
// from an instance that is gone at once, without waiting for its entry to lapse. Every command is
// sent with its values as separate arguments. Each call waits for Redis's answer (half a second at
// most), so that the service decides a matchmaking request at once; calls come with matchmaking,
// a room's change of listing and the heartbeat, never with a move.
#pragma once

#include "backends/redis/redis_connection.h"
#include "room_directory.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // Registers the instance and renews every entry it holds.
    std::optional<std::string> Heartbeat();
    // Says so once when the directory stops answering, and once when it answers again.
    void Note(const Platform::Redis::RedisResult& result);

    RedisDirectorySettings settings_;
    Log log_;
    Platform::Redis::RedisConnection connection_;
    std::string instanceId_;
    std::string lifetimeMs_; // as the commands give it
    std::unordered_map<std::string, Platform::Rooms::RoomListing> listed_; // names held here
    std::int64_t nextBeatMs_ = 0;
    bool isFailing_ = false;
};

struct RedisRoomDirectory::Opened {
    std::unique_ptr<RedisRoomDirectory> directory; // null when it could not
    std::string error;
};

} // namespace Tessel::Server
