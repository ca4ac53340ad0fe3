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
    const int width = board.level.width;
    const int cells = width * board.level.height;
    const auto pick = random() % 20;
    const std::vector<Swap>& swaps = board.PossibleSwaps();
    if (pick < 11 && !swaps.empty()) {
        const Swap swap = swaps[random() % swaps.size()];
        return {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0};
    }
    if (pick < 14) {
        const BoosterType tapped[] = {BoosterType::Lollipop, BoosterType::Bomb,
                                      BoosterType::ColorBomb, BoosterType::MagicWand};
        return {ReplayCommand::Kind::Booster,
                static_cast<int>(random() % static_cast<unsigned>(cells)), 0, 0.0,
                tapped[random() % 4]};
    }
    if (pick < 16 && cells > width) {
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
    return {ReplayCommand::Kind::Wait, 0, 0, static_cast<double>(random() % 30) / 10.0};
}

} // namespace

DuelSoakReport RunDuelSoak(const std::filesystem::path& assets, const std::string& roomsUrl,
                           int duels, std::uint32_t seed) {
    DuelSoakReport report;
    std::mt19937 random(seed);
    const Core::Resources resources(assets);
    for (int duel = 0; duel < duels && report.fault.empty(); ++duel) {
        const int levelNumber =
            FIRST_LEVEL + static_cast<int>(random() % (LAST_LEVEL - FIRST_LEVEL + 1));
        const int duelSeed = static_cast<int>(random() & 0x7fffffff);
        const std::string name =
            "level " + std::to_string(levelNumber) + " seed " + std::to_string(duelSeed);
        Level level =
            FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(), resources,
                                           "Levels/" + std::to_string(levelNumber));
        // The random room, which keeps a dropped player for a while so that it can rejoin; one
        // duel at a time, so the two clients always meet each other there.
        Lab::PlaySession::NetworkPlaces places{roomsUrl, roomsUrl, "", {}};
        auto session = Lab::PlaySession::NetworkDuel(assets, {std::move(level), duelSeed}, places);
        if (!session->Start()) {
            report.fault = name + ": the duel did not start: " + session->NetworkFailure();
            break;
        }
        ++report.duels;
        Lab::Replayer replayer(*session);
        for (int step = 0; step < COMMANDS_PER_DUEL; ++step) {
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
            if (command.kind == ReplayCommand::Kind::Drop) {
                // B comes back after a while, before the room gives up on it.
                static_cast<void>(replayer.Run({ReplayCommand::Kind::Wait, 0, 0, 2.0}));
                result = replayer.Run({ReplayCommand::Kind::Rejoin}).result;
                report.rejoins += result == "ok" ? 1 : 0;
            }
            ++report.commands;
            ++report.results[result];
            GameBoard* a = session->A().Board();
            GameBoard* b = session->B() ? session->B()->Board() : nullptr;
            const bool ended = !session->A().AnnouncedEnd().empty();
            if (!session->NetworkFailure().empty()) {
                report.fault = name + ": " + session->NetworkFailure();
            } else if (result == "stuck") {
                report.fault =
                    name + ": the board did not come to rest at step " + std::to_string(step);
            } else if (!a || !b) {
                report.fault = name + ": a client lost its board at step " + std::to_string(step);
            } else if (!Lab::InSync(*a, *b)) {
                // The board after the end too: both players have left the room by then,
                // whichever the service took first.
                report.fault = name + ": the boards differ after step " + std::to_string(step) +
                               (ended ? ", the level's end" : "");
            } else if (ended) {
                const Game::Scenes::GameScene* sceneOfB = session->B()->Scene();
                if (sceneOfB == nullptr || !sceneOfB->gameFinished) {
                    report.fault = name + ": B saw no end of the level";
                }
                ++report.ends;
            }
            if (!report.fault.empty() || ended) {
                break;
            }
        }
    }
    return report;
}

HostileRoomClient::HostileRoomClient(std::uint16_t port, std::uint32_t seed)
    : thread_([this, port, seed] { Run(port, seed); }) {}

HostileRoomClient::~HostileRoomClient() {
    stop_ = true;
    thread_.join();
}

void HostileRoomClient::Run(std::uint16_t port, std::uint32_t seed) {
    std::mt19937 random(seed);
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
            ++framesSent_;
            if (!sent) {
                socket.reset();
            }
        } catch (const std::exception&) {
            socket.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Tessel::Testing
