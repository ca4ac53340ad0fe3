// Fuzzes the reader of the game's configuration: the input is a "game_configuration" file, read
// over the defaults as the player-data manager reads it.
#include "core/resource_error.h"
#include "fuzz_input.h"
#include "game/common/game_configuration.h"
#include "game/common/string_serializer_utils.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Tessel;
    const Core::JsonSerializer& serializer =
        Game::Common::StringSerializerUtils::SharedSerializer();
    Game::Common::GameConfiguration configuration;
    try {
        configuration = serializer.Read<Game::Common::GameConfiguration>(
            std::string(Fuzz::AsText(data, size)), "game_configuration");
    } catch (const Core::ResourceError&) {
        return 0;
    }
    // What the writer makes of a configuration the reader took reads back as the same.
    const std::string written = serializer.Write(configuration);
    const std::string again = serializer.Write(
        serializer.Read<Game::Common::GameConfiguration>(written, "game_configuration"));
    if (again != written) {
        std::fprintf(stderr, "the configuration written does not read back the same:\n%s\n%s\n",
                     written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
