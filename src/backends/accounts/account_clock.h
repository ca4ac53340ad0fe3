// The time and the randomness the account rules use, given to them so that tests can step time
// and a host can choose its sources. The rules never read the wall clock themselves.
#pragma once

#include <chrono>
#include <span>

namespace Tessel::Platform::Accounts {

class AccountClock {
public:
    virtual ~AccountClock() = default;
    // The current time, in whole seconds since the Unix epoch.
    virtual std::chrono::seconds Now() const = 0;
};

// The wall clock of this machine.
class SystemAccountClock final : public AccountClock {
public:
    std::chrono::seconds Now() const override;
};

class AccountRandom {
public:
    virtual ~AccountRandom() = default;
    // Fills `bytes` with values that nobody can predict.
    virtual void Fill(std::span<unsigned char> bytes) = 0;
};

// The operating system's cryptographic random source.
class SodiumAccountRandom final : public AccountRandom {
public:
    SodiumAccountRandom();
    void Fill(std::span<unsigned char> bytes) override;
};

} // namespace Tessel::Platform::Accounts
