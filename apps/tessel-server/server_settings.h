// What tessel-server is told at start: where it listens, how it secures its connections and
// where it keeps its accounts, from command-line flags laid over an optional settings file.
#pragma once

#include "account_server.h"
#include "backends/redis/redis_url.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Server {

struct ServerSettings {
    AccountServerSettings server;
    // The folder of the server's own account database and identifier key; none: the "server"
    // folder of this machine's data folder for Tessel.
    std::optional<std::filesystem::path> dataDirectory;
    // A postgresql:// URL: the accounts live in that database, shared with every server given
    // the same one (and the same identifier key, kept in the data folder); none: in SQLite in
    // the data folder.
    std::optional<std::string> databaseUrl;
    std::string titleId = "tessel"; // the only title whose requests are answered
    RoomServiceSettings rooms;      // the room service at /rooms
    // The Redis server whose room directory this instance shares with the others; none: this
    // instance is the whole room service.
    std::optional<Platform::Redis::RedisUrl> redis;
    // Where players reach this instance's room service, told to the other instances; empty:
    // ws:// or wss:// with the listen address, the port and /rooms.
    std::string publicUrl;
    std::chrono::seconds redisEntryLifetime{10}; // how long the entries of a dead instance last
    // The caps on new accounts and open sessions; its title id is the one above.
    Platform::Accounts::AccountSettings accounts;
};

struct ParsedSettings {
    std::optional<ServerSettings> settings; // none on an error or when help was asked for
    std::string error;
    bool helpAsked = false;
};

// The usage text of the flags.
std::string ServerUsage();

// Reads the flags. "--settings FILE" names a JSON object whose members ("listen", "port",
// "certificate", "key", "dataDirectory", "database", "titleId", "web", the room service's
// "roomFrameLimit", "roomFramesPerSecond", "roomConnections", "rooms", "roomIdleTimeout",
// "roomQueueLimit", "redis", "publicUrl", "redisEntryLifetime", the accounts'
// "creationsPerClient" (an hour), "sessionsPerClient", "sessionsPerAccount", and the server's
// "connections", "passwordWorkers", "passwordQueue") are read first; flags given beside it win.
// An error never quotes the Redis address or the database's URL, which may carry a password.
ParsedSettings ParseServerSettings(const std::vector<std::string_view>& arguments);

} // namespace Tessel::Server
