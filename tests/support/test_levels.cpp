/*
 * Turns a bare level name into a file path, or into a level parsed by the game's own JSON loader.
 */
#include "support/test_levels.h"

#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"

namespace Tessel::Testing {

std::string TestLevelFile(const std::string& name) {
    return std::string(TESSEL_TEST_DATA_DIR) + "/levels/" + name + ".json";
}

Game::Common::Level LoadTestLevel(const std::string& name) {
    const Core::Resources resources(TESSEL_TEST_DATA_DIR);
    // The name goes without its extension, unlike in TestLevelFile: "levels/stalemate".
    return Game::Common::FileUtils::LoadJsonFile<Game::Common::Level>(
        Game::Common::StringSerializerUtils::SharedSerializer(), resources, "levels/" + name);
}

} // namespace Tessel::Testing
