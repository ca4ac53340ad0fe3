/*
 * Turns passwords, identifiers and session tickets into the text that is stored for them, using
 * libsodium. StartCryptography has to succeed before the other functions are used. Identifiers and
 * the key check share one keyed hash and are kept apart by a leading kind byte, while tickets are
 * hashed without a key. Hashes leave as upper-case hexadecimal text, tickets as lower-case.
 */
#include "backends/accounts/account_secrets.h"

#include <algorithm>
#include <sodium.h>

namespace Tessel::Platform::Accounts {

IdentifierKey::IdentifierKey(std::span<const unsigned char, IDENTIFIER_KEY_SIZE> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

IdentifierKey::~IdentifierKey() {
    // Unlike a plain memset, sodium_memzero is not optimised away for memory that is about to be
    // released.
    sodium_memzero(bytes_.data(), bytes_.size());
}

bool StartCryptography() {
    // sodium_init returns 1 when the library is already running, so a repeated call also gives
    // true.
    return sodium_init() >= 0;
}

std::optional<std::string> HashPassword(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> text{};
    if (crypto_pwhash_str(text.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    // The text is zero-terminated within the buffer, so building from the pointer drops the unused
    // tail.
    return std::string(text.data());
}

bool VerifyPassword(std::string_view passwordHash, std::string_view password) {
    // The stored string must end in its terminator inside the buffer libsodium reads.
    if (passwordHash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    std::array<char, crypto_pwhash_STRBYTES> text{};
    // The array starts zeroed and the text is shorter than it, so at least one zero follows the
    // copy.
    std::copy(passwordHash.begin(), passwordHash.end(), text.begin());
    return crypto_pwhash_str_verify(text.data(), password.data(), password.size()) == 0;
}

namespace {

// The keyed hash of a kind's byte followed by the text.
std::string KeyedHash(const IdentifierKey& key, unsigned char kindByte, std::string_view text) {
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, key.Bytes(), IDENTIFIER_KEY_SIZE, hash.size());
    crypto_generichash_update(&state, &kindByte, 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()),
                              text.size());
    crypto_generichash_final(&state, hash.data(), hash.size());
    return HexText(hash);
}

} // namespace

std::string HashIdentifier(const IdentifierKey& key, IdentityKind kind,
                           std::string_view identifier) {
    // The kind's number goes into the hash: renumbering a kind would leave its stored identifiers
    // unfindable.
    return KeyedHash(key, static_cast<unsigned char>(kind), identifier);
}

std::string IdentifierKeyCheck(const IdentifierKey& key) {
    // Of kind 0, which no identity has, so it equals none of their hashes.
    return KeyedHash(key, 0, "the identifier key's check");
}

std::string NewSessionTicket(AccountRandom& random) {
    std::array<unsigned char, SESSION_TICKET_SIZE> bytes{};
    random.Fill(bytes);
    std::string ticket = HexText(bytes);
    // These bytes are the ticket itself, so the copy on the stack is wiped.
    sodium_memzero(bytes.data(), bytes.size());
    // HexText writes capitals, which IsSessionTicketShaped refuses; adding 32 turns 'A' (65) into
    // 'a' (97).
    std::transform(ticket.begin(), ticket.end(), ticket.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    return ticket;
}

bool IsSessionTicketShaped(std::string_view ticket) {
    return ticket.size() == 2 * SESSION_TICKET_SIZE &&
           std::all_of(ticket.begin(), ticket.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string HashSessionTicket(std::string_view ticket) {
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    // Hashes the ticket's text, not the bytes behind it, so its letter case matters.
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(ticket.data()), ticket.size(),
                       nullptr, 0);
    return HexText(hash);
}

std::string HexText(std::span<const unsigned char> bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // The high half comes first: 0x3F becomes "3F".
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0f]);
    }
    return text;
}

} // namespace Tessel::Platform::Accounts
