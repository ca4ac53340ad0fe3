// The account server's operations as answers to bodies: finds the operation of a path, decodes
// its request, asks the account rules on behalf of the client it came from and encodes what they
// answered, with the HTTP status that goes with it. Knows nothing of sockets, so it is the same
// over HTTP and HTTPS; it may be called from several threads at once.
#pragma once

#include "backends/accounts/account_rules.h"
#include "platform/account_service.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Tessel::Server {

struct ApiAnswer {
    unsigned status = 200; // HTTP status
    std::string body;      // JSON: a result or an error
};

// An answer that carries an error of `code`, for refusals made before any operation runs.
ApiAnswer ErrorAnswer(unsigned status, Platform::AccountErrorCode code, std::string_view message);

class AccountApi {
public:
    // `rules` must outlive the API.
    explicit AccountApi(Platform::Accounts::AccountRules& rules);

    // Whether `path` is the path of an operation.
    bool Knows(std::string_view path) const;
    // Whether the operation of `path` hashes or checks a password, which takes long enough
    // that it must not hold up the operations that do not.
    bool HashesPasswords(std::string_view path) const;

    // Performs the operation of `path` (one the API knows) on the JSON `body` sent by `client`.
    // A body that is not that operation's request is answered with InvalidRequest and status 400.
    ApiAnswer Handle(std::string_view path, std::string_view body,
                     Platform::Accounts::ClientAddress client) const;

private:
    struct Operation {
        std::function<ApiAnswer(std::string_view body, Platform::Accounts::ClientAddress client)>
            perform;
        bool hashesPasswords = false;
    };

    std::map<std::string, Operation, std::less<>> operations_;
};

} // namespace Tessel::Server
