// Fuzzes the level tool's replay: the input is a moves file. Its lines go through the replay's
// command parser for the board of the game's first level, as `tessel-lab replay --duel` reads
// them, and the commands before the first malformed line are played in a duel of two clients
// through the in-process room service. After every command both clients must hold the same
// board: a duel that falls out of step is a fault.
#include "core/resources.h"
#include "fuzz_input.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "play_session.h"
#include "replay.h"
#include "replay_command.h"
#include "snapshot.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Commands played from one input: enough for a few turns of both players and the boosters
// between them, few enough to keep the fuzzer fast.
constexpr int MOST_COMMANDS = 12;

// The game's first level, read anew for each duel since a level is not copied.
Tessel::Game::Common::Level FirstLevel() {
    using namespace Tessel;
    return Game::Common::FileUtils::LoadJsonFile<Game::Common::Level>(
        Game::Common::StringSerializerUtils::SharedSerializer(),
        Core::Resources(TESSEL_FUZZ_ASSETS_DIR), "Levels/1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Tessel;
    const std::string_view text = Fuzz::AsText(data, size);
    Game::Common::Level level = FirstLevel();
    const int cellCount = level.width * level.height;
    std::vector<Lab::ReplayCommand> commands;
    for (const std::string_view line : Fuzz::Lines(text)) {
        const Lab::ParsedLine parsed = Lab::ParseReplayLine(line, cellCount, true);
        if (!parsed.error.empty()) {
            break;
        }
        if (parsed.command && commands.size() < MOST_COMMANDS) {
            commands.push_back(*parsed.command);
        }
    }
    if (commands.empty()) {
        return 0;
    }
    auto session = Lab::PlaySession::Duel(
        TESSEL_FUZZ_ASSETS_DIR,
        Game::Common::LevelPreset{std::move(level),
                                  static_cast<int>(Fuzz::SeedOf(text) & 0x7fffffff)});
    if (!session->Start()) {
        std::fprintf(stderr, "the duel of the first level did not start\n");
        std::abort();
    }
    Lab::Replayer replayer(*session);
    for (const Lab::ReplayCommand& command : commands) {
        static_cast<void>(replayer.Run(command));
        Game::Common::GameBoard* a = session->A().Board();
        Game::Common::GameBoard* b = session->B() ? session->B()->Board() : nullptr;
        if (a && b && !Lab::InSync(*a, *b)) {
            std::fprintf(stderr, "the duel's two boards differ after a command\n");
            std::abort();
        }
    }
    return 0;
}
