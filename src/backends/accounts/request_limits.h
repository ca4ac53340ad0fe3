// The sizes a request's fields may have. A field outside them is refused before anything is
// looked up, hashed or stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Tessel::Platform::Accounts {

inline constexpr std::size_t MAX_TITLE_ID_LENGTH = 64;        // bytes
inline constexpr std::size_t MAX_IDENTIFIER_LENGTH = 128;     // bytes: custom and device ids
inline constexpr std::size_t MAX_DEVICE_TEXT_LENGTH = 128;    // bytes: device model, system
inline constexpr std::size_t MAX_SOCIAL_TOKEN_LENGTH = 4096;  // bytes: access tokens, codes
inline constexpr std::size_t MAX_SOCIAL_USER_ID_LENGTH = 256; // bytes, as a verifier gives it
inline constexpr std::size_t MAX_USER_NAME_LENGTH = 64;       // bytes
inline constexpr std::size_t MIN_PASSWORD_LENGTH = 6;         // bytes
inline constexpr std::size_t MAX_PASSWORD_LENGTH = 128;       // bytes

// Whether `text` is a usable field: not empty, at most `maxLength` bytes, no control characters.
inline bool IsFieldWithin(std::string_view text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace Tessel::Platform::Accounts
