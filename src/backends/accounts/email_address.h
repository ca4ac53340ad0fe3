// The shape check and the lower-case form of an e-mail address, under which an account is found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Accounts {

inline constexpr std::size_t MAX_EMAIL_ADDRESS_LENGTH = 254;   // bytes
inline constexpr std::size_t MAX_EMAIL_LOCAL_PART_LENGTH = 64; // bytes

// The address with its ASCII letters in lower case when it is shaped like one: one "@" after a
// non-empty local part of printable ASCII without spaces, and a domain of dot-separated labels
// of letters, digits and inner hyphens, at least two of them. Both parts may also hold the
// characters of any script in UTF-8 (an internationalised address), but no malformed UTF-8 and
// nothing invisible or space-like. Nothing when it is not.
std::optional<std::string> NormaliseEmailAddress(std::string_view address);

} // namespace Tessel::Platform::Accounts
