// The compact JSON text of a record and back, as the room message "SetLevel" carries a level.
// One serializer serves every call for the life of the program.
#pragma once

#include "core/json_serializer.h"

#include <string>
#include <string_view>

namespace Tessel::Game::Common::StringSerializerUtils {

const Core::JsonSerializer& SharedSerializer();

// Every field, defaults included, without whitespace.
template <class T>
std::string Serialize(const T& value) {
    return SharedSerializer().Write(value);
}

// Throws Core::ResourceError whose problems name the resource "SetLevel".
template <class T>
T Deserialize(std::string_view serializedState) {
    return SharedSerializer().Read<T>(serializedState, "SetLevel");
}

} // namespace Tessel::Game::Common::StringSerializerUtils
