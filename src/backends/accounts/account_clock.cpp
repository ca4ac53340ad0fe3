/*
 * Gives the account rules wall-clock time cut to whole seconds, and random bytes from libsodium,
 * which the constructor starts before a fill can be asked for.
 */
#include "backends/accounts/account_clock.h"

#include <sodium.h>
#include <stdexcept>

namespace Tessel::Platform::Accounts {

std::chrono::seconds SystemAccountClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

SodiumAccountRandom::SodiumAccountRandom() {
    // Only a negative result is a failure: libsodium answers 1 when it was already started.
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptographic library could not start");
    }
}

void SodiumAccountRandom::Fill(std::span<unsigned char> bytes) {
    randombytes_buf(bytes.data(), bytes.size());
}

} // namespace Tessel::Platform::Accounts
