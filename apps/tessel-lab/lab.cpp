/*
 * Reads a command line and runs one of four commands. RunLab takes a leading --assets off, picks
 * the command by its first word and passes on the rest. The replay and duel commands share Replay
 * and differ only in the room service they name, while sim is handed a function that loads levels.
 * Argument problems found here end in Usage, whose result becomes the exit code. LoadLevel and
 * LevelExists tell numbers from paths by the same test, so they agree on what a name means.
 */
#include "lab.h"

#include "core/resource_error.h"
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "replay_options.h"
#include "replay_play.h"
#include "sim.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// Printed whole after the problem, so a change to the options has to be made in this text by hand
// too.
constexpr std::string_view USAGE =
    "usage: tessel-lab [--assets DIR] validate LEVEL...\n"
    "       tessel-lab [--assets DIR] replay LEVEL --seed N [--duel] [--moves FILE]\n"
    "                  [--format text|json]\n"
    "       tessel-lab [--assets DIR] duel --server URL LEVEL --seed N [--moves FILE]\n"
    "                  [--format text|json] [--server-b URL] [--room NAME]\n"
    "       tessel-lab [--assets DIR] sim LEVEL... --runs N --bot random|greedy|lookahead\n"
    "                  [--seed S] [--jobs J] [--format text|json] [--record DIR]\n"
    "                  [--report FILE.html]\n"
    "LEVEL is a level file, or a number for the level of that number; the format is text\n"
    "unless json is asked for. The replay plays the level through its scene, offline, or with\n"
    "--duel as two clients A (the master) and B sharing one board. It reads its commands from\n"
    "FILE, or from standard input, one a line: swap A B (the board's owner drags cell A onto\n"
    "cell B, cells numbered x + y * width), wait S (S seconds of game time), continue and exit\n"
    "(the out-of-moves offer's buttons), and in a duel drop B and rejoin B (B's connection\n"
    "drops and comes back); blank lines and lines starting with # are skipped.\n"
    "duel plays as replay --duel does, with A and B clients of the room service at URL\n"
    "(ws://host:port/rooms), B at --server-b when given; they meet in the random room, or in\n"
    "the room NAME.\n";

// Returns the exit code for bad arguments, so a caller can report and leave in one statement.
int Usage(std::ostream& err, std::string_view problem) {
    err << "tessel-lab: " << problem << "\n" << USAGE;
    return 2;
}

bool IsLevelNumber(std::string_view argument) {
    // The empty check is needed because all_of is true for an empty range. "12" is a number, while
    // "-3" and "12.json" are paths; a file named just "12" has to be given as "./12".
    return !argument.empty() && std::all_of(argument.begin(), argument.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
}

// The resource of the game's level of that number, leading zeros dropped.
std::string LevelResource(std::string_view number) {
    // The size test keeps the last digit, so "007" becomes "7" and "000" becomes "0" instead of an
    // empty name.
    while (number.size() > 1 && number.front() == '0') {
        number.remove_prefix(1);
    }
    return "Levels/" + std::string(number);
}

// A level by number from the resources, or from a file by path.
Level LoadLevel(std::string_view argument, const Core::Resources& resources) {
    const Core::JsonSerializer& serializer = StringSerializerUtils::SharedSerializer();
    if (IsLevelNumber(argument)) {
        return FileUtils::LoadJsonFile<Level>(serializer, resources, LevelResource(argument));
    }
    return serializer.Read<Level>(Core::ReadTextFile(std::filesystem::path(argument)), argument);
}

// Whether LEVEL names a level there is: a level file, or the game's level of that number.
bool LevelExists(std::string_view argument, const Core::Resources& resources) {
    if (IsLevelNumber(argument)) {
        return resources.Exists(LevelResource(argument));
    }
    std::error_code error;
    // The overload with an error code returns false where the other would throw, so a path that
    // cannot be looked up counts as no level.
    return std::filesystem::is_regular_file(std::filesystem::path(argument), error);
}

int Validate(std::span<const std::string_view> levels, const Core::Resources& resources,
             std::ostream& out, std::ostream& err) {
    if (levels.empty()) {
        return Usage(err, "validate needs at least one LEVEL");
    }
    int failed = 0;
    for (std::string_view argument : levels) {
        // The try stands inside the loop, so a level that fails does not keep the later ones from
        // being checked. Loading is the whole check, and the level is dropped at once. Other kinds
        // of exception are not caught here and end the run.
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

int Replay(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::istream& in, std::ostream& out, std::ostream& err, RoomService service) {
    ReplayOptions options;
    if (std::optional<std::string> problem = ReadReplayOptions(arguments, service, options)) {
        return Usage(err, *problem);
    }
    // Declared outside the branch because `commands` may refer to it until the replay ends.
    std::ifstream file;
    if (options.moves) {
        file.open(std::filesystem::path(*options.moves));
        if (!file) {
            return Usage(err, "cannot read the moves file " + std::string(*options.moves));
        }
    }
    std::istream& commands = options.moves ? file : in;
    // The prompt is for a person typing: it is off for JSON output, for a moves file and for piped
    // input.
    const bool prompt =
        options.format == SnapshotFormat::Text && !options.moves && environment.interactiveInput;
    const Core::Resources resources(environment.assetsRoot);
    // Checked before play so that a mistyped name is answered with the usage text. Whether the
    // level's contents load is found out only when the loader below is called.
    if (!LevelExists(options.level, resources)) {
        return Usage(err, "no such level: " + std::string(options.level));
    }
    return PlayReplay(
        options, [&] { return LoadLevel(options.level, resources); }, environment, prompt, commands,
        out, err);
}

} // namespace

int RunLab(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::istream& in, std::ostream& out, std::ostream& err) {
    // A copy, so that --assets overrides the caller's folder for this run only.
    LabEnvironment chosen = environment;
    bool assetsGiven = false;
    // Only options ahead of the command are taken here: "--assets d sim 3" leaves "sim 3", while
    // an --assets after the command is passed on to it. The loop comes round again so that a
    // repeat is caught.
    while (!arguments.empty() && arguments.front() == "--assets") {
        if (arguments.size() < 2) {
            return Usage(err, "--assets needs a folder");
        }
        // The exchange sets the flag and gives its old value, false the first time and true the
        // second.
        if (std::exchange(assetsGiven, true)) {
            return Usage(err, "--assets is given twice");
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
        // The temporary resources live until the return expression is done, so they last through
        // Validate.
        return Validate(rest, Core::Resources(chosen.assetsRoot), out, err);
    }
    if (command == "replay") {
        return Replay(rest, chosen, in, out, err, RoomService::InProcess);
    }
    if (command == "duel") {
        return Replay(rest, chosen, in, out, err, RoomService::Network);
    }
    if (command == "sim") {
        const Core::Resources resources(chosen.assetsRoot);
        return Simulate(
            rest, chosen, [&](std::string_view level) { return LoadLevel(level, resources); }, out,
            err);
    }
    return Usage(err, "unknown command " + std::string(command));
}

} // namespace Tessel::Lab
