// One exchange with the account server: the answer's status and body, or the text of the
// failure when no answer came (no connection, a timeout, a broken transfer).
#pragma once

#include <string>
#include <variant>

namespace Tessel::Platform::RemoteAccounts {

struct HttpAnswer {
    unsigned status = 0;
    std::string body;
};

using Exchanged = std::variant<HttpAnswer, std::string>;

} // namespace Tessel::Platform::RemoteAccounts
