/*
 * Reads the options of a replay or a network duel in one pass, then checks what is required and
 * fills in defaults once the whole line is known, so the order of the options does not matter. The
 * service given by the caller decides which options exist: the places belong to the network, and
 * --duel to the in-process service. On an error `options` may already be partly filled, so it is
 * of use only when nothing is returned.
 */
#include "replay_options.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace Tessel::Lab {

namespace {

// The value of the option at `i`, which moves on past it; nothing when it is missing.
std::optional<std::string_view> OptionValue(std::span<const std::string_view> arguments,
                                            std::size_t& i) {
    if (i + 1 >= arguments.size()) {
        return std::nullopt;
    }
    // Moving `i` here makes the caller's loop skip the value, so it is never taken for an option
    // or a level.
    return arguments[++i];
}

std::optional<int> ReadSeed(std::string_view value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // Text after the number, a number too large for an int and a negative one all give nothing.
    if (error != std::errc() || end != value.data() + value.size() || parsed < 0) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

std::optional<std::string> ReadReplayOptions(std::span<const std::string_view> arguments,
                                             RoomService service, ReplayOptions& options) {
    const bool overNetwork = service == RoomService::Network;
    options.service = service;
    options.duel = overNetwork;
    std::optional<std::string_view> level;
    std::optional<int> seed;
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // An option given twice would leave one of its values unused without a word.
        if (argument.starts_with("--")) {
            if (std::find(given.begin(), given.end(), argument) != given.end()) {
                return std::string(argument) + " is given twice";
            }
            given.push_back(argument);
        }
        const bool place =
            argument == "--server" || argument == "--server-b" || argument == "--room";
        if (overNetwork && place) {
            const std::optional<std::string_view> value = OptionValue(arguments, i);
            std::string& chosen = argument == "--server"     ? options.places.serviceA
                                  : argument == "--server-b" ? options.places.serviceB
                                                             : options.places.roomName;
            // A missing value becomes an empty one, so the single test below refuses both.
            chosen = value.value_or(std::string_view());
            if (chosen.empty()) {
                return std::string(argument) + " needs a value";
            }
        } else if (argument == "--seed" || argument == "--format" || argument == "--moves") {
            const std::optional<std::string_view> value = OptionValue(arguments, i);
            if (!value) {
                return std::string(argument) + " needs a value";
            }
            if (argument == "--seed") {
                // Kept as an optional because 0 is a valid seed and cannot stand for "not given".
                seed = ReadSeed(*value);
                if (!seed) {
                    return "--seed takes a whole number from 0 to 2147483647";
                }
            } else if (argument == "--moves") {
                options.moves = *value;
            } else if (*value == "text" || *value == "json") {
                options.format = *value == "text" ? SnapshotFormat::Text : SnapshotFormat::Json;
            } else {
                return "--format is text or json";
            }
        } else if (argument == "--duel" && !overNetwork) {
            // A network game is a duel already, so there --duel falls through to the unexpected
            // arguments.
            options.duel = true;
        } else if (!argument.starts_with("--") && !level) {
            // Only the first bare argument is the level; a second one is refused below.
            level = argument;
        } else {
            return "unexpected argument " + std::string(argument);
        }
    }
    const std::string command = overNetwork ? "duel" : "replay";
    if (overNetwork && options.places.serviceA.empty()) {
        return "duel needs --server URL";
    }
    // Without --server-b both clients use the first service.
    if (options.places.serviceB.empty()) {
        options.places.serviceB = options.places.serviceA;
    }
    if (!level) {
        return command + " needs a LEVEL";
    }
    if (!seed) {
        return command + " needs --seed N";
    }
    // `level` and `moves` are views into the caller's arguments, which must outlive `options`.
    options.level = *level;
    options.seed = *seed;
    return std::nullopt;
}

} // namespace Tessel::Lab
