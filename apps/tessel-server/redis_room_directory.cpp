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
    if (std::optional<std::string> error =
            directory->TakeHeartbeat(directory->connection_.Run(directory->HeartbeatCommand()))) {
        opened.error = std::move(*error);
        return opened;
    }
    RedisRoomDirectory& started = *directory;
    started.beatThread_ = std::thread([&started] { started.RunHeartbeats(); });
    opened.directory = std::move(directory);
    return opened;
}

RedisRoomDirectory::RedisRoomDirectory(Platform::Redis::RedisUrl url,
                                       RedisDirectorySettings settings, Log log)
    : settings_(std::move(settings)), log_(std::move(log)), connection_(url, REPLY_LIMIT),
      instanceId_(NewInstanceId()), lifetimeMs_(std::to_string(settings_.entryLifetime.count())),
      beatConnection_(std::move(url), REPLY_LIMIT) {}

RedisRoomDirectory::~RedisRoomDirectory() {
    if (beatThread_.joinable()) {
        {
            std::lock_guard lock(beatMutex_);
            isStopping_ = true;
        }
        beatWake_.notify_one();
        beatThread_.join();
    }
    if (!isAnswering_) {
        // The entries lapse on their own.
        return;
    }
    std::vector<RedisCommand> farewell{{"DEL", settings_.keyPrefix + "instance:" + instanceId_}};
    for (const auto& [name, listing] : listed_) {
        farewell.push_back(Release(name));
    }
    (void)connection_.RunAll(farewell);
}

RedisCommand RedisRoomDirectory::Claim(const std::string& name) const {
    return {"EVAL",      std::string(LIST_SCRIPT),
            "2",         NameKey(name),
            RandomKey(), instanceId_,
            lifetimeMs_, settings_.keyPrefix + "instance:",
            name,        "claim"};
}

RedisCommand RedisRoomDirectory::Release(const std::string& name) const {
    return {"EVAL", std::string(RELEASE_SCRIPT), "2", NameKey(name), RandomKey(), instanceId_,
            name};
}

RedisResult RedisRoomDirectory::Call(const RedisCommand& command) {
    if (!isAnswering_) {
        return RedisResult{std::nullopt, "Redis has not answered since a call waited in vain"};
    }
    RedisResult result = connection_.Run(command);
    isAnswering_ = result.reply.has_value();
    Note(result);
    return result;
}

NameClaim RedisRoomDirectory::ClaimName(const std::string& name) {
    const RedisResult result = Call(Claim(name));
    if (IsError(result)) {
        return NameClaim::Unreachable;
    }
    return result.reply->integer == 1 ? NameClaim::Claimed : NameClaim::Taken;
}

void RedisRoomDirectory::List(const std::string& name, RoomListing listing) {
    if (listing == RoomListing::None) {
        listed_.erase(name);
        // A heartbeat that is out may renew the name after this release; it is released again
        // once that heartbeat is back.
        if (IsError(Call(Release(name))) || isBeating_) {
            leftovers_.insert(name);
        }
        return;
    }
    RedisCommand command = Claim(name);
    command.back() = listing == RoomListing::OpenForRandom ? "open" : "held";
    const RedisResult result = Call(command);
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
    const RedisResult result = Call({"EVAL", std::string(LOCATE_SCRIPT), "1", NameKey(name),
                                     instanceId_, settings_.keyPrefix + "instance:"});
    if (IsError(result) || result.reply->kind != RedisReply::Kind::Text) {
        return std::nullopt;
    }
    return result.reply->text;
}

std::optional<std::string> RedisRoomDirectory::LocateRandomRoom() {
    const RedisResult result =
        Call({"EVAL", std::string(RANDOM_SCRIPT), "1", RandomKey(), instanceId_,
              settings_.keyPrefix + "room:", settings_.keyPrefix + "instance:"});
    if (IsError(result) || result.reply->kind != RedisReply::Kind::Text) {
        return std::nullopt;
    }
    return result.reply->text;
}

void RedisRoomDirectory::Tick(std::int64_t nowMs) {
    std::optional<RedisResult> answer;
    {
        std::lock_guard lock(beatMutex_);
        answer.swap(beatAnswer_);
    }
    if (answer) {
        isBeating_ = false;
        (void)TakeHeartbeat(*answer);
    }
    if (isBeating_ || nowMs < nextBeatMs_) {
        return;
    }
    nextBeatMs_ = nowMs + settings_.entryLifetime.count() / 3;
    isBeating_ = true;
    {
        std::lock_guard lock(beatMutex_);
        beatToSend_ = HeartbeatCommand();
    }
    beatWake_.notify_one();
}

void RedisRoomDirectory::RunHeartbeats() {
    std::unique_lock lock(beatMutex_);
    for (;;) {
        beatWake_.wait(lock, [this] { return isStopping_ || beatToSend_.has_value(); });
        if (isStopping_) {
            return;
        }
        const RedisCommand command = std::move(*beatToSend_);
        beatToSend_.reset();
        lock.unlock();
        RedisResult result = beatConnection_.Run(command);
        lock.lock();
        beatAnswer_ = std::move(result);
    }
}

RedisCommand RedisRoomDirectory::HeartbeatCommand() const {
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
    return command;
}

std::optional<std::string> RedisRoomDirectory::TakeHeartbeat(const RedisResult& result) {
    Note(result);
    if (IsError(result)) {
        return WhyFailed(result);
    }
    for (const RedisReply& lost : result.reply->elements) {
        listed_.erase(lost.text);
    }
    isAnswering_ = true;
    ReleaseLeftovers();
    return std::nullopt;
}

void RedisRoomDirectory::ReleaseLeftovers() {
    std::erase_if(leftovers_, [this](const std::string& name) { return listed_.contains(name); });
    if (leftovers_.empty()) {
        return;
    }
    std::vector<RedisCommand> releases;
    for (const std::string& name : leftovers_) {
        releases.push_back(Release(name));
    }
    const std::vector<RedisResult> results = connection_.RunAll(releases);
    if (std::none_of(results.begin(), results.end(), IsError)) {
        leftovers_.clear();
    }
    isAnswering_ = !results.empty() && results.front().reply.has_value();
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
