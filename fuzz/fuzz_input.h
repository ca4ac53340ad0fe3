// What the fuzz targets share: the fuzzer's bytes as text, a seed drawn from them, and the lines
// of a text, so that each target reads its input the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Tessel::Fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A 32-bit number that follows every byte of `text` (FNV-1a), for the random choices a target
// makes, so that the same input always makes the same choices.
inline std::uint32_t SeedOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// The lines of `text`, without their line ends; a last line without one counts too.
inline std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace Tessel::Fuzz
