/*
 * Answers whether a named resource exists by asking the resource store.
 */
#include "game/common/file_utils.h"

namespace Tessel::Game::Common::FileUtils {

bool FileExists(const Core::Resources& resources, std::string_view path) {
    return resources.Exists(path);
}

} // namespace Tessel::Game::Common::FileUtils
