#include "backends/accounts/email_address.h"

#include <algorithm>

namespace Tessel::Platform::Accounts {

namespace {

constexpr std::size_t MAX_DOMAIN_LABEL_LENGTH = 63; // bytes

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsValidLabel(std::string_view label) {
    if (label.empty() || label.size() > MAX_DOMAIN_LABEL_LENGTH) {
        return false;
    }
    if (label.front() == '-' || label.back() == '-') {
        return false;
    }
    return std::all_of(label.begin(), label.end(),
                       [](char c) { return IsLetterOrDigit(c) || c == '-'; });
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
    // Printable ASCII only: no spaces, no control characters, no bytes of other encodings.
    if (!std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7f; })) {
        return std::nullopt;
    }
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view local = address.substr(0, at);
    if (local.empty() || local.size() > MAX_EMAIL_LOCAL_PART_LENGTH ||
        !IsValidDomain(address.substr(at + 1))) {
        return std::nullopt;
    }
    std::string normalised(address);
    std::transform(normalised.begin(), normalised.end(), normalised.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return normalised;
}

} // namespace Tessel::Platform::Accounts
