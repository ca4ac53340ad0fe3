// Loading records from the game's text resources by name, such as "Levels/12" or
// "game_configuration".
#pragma once

#include "core/json_serializer.h"
#include "core/resources.h"

#include <string_view>

namespace Tessel::Game::Common::FileUtils {

// Reads the resource and builds the record over a new one's defaults; throws Core::ResourceError
// when the resource is missing or has any problem.
template <class T>
T LoadJsonFile(const Core::JsonSerializer& serializer, const Core::Resources& resources,
               std::string_view path) {
    return serializer.Read<T>(resources.LoadText(path), path);
}

bool FileExists(const Core::Resources& resources, std::string_view path);

} // namespace Tessel::Game::Common::FileUtils
