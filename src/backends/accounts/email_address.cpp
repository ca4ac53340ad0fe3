#include "backends/accounts/email_address.h"

#include <algorithm>
#include <cstdint>

namespace Tessel::Platform::Accounts {

namespace {

constexpr std::size_t MAX_DOMAIN_LABEL_LENGTH = 63; // bytes

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Code points outside ASCII that look like nothing or like a space, or that steer how text is
// shown: an address holding one would read the same as another address, or as none.
bool IsInvisible(std::uint32_t point) {
    return (point >= 0x80 && point <= 0xa0) || point == 0xad ||
           (point >= 0x2000 && point <= 0x200f) || (point >= 0x2028 && point <= 0x202f) ||
           (point >= 0x205f && point <= 0x206f) || point == 0x3000 || point == 0xfeff ||
           (point >= 0xfff0 && point <= 0xffff);
}

// Reads the code point that starts at `text[at]`, a byte of 0x80 or more, and moves `at` past
// it; false when the bytes there are not well-formed UTF-8 (overlong forms and surrogates
// included) or the code point is invisible.
bool ReadVisibleNonAscii(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t smallest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        point = lead & 0x1fu;
        smallest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        point = lead & 0x0fu;
        smallest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        point = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return false;
    }
    if (text.size() - at < length) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0u) != 0x80u) {
            return false;
        }
        point = (point << 6) | (next & 0x3fu);
    }
    if (point < smallest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff) ||
        IsInvisible(point)) {
        return false;
    }
    at += length;
    return true;
}

// Whether every character of `part` is allowed by `isAllowedAscii` or is a visible character
// outside ASCII in well-formed UTF-8.
template <class AsciiTest>
bool HasOnlyAllowedCharacters(std::string_view part, AsciiTest isAllowedAscii) {
    for (std::size_t at = 0; at < part.size();) {
        if (static_cast<unsigned char>(part[at]) < 0x80) {
            if (!isAllowedAscii(part[at])) {
                return false;
            }
            ++at;
        } else if (!ReadVisibleNonAscii(part, at)) {
            return false;
        }
    }
    return true;
}

bool IsValidLabel(std::string_view label) {
    if (label.empty() || label.size() > MAX_DOMAIN_LABEL_LENGTH) {
        return false;
    }
    if (label.front() == '-' || label.back() == '-') {
        return false;
    }
    return HasOnlyAllowedCharacters(label,
                                    [](char c) { return IsAsciiLetterOrDigit(c) || c == '-'; });
}

bool IsValidDomain(std::string_view domain) {
    int labels = 0;
    while (true) {
        const std::size_t dot = domain.find('.');
        if (!IsValidLabel(domain.substr(0, dot))) {
            return false;
        }
        ++labels;
        if (dot == std::string_view::npos) {
            return labels >= 2;
        }
        domain.remove_prefix(dot + 1);
    }
}

} // namespace

std::optional<std::string> NormaliseEmailAddress(std::string_view address) {
    if (address.empty() || address.size() > MAX_EMAIL_ADDRESS_LENGTH) {
        return std::nullopt;
    }
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view local = address.substr(0, at);
    // Printable ASCII without spaces, or visible characters of other scripts.
    const bool localIsValid =
        !local.empty() && local.size() <= MAX_EMAIL_LOCAL_PART_LENGTH &&
        HasOnlyAllowedCharacters(local, [](char c) { return c > ' ' && c < 0x7f; });
    if (!localIsValid || !IsValidDomain(address.substr(at + 1))) {
        return std::nullopt;
    }
    std::string normalised(address);
    std::transform(normalised.begin(), normalised.end(), normalised.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return normalised;
}

} // namespace Tessel::Platform::Accounts
