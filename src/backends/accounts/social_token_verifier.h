// How the account rules learn who a social login is: a verifier per provider turns the token or
// code the client sent into the provider's stable user id. A provider without settings on this
// service refuses every token with a plain "not set up" error.
#pragma once

#include "platform/account_service.h"

#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::Accounts {

// The provider's user id, or why the token was refused.
using SocialVerification = std::variant<std::string, AccountServiceError>;

class SocialTokenVerifier {
public:
    virtual ~SocialTokenVerifier() = default;
    virtual SocialVerification Verify(std::string_view token) = 0;
};

// The verifier of a provider this service has no application settings for.
class NotSetUpTokenVerifier final : public SocialTokenVerifier {
public:
    // `providerName` as the player knows it, such as "Facebook".
    explicit NotSetUpTokenVerifier(std::string providerName)
        : providerName_(std::move(providerName)) {}

    SocialVerification Verify(std::string_view token) override;

private:
    std::string providerName_;
};

} // namespace Tessel::Platform::Accounts
