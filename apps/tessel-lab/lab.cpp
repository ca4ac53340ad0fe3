#include "lab.h"

#include "core/resource_error.h"
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "play_session.h"
#include "replay.h"
#include "sim.h"
#include "snapshot.h"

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

int Usage(std::ostream& err, std::string_view problem) {
    err << "tessel-lab: " << problem << "\n" << USAGE;
    return 2;
}

bool IsLevelNumber(std::string_view argument) {
    return !argument.empty() && std::all_of(argument.begin(), argument.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
}

// The resource of the game's level of that number, leading zeros dropped.
std::string LevelResource(std::string_view number) {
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
    return std::filesystem::is_regular_file(std::filesystem::path(argument), error);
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

// Where a duel is played.
enum class Service {
    InProcess, // replay: an in-process room service
    Network,   // duel: a room service on the network
};

int Replay(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::istream& in, std::ostream& out, std::ostream& err, Service service) {
    std::optional<std::string_view> levelArgument;
    std::optional<std::string_view> movesFile;
    std::optional<int> seed;
    const bool overNetwork = service == Service::Network;
    bool duel = overNetwork;
    PlaySession::NetworkPlaces places;
    Format format = Format::Text;
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // An option given twice would leave one of its values unused without a word.
        if (argument.starts_with("--")) {
            if (std::find(given.begin(), given.end(), argument) != given.end()) {
                return Usage(err, std::string(argument) + " is given twice");
            }
            given.push_back(argument);
        }
        if (overNetwork &&
            (argument == "--server" || argument == "--server-b" || argument == "--room")) {
            if (i + 1 >= arguments.size()) {
                return Usage(err, std::string(argument) + " needs a value");
            }
            std::string& place = argument == "--server"     ? places.serviceA
                                 : argument == "--server-b" ? places.serviceB
                                                            : places.roomName;
            place = arguments[++i];
            if (place.empty()) {
                return Usage(err, std::string(argument) + " needs a value");
            }
        } else if (argument == "--seed" || argument == "--format" || argument == "--moves") {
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
            } else if (argument == "--moves") {
                movesFile = value;
            } else if (value == "text") {
                format = Format::Text;
            } else if (value == "json") {
                format = Format::Json;
            } else {
                return Usage(err, "--format is text or json");
            }
        } else if (argument == "--duel" && !overNetwork) {
            duel = true;
        } else if (!argument.starts_with("--") && !levelArgument) {
            levelArgument = argument;
        } else {
            return Usage(err, "unexpected argument " + std::string(argument));
        }
    }
    const std::string command = overNetwork ? "duel" : "replay";
    if (overNetwork && places.serviceA.empty()) {
        return Usage(err, "duel needs --server URL");
    }
    if (places.serviceB.empty()) {
        places.serviceB = places.serviceA;
    }
    if (!levelArgument) {
        return Usage(err, command + " needs a LEVEL");
    }
    if (!seed) {
        return Usage(err, command + " needs --seed N");
    }
    std::ifstream file;
    if (movesFile) {
        file.open(std::filesystem::path(*movesFile));
        if (!file) {
            return Usage(err, "cannot read the moves file " + std::string(*movesFile));
        }
    }
    std::istream& commands = movesFile ? file : in;
    const bool prompt = format == Format::Text && !movesFile && environment.interactiveInput;

    const Core::Resources resources(environment.assetsRoot);
    if (!LevelExists(*levelArgument, resources)) {
        return Usage(err, "no such level: " + std::string(*levelArgument));
    }
    std::unique_ptr<PlaySession> session;
    try {
        LevelPreset preset{LoadLevel(*levelArgument, resources), *seed};
        if (overNetwork) {
            places.log = [&err](std::string_view line) { err << "tessel-lab: " << line << "\n"; };
            session = PlaySession::NetworkDuel(environment.assetsRoot, std::move(preset), places);
        } else {
            session = duel ? PlaySession::Duel(environment.assetsRoot, std::move(preset))
                           : PlaySession::Offline(environment.assetsRoot, std::move(preset));
        }
    } catch (const Core::ResourceError& error) {
        for (const std::string& problem : error.problems) {
            err << problem << "\n";
        }
        return 1;
    }
    if (!session->Start()) {
        err << "tessel-lab: the level could not be set up and started"
            << (session->NetworkFailure().empty() ? "" : ": " + session->NetworkFailure()) << "\n";
        return 1;
    }
    GameBoard& board = *session->A().Board();
    auto print = [&](SnapshotHeader header) {
        header.end = session->A().AnnouncedEnd();
        if (PlayClient* b = session->B(); b && b->Board()) {
            header.duel = DuelFields{session->Owner().Name(), TallyJson(board.OpponentGameState),
                                     board.currentTurnLimit, InSync(board, *b->Board())};
        }
        if (format == Format::Json) {
            out << Snapshot(board, header).dump() << "\n";
        } else {
            out << TextBoard(board, header, environment.colorTerminal);
        }
        out.flush();
    };
    if (format == Format::Text) {
        out << "level " << *levelArgument << "  seed " << *seed << (duel ? "  duel" : "") << "\n";
    }
    print({0, "setup", "ok", board.consecutiveCascades, {}, {}, {}});

    Replayer replayer(*session);
    const int cellCount = board.level.width * board.level.height;
    int step = 0;
    int lineNumber = 0;
    std::string line;
    while (true) {
        if (prompt) {
            out << (duel ? "swap A B | wait S | continue | exit | drop B | rejoin B > "
                         : "swap A B | wait S | continue | exit > ")
                << std::flush;
        }
        if (!std::getline(commands, line)) {
            break;
        }
        ++lineNumber;
        const ParsedLine parsed = ParseReplayLine(line, cellCount, duel);
        if (!parsed.error.empty()) {
            err << "tessel-lab: line " << lineNumber << ": " << parsed.error << "\n";
            // A person at the prompt types the command again; a file stops at its first fault.
            if (prompt) {
                continue;
            }
            return 2;
        }
        if (!parsed.command) {
            continue;
        }
        const ReplayOutcome outcome = replayer.Run(*parsed.command);
        if (!session->NetworkFailure().empty()) {
            err << "tessel-lab: line " << lineNumber << ": " << session->NetworkFailure() << "\n";
            return 1;
        }
        std::vector<std::string> compliments;
        for (const ComplimentType type : outcome.compliments) {
            compliments.emplace_back(Core::EnumName(type));
        }
        print({++step,
               line,
               outcome.result,
               board.consecutiveCascades,
               std::move(compliments),
               {},
               {}});
    }
    return 0;
}

} // namespace

int RunLab(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::istream& in, std::ostream& out, std::ostream& err) {
    LabEnvironment chosen = environment;
    bool assetsGiven = false;
    while (!arguments.empty() && arguments.front() == "--assets") {
        if (arguments.size() < 2) {
            return Usage(err, "--assets needs a folder");
        }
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
        return Validate(rest, Core::Resources(chosen.assetsRoot), out, err);
    }
    if (command == "replay") {
        return Replay(rest, chosen, in, out, err, Service::InProcess);
    }
    if (command == "duel") {
        return Replay(rest, chosen, in, out, err, Service::Network);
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
