/*
 * Builds the shared serializer on the first call; the language runs that initialisation once, even
 * with several threads.
 */
#include "game/common/string_serializer_utils.h"

namespace Tessel::Game::Common::StringSerializerUtils {

const Core::JsonSerializer& SharedSerializer() {
    static const Core::JsonSerializer serializer;
    return serializer;
}

} // namespace Tessel::Game::Common::StringSerializerUtils
