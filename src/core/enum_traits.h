// Names and values of the enumerations that files and messages carry. Each enumeration that the
// JSON records or the tools read by name specialises EnumTraits with its type name and members.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Tessel::Core {

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

// Specialised for every named enumeration:
//   static constexpr std::string_view typeName;
//   static constexpr std::array<EnumMember<E>, N> members;  // in value order
template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::typeName;
    EnumTraits<E>::members;
};

template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& member : EnumTraits<E>::members) {
        if (member.value == value) {
            return member.name;
        }
    }
    return {};
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& member : EnumTraits<E>::members) {
        if (member.name == name) {
            return member.value;
        }
    }
    return std::nullopt;
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromValue(std::int64_t value) {
    for (const auto& member : EnumTraits<E>::members) {
        if (static_cast<std::int64_t>(member.value) == value) {
            return member.value;
        }
    }
    return std::nullopt;
}

template <NamedEnum E>
constexpr std::size_t EnumCount() {
    return EnumTraits<E>::members.size();
}

} // namespace Tessel::Core
