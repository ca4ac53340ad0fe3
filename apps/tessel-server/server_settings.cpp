/*
 * Turns the command line and an optional JSON file into typed settings. Flags are collected first
 * as text under their file keys, the file is read into a map of the same shape, and the flag
 * values are laid over it. One pass then converts each text, so a value meets the same range
 * checks from either source. Helpers report failure as a non-empty string, and the first one ends
 * the parse with no settings in the result.
 */
#include "server_settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

namespace Tessel::Server {

namespace {

// One setting, named as in the settings file, with the flag that gives it.
struct Setting {
    // Doubles as the key of the value maps and as the name the conversion step compares against,
    // so a spelling changed here must change there too.
    std::string_view fileKey;
    std::string_view flag;
};

// Both readers look names up here: the flag loop by flag, the file reader by key. A setting
// missing from this table is refused as unknown in either place, even if the conversion step
// handles it.
constexpr Setting SETTINGS[] = {
    {"listen", "--listen"},
    {"port", "--port"},
    {"certificate", "--certificate"},
    {"key", "--key"},
    {"dataDirectory", "--data-dir"},
    {"database", "--database"},
    {"titleId", "--title-id"},
    {"web", "--web"},
    {"roomFrameLimit", "--room-frame-limit"},
    {"roomFramesPerSecond", "--room-frames-per-second"},
    {"roomConnections", "--room-connections"},
    {"rooms", "--rooms"},
    {"roomIdleTimeout", "--room-idle-timeout"},
    {"roomQueueLimit", "--room-queue-limit"},
    {"redis", "--redis"},
    {"publicUrl", "--public-url"},
    {"redisEntryLifetime", "--redis-entry-lifetime"},
    {"creationsPerClient", "--creations-per-client"},
    {"sessionsPerClient", "--sessions-per-client"},
    {"sessionsPerAccount", "--sessions-per-account"},
    {"connections", "--connections"},
    {"passwordWorkers", "--password-workers"},
    {"passwordQueue", "--password-queue"},
};

// The settings that are each a whole number of at least 1.
bool IsCount(std::string_view fileKey) {
    // Matching is partly by prefix, so a new key that begins with "room", "sessions" or "password"
    // becomes a count without being listed: the file then accepts a JSON number for it, and its
    // text is range-checked.
    return fileKey.starts_with("room") || fileKey == "redisEntryLifetime" ||
           fileKey.starts_with("sessions") || fileKey == "creationsPerClient" ||
           fileKey == "connections" || fileKey.starts_with("password");
}

// Reads a whole number from 1 to `most`; the error when the text is not one.
std::string ReadCount(std::string_view fileKey, const std::string& value, unsigned long long most,
                      unsigned long long& into) {
    unsigned long long number = 0;
    // Parsing must consume the whole text, so "10s" fails because the end pointer stops at the
    // "s". Empty text, a sign, a leading space and a number too large for the type fail as well.
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (failure != std::errc() || end != value.data() + value.size() || number < 1 ||
        number > most) {
        return std::string(fileKey) + " \"" + value + "\" is not a whole number from 1 to " +
               std::to_string(most);
    }
    // Written only on success, so the caller's variable keeps its old value when an error is
    // returned.
    into = number;
    return {};
}

// Applies one setting's text; the error when the text does not fit it.
std::string Apply(std::string_view fileKey, const std::string& value, ServerSettings& settings) {
    if (fileKey == "listen") {
        settings.server.listenAddress = value;
    } else if (fileKey == "port") {
        // Read into a type wider than the field so that 70000 is seen and refused before the
        // narrowing to 16 bits. Unlike the counts, 0 is a valid port here.
        unsigned port = 0;
        const auto [end, failure] =
            std::from_chars(value.data(), value.data() + value.size(), port);
        if (failure != std::errc() || end != value.data() + value.size() || port > 65535) {
            return "the port \"" + value + "\" is not a number from 0 to 65535";
        }
        settings.server.port = static_cast<std::uint16_t>(port);
    } else if (fileKey == "certificate") {
        settings.server.certificateFile = value;
    } else if (fileKey == "key") {
        settings.server.keyFile = value;
    } else if (fileKey == "dataDirectory") {
        settings.dataDirectory = value;
    } else if (fileKey == "database") {
        // The URL is not repeated: it may hold the database's password.
        if (!value.starts_with("postgresql://") && !value.starts_with("postgres://")) {
            return "the database must be given as a postgresql:// URL";
        }
        settings.databaseUrl = value;
    } else if (fileKey == "titleId") {
        settings.titleId = value;
    } else if (fileKey == "web") {
        settings.server.webFolder = value;
    } else if (fileKey == "redis") {
        Platform::Redis::ParsedRedisUrl url = Platform::Redis::ParseRedisUrl(value);
        if (!url.url) {
            return "redis: " + url.error;
        }
        settings.redis = std::move(url.url);
    } else if (fileKey == "publicUrl") {
        if (!value.starts_with("ws://") && !value.starts_with("wss://")) {
            return "publicUrl \"" + value + "\" is not a ws:// or wss:// address";
        }
        settings.publicUrl = value;
    } else if (fileKey == "redisEntryLifetime") {
        // This key also satisfies IsCount, so its branch has to stay ahead of the general one;
        // otherwise the limit of 3600 seconds would not apply.
        unsigned long long seconds = 0;
        if (std::string error = ReadCount(fileKey, value, 3600, seconds); !error.empty()) {
            return error;
        }
        settings.redisEntryLifetime = std::chrono::seconds(seconds);
    } else if (IsCount(fileKey)) {
        // The general ceiling still fits a 32-bit int, which the cast for roomFramesPerSecond
        // relies on.
        constexpr unsigned long long MOST = 1'000'000'000;
        unsigned long long number = 0;
        if (std::string error = ReadCount(fileKey, value, MOST, number); !error.empty()) {
            return error;
        }
        RoomServiceSettings& rooms = settings.rooms;
        constexpr unsigned long long MOST_INT = 1'000'000;
        // Counts outside the room service get a tighter ceiling, checked before any cast. For
        // example, 5000000 is accepted for roomQueueLimit but refused for connections, with the
        // smaller limit named in the message.
        if (!fileKey.starts_with("room") && fileKey != "redisEntryLifetime" && number > MOST_INT) {
            return std::string(fileKey) + " \"" + value + "\" is not a whole number from 1 to " +
                   std::to_string(MOST_INT);
        }
        // Each count needs its own branch in this chain. There is no final else, so a key that
        // passes the range check but has no branch would be accepted without changing anything.
        if (fileKey == "creationsPerClient") {
            settings.accounts.mostCreationsPerClient = static_cast<int>(number);
        } else if (fileKey == "sessionsPerClient") {
            settings.accounts.mostSessionsPerClient = static_cast<int>(number);
        } else if (fileKey == "sessionsPerAccount") {
            settings.accounts.mostSessionsPerAccount = static_cast<int>(number);
        } else if (fileKey == "connections") {
            settings.server.mostConnections = number;
        } else if (fileKey == "passwordWorkers") {
            settings.server.passwordWorkers = static_cast<unsigned>(number);
        } else if (fileKey == "passwordQueue") {
            settings.server.passwordQueueLimit = number;
        } else if (fileKey == "roomFrameLimit") {
            rooms.frameLimit = number;
        } else if (fileKey == "roomFramesPerSecond") {
            rooms.framesPerSecond = static_cast<int>(number);
        } else if (fileKey == "roomConnections") {
            rooms.mostConnections = number;
        } else if (fileKey == "rooms") {
            rooms.mostRooms = number;
        } else if (fileKey == "roomIdleTimeout") {
            rooms.idleTimeout = std::chrono::seconds(number);
        } else if (fileKey == "roomQueueLimit") {
            rooms.queueLimit = number;
        }
    }
    // Reached with every accepted value; the empty string is the success result that callers test
    // for.
    return {};
}

// Reads the settings file into `values` by file key; the error when it cannot.
std::string ReadSettingsFile(const std::string& file, std::map<std::string, std::string>& values) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return "cannot read the settings file " + file;
    }
    const std::string text{std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>()};
    // With exceptions turned off, malformed JSON comes back as a discarded value instead of
    // throwing, so the check below covers both bad syntax and a document that is not an object.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return "the settings file " + file + " is not a JSON object";
    }
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // An unknown key is an error and not skipped, so a misspelt setting stops the start
        // instead of silently leaving a default in force.
        const bool known = std::any_of(std::begin(SETTINGS), std::end(SETTINGS),
                                       [&key](const Setting& s) { return s.fileKey == key; });
        if (!known) {
            return file + ": \"" + key + "\" is not a setting";
        }
        // Text is taken as it is for every key, so a port may be written as "8080" or 8080. Its
        // range is checked later, together with the values from flags.
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if ((key == "port" || IsCount(key)) && value.is_number_unsigned()) {
            values[key] = std::to_string(value.get<unsigned long long>());
        } else {
            return file + ": \"" + key + "\" must be " +
                   (key == "port" || IsCount(key) ? "a number" : "a string");
        }
    }
    return {};
}

} // namespace

std::string ServerUsage() {
    // Written by hand, not generated from the table, so a flag added or renamed there has to be
    // edited here as well.
    return "usage: tessel-server [--settings FILE] [--listen ADDRESS] [--port N]\n"
           "                     [--certificate FILE --key FILE] [--data-dir DIR] [--title-id ID]\n"
           "                     [--web DIR] [--database postgresql://USER@HOST:PORT/NAME]\n"
           "                     [--room-frame-limit BYTES] [--room-frames-per-second N]\n"
           "                     [--room-connections N] [--rooms N] [--room-idle-timeout S]\n"
           "                     [--room-queue-limit BYTES] [--creations-per-client N]\n"
           "                     [--sessions-per-client N] [--sessions-per-account N]\n"
           "                     [--connections N] [--password-workers N] [--password-queue N]\n"
           "                     [--redis redis://[[USER]:PASSWORD@]HOST[:PORT][/DB]\n"
           "                      [--public-url ws[s]://HOST:PORT/rooms] [--redis-entry-lifetime "
           "S]]\n"
           "Serves the account API and, on WebSocket at /rooms, the room service; with --web,\n"
           "the built web game in DIR at /. Without a certificate and key it speaks plain HTTP,\n"
           "and then only on a loopback address (the default, 127.0.0.1). With --redis it is one\n"
           "instance of a room service of several that share that Redis server, reached by\n"
           "players at --public-url. The accounts live in SQLite in the data folder, or with\n"
           "--database in a PostgreSQL database that several servers share.\n";
}

ParsedSettings ParseServerSettings(const std::vector<std::string_view>& arguments) {
    ParsedSettings parsed;
    // Kept apart from the file's values because --settings may come after other flags; merging
    // waits until both sets are complete.
    std::map<std::string, std::string> fromFlags;
    std::optional<std::string> settingsFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Help wins over everything to its right, and no settings file is read. An error further
        // left has already returned, and a "--help" that follows a flag needing a value is taken
        // as that value.
        if (argument == "--help" || argument == "-h") {
            parsed.helpAsked = true;
            return parsed;
        }
        const Setting* setting = nullptr;
        for (const Setting& candidate : SETTINGS) {
            if (candidate.flag == argument) {
                setting = &candidate;
            }
        }
        if (!setting && argument != "--settings") {
            parsed.error = "unknown argument \"" + std::string(argument) + "\"";
            return parsed;
        }
        if (i + 1 == arguments.size()) {
            parsed.error = std::string(argument) + " needs a value";
            return parsed;
        }
        // The next argument is taken whatever it looks like, so "--port --web" gives port the text
        // "--web", which then fails as a number. The increment keeps the loop from reading the
        // value as a flag.
        const std::string value(arguments[++i]);
        if (setting) {
            // Assignment makes the last of a repeated flag win: "--port 1 --port 2" leaves 2. The
            // same holds for a repeated --settings, where only the last file is read.
            fromFlags[std::string(setting->fileKey)] = value;
        } else {
            settingsFile = value;
        }
    }
    std::map<std::string, std::string> values;
    if (settingsFile) {
        if (std::string error = ReadSettingsFile(*settingsFile, values); !error.empty()) {
            parsed.error = std::move(error);
            return parsed;
        }
    }
    // Overwriting happens before conversion, so a file value that a flag replaces is never
    // range-checked. With "port": 70000 in the file and --port 8080, the parse succeeds.
    for (auto& [key, value] : fromFlags) {
        values[key] = std::move(value);
    }
    ServerSettings settings;
    // The map is walked in key order, not in the order given, so with several bad values the one
    // whose key sorts first is reported. Keys that are absent leave the defaults of the struct in
    // place.
    for (const auto& [key, value] : values) {
        if (std::string error = Apply(key, value, settings); !error.empty()) {
            parsed.error = std::move(error);
            return parsed;
        }
    }
    // Set only after every value has been applied, so a caller never receives half-filled settings
    // beside an error.
    parsed.settings = std::move(settings);
    return parsed;
}

} // namespace Tessel::Server
