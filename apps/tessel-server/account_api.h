// The account server's operations as answers to bodies: finds the operation of a path, decodes
// its request, asks the account service and encodes what it answered, with the HTTP status
// that goes with it. Knows nothing of sockets, so it is the same over HTTP and HTTPS.
#pragma once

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
    // `service` must answer every call before it returns (the account rules over the server's
    // own storage do) and outlive the API.
    explicit AccountApi(Platform::AccountService& service);

    // Whether `path` is the path of an operation.
    bool Knows(std::string_view path) const;

    // Performs the operation of `path` (one the API knows) on the JSON `body`. A body that is
    // not that operation's request is answered with InvalidRequest and status 400.
    ApiAnswer Handle(std::string_view path, std::string_view body) const;

private:
    using Operation = std::function<ApiAnswer(std::string_view body)>;

    std::map<std::string, Operation, std::less<>> operations_;
};

} // namespace Tessel::Server
