#include "backends/redis/redis_url.h"

#include <charconv>

namespace Tessel::Platform::Redis {
namespace {

constexpr std::string_view SCHEME = "redis://";

// The URL's percent escapes decoded, or nothing when one is broken.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int value = 0;
        // Two characters must follow the %. In "a%4" i is 1 and the size is 3, so 3 >= 3 refuses
        // it before from_chars could read past the end.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto [end, problem] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // A partial read is refused too: "%4g" stops after the 4, so end falls one short.
        if (problem != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// Takes the text only when the whole of it is one decimal number that fits Number: "12x" leaves
// end before the text's end, and 70000 is out of range for a 16-bit port.
template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string RedisUrl::Shown() const {
    std::string shown(SCHEME);
    if (!user.empty() || !password.empty()) {
        shown += user + (password.empty() ? "" : ":***") + "@";
    }
    // The host is stored without brackets, so an IPv6 one gets them back; ::1 with port 6379 would
    // otherwise read ::1:6379.
    shown += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    shown += ":" + std::to_string(port);
    if (database != 0) {
        shown += "/" + std::to_string(database);
    }
    return shown;
}

ParsedRedisUrl ParseRedisUrl(std::string_view text) {
    ParsedRedisUrl parsed;
    if (!text.starts_with(SCHEME)) {
        parsed.error = "a Redis address must begin with redis://";
        return parsed;
    }
    std::string_view rest = text.substr(SCHEME.size());
    RedisUrl url;
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        const std::string_view database = rest.substr(slash + 1);
        // A lone trailing slash keeps database 0. The sign needs its own check because -1 reads
        // well as an int.
        if (!database.empty() && (!ReadNumber(database, url.database) || url.database < 0)) {
            parsed.error = "the Redis database after the / must be a number";
            return parsed;
        }
    }
    // Searching from the end lets a password hold a bare @. A bare / has already cut the authority
    // short, so it must be written %2F.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const std::size_t colon = credentials.find(':');
        // Decoding comes after the split, so an escaped colon (%3A) in the user does not end it.
        std::optional<std::string> user = Unescaped(credentials.substr(0, colon));
        std::optional<std::string> password = colon == std::string_view::npos
                                                  ? std::string()
                                                  : Unescaped(credentials.substr(colon + 1));
        if (!user || !password) {
            // The credentials are not quoted: they may hold the password.
            parsed.error = "the Redis address's user or password has a broken % escape";
            return parsed;
        }
        url.user = std::move(*user);
        url.password = std::move(*password);
    }
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            parsed.error = "the Redis address's IPv6 host lacks its ]";
            return parsed;
        }
        // For [::1]:7000 close is 4, so the host is the 3 characters ::1 and the text after it is
        // :7000.
        url.host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            parsed.error = "the Redis address has text after its host";
            return parsed;
        }
        port = after.empty() ? after : after.substr(1);
    } else {
        const std::size_t colon = authority.find(':');
        url.host = authority.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    if (url.host.empty()) {
        parsed.error = "the Redis address names no host";
        return parsed;
    }
    // An empty port, as in "localhost:", keeps 6379.
    if (!port.empty() && (!ReadNumber(port, url.port) || url.port == 0)) {
        parsed.error = "the Redis address's port must be a number from 1 to 65535";
        return parsed;
    }
    parsed.url = std::move(url);
    return parsed;
}

} // namespace Tessel::Platform::Redis
