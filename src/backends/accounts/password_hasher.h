// Where the account rules hash and check passwords. Each argon2id hash maps and unmaps tens of
// megabytes, which holds up every other thread of its process while it does; a host that must
// answer other requests meanwhile hashes in processes of their own instead of in its threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Accounts {

class PasswordHasher {
public:
    virtual ~PasswordHasher() = default;
    // The argon2id string of `password`; nothing when it could not be made.
    virtual std::optional<std::string> Hash(std::string_view password) = 0;
    // Whether `password` is the one of `passwordHash`; nothing when it could not be checked.
    virtual std::optional<bool> Verify(std::string_view passwordHash,
                                       std::string_view password) = 0;
};

// Hashes on the calling thread.
class InProcessPasswordHasher final : public PasswordHasher {
public:
    std::optional<std::string> Hash(std::string_view password) override;
    std::optional<bool> Verify(std::string_view passwordHash, std::string_view password) override;
};

} // namespace Tessel::Platform::Accounts
