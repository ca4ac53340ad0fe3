#include "redis_room_directory.h"

#include "backends/accounts/account_clock.h"
#include "backends/accounts/account_secrets.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tessel::Server {

using Platform::Redis::RedisCommand;
using Platform::Redis::RedisReply;
using Platform::Redis::RedisResult;
using Platform::Rooms::RoomListing;

namespace {

constexpr std::chrono::milliseconds REPLY_LIMIT{500};
constexpr std::size_t INSTANCE_ID_BYTES = 12;

// Each script runs as one step on the server, so no other instance sees half of it. Names of
// keys are made of the prefix and the values in the script, as every instance makes them.

// Claims or renews a name for an instance, taking it from an instance that is gone, and sets
// its place in the random list. KEYS: name key, random list. ARGV: instance ID, lifetime (ms),
// instance key prefix, name, what to do with the list ("claim": nothing, "held": leave it,
// "open": go to its end). 1 when the name is the instance's, 0 when a live instance holds it.
constexpr std::string_view LIST_SCRIPT = R"(
local owner = redis.call('GET', KEYS[1])
if owner and owner ~= ARGV[1] and redis.call('EXISTS', ARGV[3] .. owner) == 1 then
  return 0
end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
if ARGV[5] ~= 'claim' then
  redis.call('LREM', KEYS[2], 0, ARGV[4])
  if ARGV[5] == 'open' then
    redis.call('RPUSH', KEYS[2], ARGV[4])
  end
end
return 1
)";

// Gives a name up if the instance holds it. KEYS: name key, random list. ARGV: instance ID, name.
constexpr std::string_view RELEASE_SCRIPT = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then
  redis.call('DEL', KEYS[1])
  redis.call('LREM', KEYS[2], 0, ARGV[2])
end
return 0
)";

// The address of the live instance, other than the asking one, that holds a name. KEYS: name
// key. ARGV: asking instance ID, instance key prefix.
constexpr std::string_view LOCATE_SCRIPT = R"(
local owner = redis.call('GET', KEYS[1])
if not owner or owner == ARGV[1] then
  return false
end
return redis.call('GET', ARGV[2] .. owner)
)";

// The address of the live instance, other than the asking one, of the oldest room open for
// random joiners; names no instance holds any more leave the list. KEYS: random list. ARGV:
// asking instance ID, name key prefix, instance key prefix.
constexpr std::string_view RANDOM_SCRIPT = R"(
local names = redis.call('LRANGE', KEYS[1], 0, 31)
for _, name in ipairs(names) do
  local owner = redis.call('GET', ARGV[2] .. name)
  if not owner then
    redis.call('LREM', KEYS[1], 0, name)
  elseif owner ~= ARGV[1] then
    local url = redis.call('GET', ARGV[3] .. owner)
    if url then
      return url
    end
  end
end
return false
)";

// Renews the instance and each of its names, putting back in the random list an open name that
// is missing from it (after the Redis server lost its data). KEYS: instance key, random list.
// ARGV: instance ID, lifetime (ms), public address, name key prefix, instance key prefix, then
// pairs of a name and "open" or "held". The names a live instance holds instead.
constexpr std::string_view HEARTBEAT_SCRIPT = R"(
redis.call('SET', KEYS[1], ARGV[3], 'PX', ARGV[2])
local lost = {}
for i = 6, #ARGV, 2 do
  local name = ARGV[i]
  local key = ARGV[4] .. name
  local owner = redis.call('GET', key)
  if owner and owner ~= ARGV[1] and redis.call('EXISTS', ARGV[5] .. owner) == 1 then
    table.insert(lost, name)
  else
    redis.call('SET', key, ARGV[1], 'PX', ARGV[2])
    if ARGV[i + 1] == 'open' and not redis.call('LPOS', KEYS[2], name) then
      redis.call('RPUSH', KEYS[2], name)
    end
  end
end
return lost
)";

std::string NewInstanceId() {
    Platform::Accounts::SodiumAccountRandom random;
    std::vector<unsigned char> raw(INSTANCE_ID_BYTES);
    random.Fill(raw);
    return Platform::Accounts::HexText(raw);
}

bool IsError(const RedisResult& result) {
    return !result || result.reply->kind == RedisReply::Kind::Error;
}

std::string WhyFailed(const RedisResult& result) {
    return result ? "Redis refused: " + result.reply->text : result.error;
}

} // namespace

RedisRoomDirectory::Opened RedisRoomDirectory::Open(Platform::Redis::RedisUrl url,
                                                    RedisDirectorySettings settings, Log log) {
    Opened opened;
    std::unique_ptr<RedisRoomDirectory> directory(
        new RedisRoomDirectory(std::move(url), std::move(settings), std::move(log)));
    if (std::optional<std::string> error = directory->connection_.Open()) {
        opened.error = std::move(*error);
        return opened;
    }
    if (std::optional<std::string> error = directory->Heartbeat()) {
        opened.error = std::move(*error);
        return opened;
    }
    opened.directory = std::move(directory);
    return opened;
}

RedisRoomDirectory::RedisRoomDirectory(Platform::Redis::RedisUrl url,
                                       RedisDirectorySettings settings, Log log)
    : settings_(std::move(settings)), log_(std::move(log)),
      connection_(std::move(url), REPLY_LIMIT), instanceId_(NewInstanceId()),
      lifetimeMs_(std::to_string(settings_.entryLifetime.count())) {}

RedisRoomDirectory::~RedisRoomDirectory() {
    std::vector<RedisCommand> farewell{{"DEL", settings_.keyPrefix + "instance:" + instanceId_}};
    for (const auto& [name, listing] : listed_) {
        farewell.push_back({"EVAL", std::string(RELEASE_SCRIPT), "2", NameKey(name), RandomKey(),
                            instanceId_, name});
    }
    for (const RedisResult& result : connection_.RunAll(farewell)) {
        if (IsError(result)) {
            // The entries lapse on their own.
            return;
        }
    }
}

RedisCommand RedisRoomDirectory::Claim(const std::string& name) const {
    return {"EVAL",      std::string(LIST_SCRIPT),
            "2",         NameKey(name),
            RandomKey(), instanceId_,
            lifetimeMs_, settings_.keyPrefix + "instance:",
            name,        "claim"};
}

NameClaim RedisRoomDirectory::ClaimName(const std::string& name) {
    const RedisResult result = connection_.Run(Claim(name));
    Note(result);
    if (IsError(result)) {
        return NameClaim::Unreachable;
    }
    return result.reply->integer == 1 ? NameClaim::Claimed : NameClaim::Taken;
}

void RedisRoomDirectory::List(const std::string& name, RoomListing listing) {
    if (listing == RoomListing::None) {
        listed_.erase(name);
        Note(connection_.Run({"EVAL", std::string(RELEASE_SCRIPT), "2", NameKey(name), RandomKey(),
                              instanceId_, name}));
        return;
    }
    RedisCommand command = Claim(name);
    command.back() = listing == RoomListing::OpenForRandom ? "open" : "held";
    const RedisResult result = connection_.Run(command);
    Note(result);
    if (IsError(result)) {
        // The heartbeat lists it once the directory answers again.
        listed_[name] = listing;
    } else if (result.reply->integer == 1) {
        listed_[name] = listing;
    } else {
        listed_.erase(name);
        if (log_) {
            log_("rooms: directory: another instance holds the name of a room here; it is "
                 "joined only on this instance");
        }
    }
}

std::optional<std::string> RedisRoomDirectory::Locate(const std::string& name) {
    const RedisResult result =
        connection_.Run({"EVAL", std::string(LOCATE_SCRIPT), "1", NameKey(name), instanceId_,
                         settings_.keyPrefix + "instance:"});
    Note(result);
    if (IsError(result) || result.reply->kind != RedisReply::Kind::Text) {
        return std::nullopt;
    }
    return result.reply->text;
}

std::optional<std::string> RedisRoomDirectory::LocateRandomRoom() {
    const RedisResult result =
        connection_.Run({"EVAL", std::string(RANDOM_SCRIPT), "1", RandomKey(), instanceId_,
                         settings_.keyPrefix + "room:", settings_.keyPrefix + "instance:"});
    Note(result);
    if (IsError(result) || result.reply->kind != RedisReply::Kind::Text) {
        return std::nullopt;
    }
    return result.reply->text;
}

void RedisRoomDirectory::Tick(std::int64_t nowMs) {
    if (nowMs < nextBeatMs_) {
        return;
    }
    nextBeatMs_ = nowMs + settings_.entryLifetime.count() / 3;
    (void)Heartbeat();
}

std::optional<std::string> RedisRoomDirectory::Heartbeat() {
    RedisCommand command{"EVAL",
                         std::string(HEARTBEAT_SCRIPT),
                         "2",
                         settings_.keyPrefix + "instance:" + instanceId_,
                         RandomKey(),
                         instanceId_,
                         lifetimeMs_,
                         settings_.publicUrl,
                         settings_.keyPrefix + "room:",
                         settings_.keyPrefix + "instance:"};
    for (const auto& [name, listing] : listed_) {
        command.push_back(name);
        command.push_back(listing == RoomListing::OpenForRandom ? "open" : "held");
    }
    const RedisResult result = connection_.Run(command);
    Note(result);
    if (IsError(result)) {
        return WhyFailed(result);
    }
    for (const RedisReply& lost : result.reply->elements) {
        listed_.erase(lost.text);
    }
    return std::nullopt;
}

void RedisRoomDirectory::Note(const RedisResult& result) {
    const bool failing = IsError(result);
    if (failing == isFailing_) {
        return;
    }
    isFailing_ = failing;
    if (log_) {
        log_(failing ? "rooms: directory: " + WhyFailed(result) +
                           "; no room is made until it answers again"
                     : std::string("rooms: directory: Redis answers again"));
    }
}

} // namespace Tessel::Server
