/*
 * Drives a whole replay from set-up to the last command. OpenSession builds and starts the
 * session, the printer shows the board once as step 0, and then each line is parsed, run by the
 * Replayer and followed by a fresh snapshot. Snapshots go to `out` and problems to `err`, so the
 * two can be read apart. The session must be started before the printer or the replayer touches
 * it, since both work on its board.
 */
#include "replay_play.h"

#include "core/enum_traits.h"
#include "core/resource_error.h"
#include "replay.h"
#include "snapshot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// The session the options ask for, set up and started; nothing, said on `err`, when it could
// not be.
std::unique_ptr<PlaySession> OpenSession(const ReplayOptions& options,
                                         const std::function<Level()>& loadLevel,
                                         const LabEnvironment& environment, std::ostream& err) {
    std::unique_ptr<PlaySession> session;
    try {
        // The level is loaded inside the try, so a resource error from loading is reported the
        // same way as one from building the session. Other exceptions pass to the caller.
        LevelPreset preset{loadLevel(), options.seed};
        if (options.service == RoomService::Network) {
            PlaySession::NetworkPlaces places = options.places;
            // The log function holds `err` by reference, so the stream must outlive the session.
            // The places are copied first because the options are const.
            places.log = [&err](std::string_view line) { err << "tessel-lab: " << line << "\n"; };
            session = PlaySession::NetworkDuel(environment.assetsRoot, std::move(preset), places);
        } else {
            session = options.duel
                          ? PlaySession::Duel(environment.assetsRoot, std::move(preset))
                          : PlaySession::Offline(environment.assetsRoot, std::move(preset));
        }
    } catch (const Core::ResourceError& error) {
        for (const std::string& problem : error.problems) {
            err << problem << "\n";
        }
        return nullptr;
    }
    // A session that fails to start is dropped here, so a caller that gets a pointer has a started
    // one.
    if (!session->Start()) {
        err << "tessel-lab: the level could not be set up and started"
            << (session->NetworkFailure().empty() ? "" : ": " + session->NetworkFailure()) << "\n";
        return nullptr;
    }
    return session;
}

// Prints the board of client A after set-up and after each command, as text or as JSON.
class SnapshotPrinter {
public:
    SnapshotPrinter(PlaySession& session, const ReplayOptions& options, bool colorTerminal,
                    std::ostream& out)
        : session_(session), options_(options), colorTerminal_(colorTerminal), out_(out) {}

    // The header is taken by value: the caller fills in the step, command and result, and the end
    // and duel fields are added to this copy.
    void Print(SnapshotHeader header) {
        GameBoard& board = *session_.A().Board();
        header.end = session_.A().AnnouncedEnd();
        // When either pointer is null the duel fields stay as the caller passed them, which
        // PlayReplay leaves empty.
        if (PlayClient* b = session_.B(); b && b->Board()) {
            header.duel =
                DuelFields{session_.Owner().Name(), TallyJson(board.GetOpponentGameState()),
                           board.GetCurrentTurnLimit(), InSync(board, *b->Board())};
        }
        if (options_.format == SnapshotFormat::Json) {
            out_ << Snapshot(board, header).dump() << "\n";
        } else {
            out_ << TextBoard(board, header, colorTerminal_);
        }
        // Flushed each time so that a program reading through a pipe sees this snapshot before it
        // sends the next command.
        out_.flush();
    }

private:
    PlaySession& session_;
    const ReplayOptions& options_;
    bool colorTerminal_;
    std::ostream& out_;
};

std::vector<std::string> ComplimentNames(const std::vector<ComplimentType>& compliments) {
    std::vector<std::string> names;
    for (const ComplimentType type : compliments) {
        names.emplace_back(Core::EnumName(type));
    }
    return names;
}

} // namespace

// Ends with 0 when the commands run out, 1 when the session could not be opened or its network
// failed, and 2 at a malformed line read without a prompt.
int PlayReplay(const ReplayOptions& options, const std::function<Level()>& loadLevel,
               const LabEnvironment& environment, bool prompt, std::istream& commands,
               std::ostream& out, std::ostream& err) {
    std::unique_ptr<PlaySession> session = OpenSession(options, loadLevel, environment, err);
    if (!session) {
        return 1;
    }
    GameBoard& board = *session->A().Board();
    SnapshotPrinter printer(*session, options, environment.colorTerminal, out);
    // Left out for JSON, where each line of a snapshot has to be an object.
    if (options.format == SnapshotFormat::Text) {
        out << "level " << options.level << "  seed " << options.seed
            << (options.duel ? "  duel" : "") << "\n";
    }
    printer.Print({0, "setup", "ok", board.GetConsecutiveCascades(), {}, {}, {}});

    Replayer replayer(*session);
    const int cellCount = board.GetLevel().width * board.GetLevel().height;
    int step = 0;
    int lineNumber = 0;
    std::string line;
    while (true) {
        if (prompt) {
            out << (options.duel ? "swap A B | wait S | continue | exit | drop B | rejoin B > "
                                 : "swap A B | wait S | continue | exit > ")
                << std::flush;
        }
        if (!std::getline(commands, line)) {
            break;
        }
        ++lineNumber;
        const ParsedLine parsed = ParseReplayLine(line, cellCount, options.duel);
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
        // Checked before printing, so a command during which the network failed leaves no
        // snapshot.
        if (!session->NetworkFailure().empty()) {
            err << "tessel-lab: line " << lineNumber << ": " << session->NetworkFailure() << "\n";
            return 1;
        }
        printer.Print({++step,
                       line,
                       outcome.result,
                       board.GetConsecutiveCascades(),
                       ComplimentNames(outcome.compliments),
                       {},
                       {}});
    }
    return 0;
}

} // namespace Tessel::Lab
