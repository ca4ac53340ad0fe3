// Where the account rules write the lines of refused requests and storage failures. The rules sit
// below the engine's log and are hosted by a server too, so they take a plain callback.
#pragma once

#include <functional>
#include <string_view>

namespace Tessel::Platform::Accounts {

// Receives one line per event; the lines never hold a password, a ticket or an identifier's text.
// An empty callback drops them.
using AccountLog = std::function<void(std::string_view line)>;

} // namespace Tessel::Platform::Accounts
