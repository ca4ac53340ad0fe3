/*
 * Plays seeded random duels between two network clients and compares their boards after each
 * command, and separately keeps a thread sending malformed frames to a room port. Both soaks open
 * a session, feed it commands through a replayer and hand each result to one shared check, whose
 * verdict drives the counters and decides whether the duel goes on. They differ in how they fail:
 * one stops the whole run at its first fault, the other records the failure and moves on to the
 * next duel. The junk sender shares nothing with the duels but the service it may be pointed at.
 */
#include "support/duel_soak.h"

#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/game_board.h"
#include "game/common/string_serializer_utils.h"
#include "game/scenes/game_scene.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/raw_room_socket.h"

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace Tessel::Testing {

namespace {

using namespace Game::Common;
using Lab::ReplayCommand;

constexpr int COMMANDS_PER_DUEL = 30;
// The map's levels a duel is drawn from.
constexpr int FIRST_LEVEL = 1;
constexpr int LAST_LEVEL = 30;

// A command the board's owner could give now: most often a swap the board offers, else a
// booster on a random cell, a switch, a theft, a drop of B or some waiting.
ReplayCommand RandomCommand(const GameBoard& board, std::mt19937& random) {
    const int width = board.GetLevel().width;
    const int cells = width * board.GetLevel().height;
    // Twenty equal chances: 0 to 10 swap, 11 to 13 booster, 14 and 15 switch, 16 and 17 thief, 18
    // drop, 19 wait. A choice the board can't offer falls through to the next branch, so a board
    // without swaps turns 0 to 10 into boosters and a single-row board turns 14 and 15 into
    // thefts.
    const auto pick = random() % 20;
    const std::vector<Swap>& swaps = board.PossibleSwaps();
    if (pick < 11 && !swaps.empty()) {
        const Swap swap = swaps[random() % swaps.size()];
        return {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0};
    }
    if (pick < 14) {
        const BoosterType tapped[] = {BoosterType::Lollipop, BoosterType::Bomb,
                                      BoosterType::ColorBomb, BoosterType::MagicWand};
        // Braced lists are evaluated left to right, so the cell is drawn before the booster and
        // one seed gives one sequence of commands.
        return {ReplayCommand::Kind::Booster,
                static_cast<int>(random() % static_cast<unsigned>(cells)), 0, 0.0,
                tapped[random() % 4]};
    }
    if (pick < 16 && cells > width) {
        // The first cell is drawn from all rows but the last, so the cell below it always exists.
        // The partner is the right neighbour, or the one below at the right edge: on a 7 by 7
        // board, 5 pairs with 6 but 6 pairs with 13.
        const int from = static_cast<int>(random() % static_cast<unsigned>(cells - width));
        const int to = from % width == width - 1 ? from + width : from + 1;
        return {ReplayCommand::Kind::Switch, from, to, 0.0};
    }
    if (pick < 18) {
        return {ReplayCommand::Kind::Thief};
    }
    if (pick == 18) {
        return {ReplayCommand::Kind::Drop};
    }
    // Waits 0.0 to 2.9 seconds in steps of a tenth.
    return {ReplayCommand::Kind::Wait, 0, 0, static_cast<double>(random() % 30) / 10.0};
}

Level LoadLevel(const Core::Resources& resources, int number) {
    return FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(), resources,
                                          "Levels/" + std::to_string(number));
}

// How a duel stands after one of its commands.
struct Checked {
    bool ended = false;     // the level is over, and both clients saw it
    bool compared = false;  // the two boards were compared
    bool outOfStep = false; // and they differ
    std::string fault;      // what went wrong; empty: nothing
};

// Checks the duel after the command at `step` gave `result`: the service still carries it, the
// board came to rest, both clients hold a board and the same one, and a level's end was seen by
// both. The board after the end is compared too: both players have left the room by then,
// whichever the service took first.
Checked CheckAfter(Lab::PlaySession& session, const std::string& result, int step) {
    Checked checked;
    const std::string at = " at step " + std::to_string(step);
    GameBoard* a = session.A().Board();
    // B can be absent from the session, which then counts as a lost board below.
    GameBoard* b = session.B() ? session.B()->Board() : nullptr;
    const bool ended = !session.A().AnnouncedEnd().empty();
    // The order matters: a network failure is reported ahead of the stuck or missing board it may
    // have caused, and the boards are dereferenced only once both are known to exist. The first
    // three cases leave `compared` false, so they don't count as snapshots.
    if (!session.NetworkFailure().empty()) {
        checked.fault = session.NetworkFailure() + at;
    } else if (result == "stuck") {
        checked.fault = "the board did not come to rest" + at;
    } else if (!a || !b) {
        checked.fault = "a client lost its board" + at;
    } else {
        checked.compared = true;
        if (!Lab::InSync(*a, *b)) {
            checked.outOfStep = true;
            checked.fault = "the boards differ after step " + std::to_string(step) +
                            (ended ? ", the level's end" : "");
        } else if (ended) {
            // The end is taken from A's announcement, so B's own scene has to confirm it. `ended`
            // therefore becomes true only without a fault, and callers can count it directly.
            const Game::Scenes::GameScene* sceneOfB = session.B()->Scene();
            checked.ended = sceneOfB != nullptr && sceneOfB->gameFinished;
            if (!checked.ended) {
                checked.fault = "B saw no end of the level";
            }
        }
    }
    return checked;
}

} // namespace

DuelSoakReport RunDuelSoak(const std::filesystem::path& assets, const std::string& roomsUrl,
                           int duels, std::uint32_t seed) {
    DuelSoakReport report;
    std::mt19937 random(seed);
    const Core::Resources resources(assets);
    // A fault set anywhere inside ends this loop too, so the report describes the first failing
    // duel and the counts stop there.
    for (int duel = 0; duel < duels && report.fault.empty(); ++duel) {
        const int levelNumber =
            FIRST_LEVEL + static_cast<int>(random() % (LAST_LEVEL - FIRST_LEVEL + 1));
        // Masking to 31 bits keeps the seed from 0 to 2147483647, so it fits a non-negative int.
        const int duelSeed = static_cast<int>(random() & 0x7fffffff);
        // Level and seed identify the duel but not its commands: those come from the generator
        // shared by the whole run, so repeating a fault takes the run's own seed.
        const std::string name =
            "level " + std::to_string(levelNumber) + " seed " + std::to_string(duelSeed);
        Level level = LoadLevel(resources, levelNumber);
        // The random room, which keeps a dropped player for a while so that it can rejoin; one
        // duel at a time, so the two clients always meet each other there.
        Lab::PlaySession::NetworkPlaces places{roomsUrl, roomsUrl, "", {}, {}};
        auto session = Lab::PlaySession::NetworkDuel(assets, {std::move(level), duelSeed}, places);
        if (!session->Start()) {
            report.fault = name + ": the duel did not start: " + session->NetworkFailure();
            break;
        }
        ++report.duels;
        Lab::Replayer replayer(*session);
        for (int step = 0; step < COMMANDS_PER_DUEL; ++step) {
            // Catches an end announced outside a checked command, for instance before the first
            // one. Such a duel stops here without adding to `ends`.
            if (!session->A().AnnouncedEnd().empty()) {
                break;
            }
            GameBoard* owner = session->Owner().Board();
            if (!owner) {
                report.fault =
                    name + ": the board's owner has no board at step " + std::to_string(step);
                break;
            }
            const ReplayCommand command = RandomCommand(*owner, random);
            std::string result = replayer.Run(command).result;
            // A drop is played as three commands but counted as one. The rejoin's result replaces
            // the drop's, and the check must wait until then because it treats a missing B as a
            // fault.
            if (command.kind == ReplayCommand::Kind::Drop) {
                // B comes back after a while, before the room gives up on it.
                static_cast<void>(replayer.Run({ReplayCommand::Kind::Wait, 0, 0, 2.0}));
                result = replayer.Run({ReplayCommand::Kind::Rejoin}).result;
                report.rejoins += result == "ok" ? 1 : 0;
            }
            ++report.commands;
            ++report.results[result];
            const Checked checked = CheckAfter(*session, result, step);
            if (!checked.fault.empty()) {
                report.fault = name + ": " + checked.fault;
            }
            report.ends += checked.ended ? 1 : 0;
            if (!checked.fault.empty() || checked.ended) {
                break;
            }
        }
    }
    return report;
}

SoakReport RunSoak(const SoakSettings& settings) {
    SoakReport report;
    const Core::Resources resources(settings.assets);
    std::mt19937 random(settings.seed);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < settings.duels; ++i) {
        // Odd duels put B on the second instance while A stays on the first; with 10 duels, 5 are
        // set up across the two.
        const bool across = i % 2 == 1;
        Lab::PlaySession::NetworkPlaces places;
        places.serviceA = settings.serviceOne;
        places.serviceB = across ? settings.serviceTwo : settings.serviceOne;
        // Seed and index make the name differ for each duel of a run, so its two players meet each
        // other and not those left from an earlier duel.
        places.roomName = "soak-" + std::to_string(settings.seed) + "-" + std::to_string(i);
        // The remainder lies between 0 and 2147483646, which fits an int.
        const int seed = static_cast<int>(random() % 2147483647u);
        Level level = LoadLevel(resources, 1337);
        if (settings.levelMoves > 0) {
            level.limit = settings.levelMoves;
        }
        auto session =
            Lab::PlaySession::NetworkDuel(settings.assets, {std::move(level), seed}, places);
        Lab::Replayer replayer(*session);
        const std::string name =
            "duel " + std::to_string(i) + " (seed " + std::to_string(seed) + ")";
        if (!session->Start()) {
            report.failures.push_back(name + ": did not start: " + session->NetworkFailure());
            // A duel that can't start is listed as a failure and left out of `duels`; the run goes
            // on.
            continue;
        }
        bool played = true;
        for (int move = 0; move < settings.movesPerDuel; ++move) {
            // Taken anew for each move, since the swaps must be those of the board as it stands
            // now. A board lost during an earlier move has already ended the loop through the
            // check.
            const GameBoard& board = *session->Owner().Board();
            // Running out of swaps is a normal way to finish, so the duel still counts as played.
            if (board.PossibleSwaps().empty() || !session->A().AnnouncedEnd().empty()) {
                break;
            }
            const Swap swap = board.PossibleSwaps()[random() % board.PossibleSwaps().size()];
            const Lab::ReplayOutcome outcome =
                replayer.Run({ReplayCommand::Kind::Swap, board.CellOf(swap.tileA),
                              board.CellOf(swap.tileB), 0.0});
            // Other results add no move, yet the boards are compared after them as well.
            report.moves += outcome.result == "move" || outcome.result == "combo" ? 1 : 0;
            const Checked checked = CheckAfter(*session, outcome.result, move);
            report.snapshots += checked.compared ? 1 : 0;
            report.outOfSync += checked.outOfStep ? 1 : 0;
            report.ends += checked.ended ? 1 : 0;
            if (!checked.fault.empty()) {
                report.failures.push_back(name + ": " + checked.fault);
                played = false;
                break;
            }
            if (checked.ended) {
                break;
            }
        }
        if (played) {
            ++report.duels;
            report.acrossInstances += across ? 1 : 0;
        }
    }
    // The time covers the set-up of each duel and the failed ones too, so the rate derived from it
    // is that of the whole run.
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// The thread starts while the object is being constructed and uses the atomics at once. They are
// ready because `thread_` is declared last in the class; it has to stay there.
HostileRoomClient::HostileRoomClient(std::uint16_t port, std::uint32_t seed)
    : thread_([this, port, seed] { Run(port, seed); }) {}

HostileRoomClient::~HostileRoomClient() {
    // The flag must be set before the join, or the loop would never end. It is read once per
    // round, so destruction waits for the round under way.
    stop_ = true;
    thread_.join();
}

void HostileRoomClient::Run(std::uint16_t port, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Picked in random order, so a frame that needs a connection or a room often arrives without
    // one, and a disconnect can come at any point.
    const std::vector<std::string> frames{
        "",
        "{",
        "null",
        "[1,2,3]",
        R"({"t":42})",
        R"({"t":"nonsense"})",
        R"({"t":"connect"})",
        R"({"t":"connect","nick":"mallory","ticket":"forged","secret":"0123456789abcdef"})",
        R"({"t":"connect","nick":"mallory","extra":1})",
        R"({"t":"join","name":"den"})",
        R"({"t":"rejoin","name":"den"})",
        R"({"t":"create","name":"den","options":{"maxPlayers":1000000,"visible":true,"playerTtl":-5}})",
        R"({"t":"instantiate","object":-1,"template":"GameBoard","at":[1e308,0,0]})",
        R"({"t":"message","object":1,"name":"SetLevel","args":["{}",1]})",
        R"({"t":"message","object":1,"name":"PerformNormalMove","args":[0,99999]})",
        R"({"t":"message","object":1,"name":"M","args":[[[[[[[[[[1]]]]]]]]]]})",
        R"({"t":"transfer","object":1,"to":2})",
        R"({"t":"event","code":1})",
        R"({"t":"event","code":256})",
        R"({"t":"loadScene","scene":"GameScene"})",
        R"({"t":"leave","inactive":"yes"})",
        R"({"t":"ping","id":-1})",
        R"({"t":"disconnect"})",
    };
    std::unique_ptr<RawRoomSocket> socket;
    while (!stop_) {
        try {
            if (!socket) {
                socket = std::make_unique<RawRoomSocket>(port);
                ++connections_;
            }
            std::string frame;
            // Of ten chances, six send a listed frame, two send 0 to 199 random bytes, one sends a
            // message with a name of 100,000 characters, and the last sends a listed frame with
            // the socket's second argument set.
            const auto pick = random() % 10;
            if (pick < 6) {
                frame = frames[random() % frames.size()];
            } else if (pick < 8) {
                // Random bytes, most of them no UTF-8.
                frame.resize(random() % 200);
                for (char& c : frame) {
                    c = static_cast<char>(random() % 256);
                }
            } else if (pick == 8) {
                frame = R"({"t":"message","object":1,"name":")" + std::string(100'000, 'x') +
                        R"(","args":[]})";
            } else {
                frame = frames[random() % frames.size()];
            }
            const bool sent = socket->Send(frame, pick == 9);
            // Counts attempts: a frame whose sending failed is included.
            ++framesSent_;
            if (!sent) {
                // Dropping the socket makes the next round open a new one.
                socket.reset();
            }
        } catch (const std::exception&) {
            // An exception leaving the thread's function would terminate the program, so a refused
            // or broken connection is absorbed here and retried after a short pause.
            socket.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Holds the flood to at most about a thousand frames a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Tessel::Testing
