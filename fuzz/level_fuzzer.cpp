// Fuzzes the level reader and the level's set-up: the input is a level file. A level that loads
// is set up as "SetLevel" would with a seed drawn from the input, its play started as the goals
// pop-up would, and then played for a few random swaps of neighbouring cells, headless, as the
// level tool's replay plays it.
#include "core/resource_error.h"
#include "fuzz_input.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "play_session.h"
#include "replay.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int SWAPS = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Tessel;
    const std::string_view text = Fuzz::AsText(data, size);
    Game::Common::Level level;
    try {
        level = Game::Common::StringSerializerUtils::SharedSerializer().Read<Game::Common::Level>(
            std::string(text), "Levels/fuzz");
    } catch (const Core::ResourceError&) {
        return 0;
    }
    // The writer and the reader share one description of the level: what is written reads back
    // as the same level.
    const Core::JsonSerializer& serializer =
        Game::Common::StringSerializerUtils::SharedSerializer();
    const std::string written = serializer.Write(level);
    if (serializer.Read<Game::Common::Level>(written, "Levels/written") != level) {
        std::fprintf(stderr, "the level written does not read back the same:\n%s\n",
                     written.c_str());
        std::abort();
    }
    const int width = level.width;
    const int height = level.height;
    const std::uint32_t seed = Fuzz::SeedOf(text);
    auto session = Lab::PlaySession::Offline(
        TESSEL_FUZZ_ASSETS_DIR,
        Game::Common::LevelPreset{std::move(level), static_cast<int>(seed & 0x7fffffff)});
    if (!session->Start()) {
        return 0;
    }
    std::mt19937 random(seed);
    Lab::Replayer replayer(*session);
    for (int i = 0; i < SWAPS && width > 0 && height > 0; ++i) {
        const int x = static_cast<int>(random() % static_cast<std::uint32_t>(width));
        const int y = static_cast<int>(random() % static_cast<std::uint32_t>(height));
        const bool across = random() % 2 == 0;
        const int toX = across ? x + 1 : x;
        const int toY = across ? y : y + 1;
        if (toX >= width || toY >= height) {
            continue;
        }
        Lab::ReplayCommand swap;
        swap.kind = Lab::ReplayCommand::Kind::Swap;
        swap.from = x + y * width;
        swap.to = toX + toY * width;
        static_cast<void>(replayer.Run(swap));
    }
    return 0;
}
