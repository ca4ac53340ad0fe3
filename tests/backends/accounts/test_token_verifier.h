// A social sign-in verifier for tests: it knows a fixed set of tokens and the provider user ids
// they stand for, and refuses every other token the way a provider would.
#pragma once

#include "backends/accounts/account_errors.h"
#include "backends/accounts/social_token_verifier.h"

#include <map>
#include <string>
#include <utility>

namespace Tessel::Platform::Accounts::Testing {

class TestTokenVerifier final : public SocialTokenVerifier {
public:
    explicit TestTokenVerifier(std::map<std::string, std::string, std::less<>> userIdsByToken)
        : userIdsByToken_(std::move(userIdsByToken)) {}

    SocialVerification Verify(std::string_view token) override {
        const auto found = userIdsByToken_.find(token);
        if (found == userIdsByToken_.end()) {
            return MakeAccountError(AccountErrorCode::InvalidRequest,
                                    "The provider does not know this token");
        }
        return found->second;
    }

private:
    std::map<std::string, std::string, std::less<>> userIdsByToken_;
};

} // namespace Tessel::Platform::Accounts::Testing
