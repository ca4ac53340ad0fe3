// The address of a Redis server, read from a redis:// URL:
// redis://[[USER]:PASSWORD@]HOST[:PORT][/DB]. The password is kept for the connection only; what is
// shown or logged is the URL without it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Redis {

struct RedisUrl {
    std::string host; // a name or an address; an IPv6 address without brackets
    std::uint16_t port = 6379;
    std::string user;     // empty: the default user
    std::string password; // empty: no authentication
    int database = 0;

    // The URL with the password left out, for logs and messages.
    std::string Shown() const;
};

struct ParsedRedisUrl {
    std::optional<RedisUrl> url;
    std::string error; // why the text is not one; it never quotes a password
};

ParsedRedisUrl ParseRedisUrl(std::string_view text);

} // namespace Tessel::Platform::Redis
