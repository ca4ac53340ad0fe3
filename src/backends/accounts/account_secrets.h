// The cryptography of the accounts: argon2id password hashes, the keyed hashes under which
// identifiers are stored, and session tickets with the hash under which they are stored.
#pragma once

#include "backends/accounts/account_clock.h"
#include "backends/accounts/account_storage.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tessel::Platform::Accounts {

inline constexpr std::size_t IDENTIFIER_KEY_SIZE = 32; // bytes
inline constexpr std::size_t SESSION_TICKET_SIZE = 32; // random bytes, 64 characters as text

// The service's secret key for identifier hashes; its bytes are wiped when it goes away.
class IdentifierKey {
public:
    explicit IdentifierKey(std::span<const unsigned char, IDENTIFIER_KEY_SIZE> bytes);
    IdentifierKey(const IdentifierKey& other) : IdentifierKey(std::span(other.bytes_)) {}
    IdentifierKey& operator=(const IdentifierKey&) = delete;
    ~IdentifierKey();

    const unsigned char* Bytes() const { return bytes_.data(); }

private:
    std::array<unsigned char, IDENTIFIER_KEY_SIZE> bytes_;
};

// Starts the cryptographic library, once per process; false when it cannot run here.
bool StartCryptography();

// The argon2id string of `password` at the interactive limits, salt included; nothing when the
// hashing could not get its memory.
std::optional<std::string> HashPassword(std::string_view password);
bool VerifyPassword(std::string_view passwordHash, std::string_view password);

// The keyed hash under which an identifier of `kind` is stored, as text. Keyed with the
// service's secret, because device identifiers and the like are short enough to be guessed one
// by one: a copy of the database alone does not tell whose device an account is. The kind is
// hashed too, so the same text as a device and as a custom identifier gives unrelated hashes.
std::string HashIdentifier(const IdentifierKey& key, IdentityKind kind,
                           std::string_view identifier);

// A value that tells whether two hosts hash identifiers with the same key, without telling the
// key: a host that shares a database with others stores it there, and refuses to start beside a
// database whose value differs, as its logins would find no account and make new ones.
std::string IdentifierKeyCheck(const IdentifierKey& key);

// A new session ticket: 256 random bits as lower-case hexadecimal text.
std::string NewSessionTicket(AccountRandom& random);
// Whether `ticket` has the shape of one NewSessionTicket makes.
bool IsSessionTicketShaped(std::string_view ticket);
// The hash under which a ticket is stored. Unkeyed: a ticket has 256 random bits, so its hash
// cannot be turned back into it.
std::string HashSessionTicket(std::string_view ticket);

// Upper-case hexadecimal text of the bytes.
std::string HexText(std::span<const unsigned char> bytes);

} // namespace Tessel::Platform::Accounts
