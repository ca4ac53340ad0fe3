/*
 * Sends commands to a Redis server and copies its replies into plain values, holding one mutex
 * from the first byte sent to the last reply read so that threads cannot take each other's
 * replies. Each call first makes sure of a connection, which includes logging in and choosing the
 * database, then queues its commands and reads one reply for each, in order. A failed read drops
 * the connection, and a later call makes a new one. The private methods expect the mutex to be
 * held already and do not lock it.
 */
#include "backends/redis/redis_connection.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

namespace Tessel::Platform::Redis {
namespace {

// Counted from the start of the last attempt, not from when it failed.
constexpr std::chrono::seconds RECONNECT_PAUSE{1};

// Splits the duration because the microseconds must stay below a million: 2500 ms becomes 2 s and
// 500000 us.
timeval TimeValue(std::chrono::milliseconds duration) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(duration.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((duration.count() % 1000) * 1000);
    return value;
}

// Copies everything, nested arrays included, so the raw reply can be freed straight afterwards.
// Texts are copied by length and may hold NUL bytes.
RedisReply Converted(const redisReply& raw) {
    RedisReply reply;
    switch (raw.type) {
    case REDIS_REPLY_INTEGER:
        reply.kind = RedisReply::Kind::Integer;
        reply.integer = raw.integer;
        break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        reply.kind = RedisReply::Kind::Text;
        reply.text.assign(raw.str, raw.len);
        break;
    case REDIS_REPLY_ERROR:
        reply.kind = RedisReply::Kind::Error;
        reply.text.assign(raw.str, raw.len);
        break;
    case REDIS_REPLY_ARRAY:
        reply.kind = RedisReply::Kind::Array;
        for (std::size_t i = 0; i < raw.elements; ++i) {
            reply.elements.push_back(Converted(*raw.element[i]));
        }
        break;
    // Reply types not listed above are reported as Nil too.
    default:
        reply.kind = RedisReply::Kind::Nil;
        break;
    }
    return reply;
}

} // namespace

RedisConnection::RedisConnection(RedisUrl url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), timeout_(timeout) {}

// Takes no lock, so no other thread may still be using the connection.
RedisConnection::~RedisConnection() {
    Drop();
}

std::optional<std::string> RedisConnection::Open() {
    std::lock_guard lock(mutex_);
    // Clearing the time skips the pause, so an explicit Open tries at once even just after a
    // failure.
    lastAttempt_ = {};
    return EnsureOpen();
}

std::optional<std::string> RedisConnection::EnsureOpen() {
    if (context_ != nullptr) {
        return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    // The zero time means no attempt counts yet. If one began at 10.0 s and failed, a command at
    // 10.4 s gets the stored error without touching the network, and one at 11.0 s tries again.
    if (lastAttempt_ != std::chrono::steady_clock::time_point{} &&
        now - lastAttempt_ < RECONNECT_PAUSE) {
        return lastError_;
    }
    lastAttempt_ = now;
    if (std::optional<std::string> error = Connect()) {
        lastError_ = "Redis at " + url_.Shown() + ": " + *error;
        // Connect can fail with a context already made, for example after a refused password. Left
        // in place, it would pass for a working connection at the next call.
        Drop();
        return lastError_;
    }
    return std::nullopt;
}

std::optional<std::string> RedisConnection::Connect() {
    context_ = redisConnectWithTimeout(url_.host.c_str(), url_.port, TimeValue(timeout_));
    if (context_ == nullptr) {
        return "cannot make a connection";
    }
    if (context_->err != 0) {
        return std::string(context_->errstr);
    }
    // The limit given when connecting does not cover waiting for replies, so it is set separately;
    // without it a silent server would hold the mutex indefinitely.
    if (redisSetTimeout(context_, TimeValue(timeout_)) != REDIS_OK) {
        return "cannot set the reply timeout";
    }
    // The password travels as an argument of its own and is never part of a message.
    std::vector<RedisCommand> greeting;
    // AUTH goes first because a server that requires a password refuses SELECT before it. Database
    // 0 is where a new connection starts, so it needs no command.
    if (!url_.password.empty()) {
        greeting.push_back(url_.user.empty() ? RedisCommand{"AUTH", url_.password}
                                             : RedisCommand{"AUTH", url_.user, url_.password});
    }
    if (url_.database != 0) {
        greeting.push_back({"SELECT", std::to_string(url_.database)});
    }
    for (const RedisCommand& command : greeting) {
        Append(command);
    }
    // These replies must be read here, or the first real command would receive the answer to AUTH
    // as its own. After an early return the unread ones vanish with the connection.
    for (std::size_t i = 0; i < greeting.size(); ++i) {
        RedisResult result = TakeReply();
        if (!result) {
            return result.error;
        }
        if (result.reply->kind == RedisReply::Kind::Error) {
            return (greeting[i][0] == "AUTH" ? std::string("authentication refused: ")
                                             : std::string("database refused: ")) +
                   result.reply->text;
        }
    }
    return std::nullopt;
}

RedisResult RedisConnection::Run(const RedisCommand& command) {
    // One command gives exactly one result, so front() is valid even on failure.
    std::vector<RedisResult> results = RunAll({command});
    return std::move(results.front());
}

std::vector<RedisResult> RedisConnection::RunAll(const std::vector<RedisCommand>& commands) {
    std::lock_guard lock(mutex_);
    std::vector<RedisResult> results(commands.size());
    if (std::optional<std::string> error = EnsureOpen()) {
        // Nothing was sent in this case, so none of the commands can have taken effect.
        for (RedisResult& result : results) {
            result.error = *error;
        }
        return results;
    }
    for (const RedisCommand& command : commands) {
        Append(command);
    }
    for (RedisResult& result : results) {
        // Once a reply fails, the context is gone and the remaining results get the same error. If
        // the second of three fails, the first keeps its reply. The server may still have run the
        // commands whose replies were lost, and they are not sent again.
        result = context_ != nullptr ? TakeReply() : RedisResult{std::nullopt, lastError_};
    }
    return results;
}

// Only fills hiredis's output buffer; the bytes leave when the first reply is asked for. The
// lengths are passed along, so an argument may hold spaces or NUL bytes.
void RedisConnection::Append(const RedisCommand& command) {
    std::vector<const char*> arguments;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : command) {
        arguments.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    redisAppendCommandArgv(context_, static_cast<int>(arguments.size()), arguments.data(),
                           lengths.data());
}

RedisResult RedisConnection::TakeReply() {
    void* raw = nullptr;
    // A command the server refuses is not a failure here: it arrives as a reply of kind Error and
    // the connection stays open.
    if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
        // The message is copied before Drop, which frees the context that holds it.
        lastError_ = "Redis at " + url_.Shown() + ": " +
                     (context_->err != 0 ? std::string(context_->errstr) : "no reply");
        Drop();
        return {std::nullopt, lastError_};
    }
    RedisResult result{Converted(*static_cast<redisReply*>(raw)), {}};
    freeReplyObject(raw);
    return result;
}

void RedisConnection::Drop() {
    if (context_ != nullptr) {
        redisFree(context_);
        // The null pointer is what tells EnsureOpen to connect again, and it makes a second Drop
        // harmless.
        context_ = nullptr;
    }
}

} // namespace Tessel::Platform::Redis
