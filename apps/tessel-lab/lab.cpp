#include "lab.h"

#include "board_rig.h"
#include "core/resource_error.h"
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "snapshot.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

constexpr std::string_view USAGE =
    "usage: tessel-lab [--assets DIR] validate LEVEL...\n"
    "       tessel-lab [--assets DIR] replay LEVEL --seed N [--format text|json]\n"
    "LEVEL is a level file, or a number for the level of that number; the format is text\n"
    "unless json is asked for\n";

int Usage(std::ostream& err, std::string_view problem) {
    err << "tessel-lab: " << problem << "\n" << USAGE;
    return 2;
}

bool IsLevelNumber(std::string_view argument) {
    return !argument.empty() && std::all_of(argument.begin(), argument.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
}

// A level by number from the resources, or from a file by path.
Level LoadLevel(std::string_view argument, const Core::Resources& resources) {
    const Core::JsonSerializer& serializer = StringSerializerUtils::SharedSerializer();
    if (IsLevelNumber(argument)) {
        std::string_view digits = argument;
        while (digits.size() > 1 && digits.front() == '0') {
            digits.remove_prefix(1);
        }
        return FileUtils::LoadJsonFile<Level>(serializer, resources,
                                              "Levels/" + std::string(digits));
    }
    return serializer.Read<Level>(Core::ReadTextFile(std::filesystem::path(argument)), argument);
}

int Validate(std::span<const std::string_view> levels, const Core::Resources& resources,
             std::ostream& out, std::ostream& err) {
    if (levels.empty()) {
        return Usage(err, "validate needs at least one LEVEL");
    }
    int failed = 0;
    for (std::string_view argument : levels) {
        try {
            LoadLevel(argument, resources);
            out << argument << ": ok\n";
        } catch (const Core::ResourceError& error) {
            ++failed;
            for (const std::string& problem : error.problems) {
                err << problem << "\n";
            }
        }
    }
    return failed == 0 ? 0 : 1;
}

enum class Format {
    Text, // the grid for people
    Json, // one snapshot a line
};

int Replay(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::ostream& out, std::ostream& err) {
    std::optional<std::string_view> levelArgument;
    std::optional<int> seed;
    Format format = Format::Text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--seed" || argument == "--format") {
            if (i + 1 >= arguments.size()) {
                return Usage(err, std::string(argument) + " needs a value");
            }
            const std::string_view value = arguments[++i];
            if (argument == "--seed") {
                int parsed = 0;
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), parsed);
                if (error != std::errc() || end != value.data() + value.size() || parsed < 0) {
                    return Usage(err, "--seed takes a whole number from 0 to 2147483647");
                }
                seed = parsed;
            } else if (value == "text") {
                format = Format::Text;
            } else if (value == "json") {
                format = Format::Json;
            } else {
                return Usage(err, "--format is text or json");
            }
        } else if (!argument.starts_with("--") && !levelArgument) {
            levelArgument = argument;
        } else {
            return Usage(err, "unexpected argument " + std::string(argument));
        }
    }
    if (!levelArgument) {
        return Usage(err, "replay needs a LEVEL");
    }
    if (!seed) {
        return Usage(err, "replay needs --seed N");
    }

    try {
        BoardRig rig(environment.assetsRoot);
        const Level level = LoadLevel(*levelArgument, rig.GetResources());
        rig.SetLevel(level, *seed);
        const SnapshotHeader header{0, "setup", "ok"};
        if (format == Format::Json) {
            out << Snapshot(rig.Board(), header).dump() << "\n";
        } else {
            out << "level " << *levelArgument << "  seed " << *seed << "\n"
                << TextBoard(rig.Board(), header, environment.colorTerminal);
        }
    } catch (const Core::ResourceError& error) {
        for (const std::string& problem : error.problems) {
            err << problem << "\n";
        }
        return 1;
    }
    return 0;
}

} // namespace

int RunLab(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::ostream& out, std::ostream& err) {
    LabEnvironment chosen = environment;
    while (!arguments.empty() && arguments.front() == "--assets") {
        if (arguments.size() < 2) {
            return Usage(err, "--assets needs a folder");
        }
        chosen.assetsRoot = std::filesystem::path(arguments[1]);
        arguments = arguments.subspan(2);
    }
    if (arguments.empty()) {
        return Usage(err, "no command given");
    }
    const std::string_view command = arguments.front();
    const auto rest = arguments.subspan(1);
    if (command == "validate") {
        return Validate(rest, Core::Resources(chosen.assetsRoot), out, err);
    }
    if (command == "replay") {
        return Replay(rest, chosen, out, err);
    }
    return Usage(err, "unknown command " + std::string(command));
}

} // namespace Tessel::Lab
