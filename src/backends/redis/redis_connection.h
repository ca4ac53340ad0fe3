// One connection to a Redis server over hiredis. Every command is a list of separate arguments,
// sent as such, so no value can change what a command does; there is no way to send a command
// written as one text. A connection that breaks is made again at the next command, at most once a
// second, so that a server that is down costs a caller little time. Calls from several threads
// take turns.
#pragma once

#include "backends/redis/redis_url.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace Tessel::Platform::Redis {

// One reply of the server.
struct RedisReply {
    enum class Kind {
        Nil,     // no value
        Integer, // `integer`
        Text,    // a string or a status such as OK, in `text`
        Array,   // `elements`
        Error,   // the server refused the command; `text` says why
    };
    Kind kind = Kind::Nil;
    std::int64_t integer = 0;
    std::string text;
    std::vector<RedisReply> elements;

    bool IsNil() const { return kind == Kind::Nil; }
};

// A reply, or why none came: the server could not be reached or stopped answering.
struct [[nodiscard]] RedisResult {
    std::optional<RedisReply> reply;
    std::string error;

    explicit operator bool() const { return reply.has_value(); }
};

using RedisCommand = std::vector<std::string>;

class RedisConnection {
public:
    // Remembers where the server is; connects at the first command. `timeout` bounds the
    // connection and every reply.
    RedisConnection(RedisUrl url, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Connects now; why not when it cannot.
    [[nodiscard]] std::optional<std::string> Open();
    RedisResult Run(const RedisCommand& command);
    // The commands sent together and their replies in order, in one round trip; each fails
    // alike when the connection does.
    std::vector<RedisResult> RunAll(const std::vector<RedisCommand>& commands);

    const RedisUrl& Url() const { return url_; }

private:
    std::optional<std::string> EnsureOpen();
    std::optional<std::string> Connect();
    void Append(const RedisCommand& command);
    RedisResult TakeReply();
    void Drop();

    RedisUrl url_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    redisContext* context_ = nullptr;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::string lastError_;
};

} // namespace Tessel::Platform::Redis
