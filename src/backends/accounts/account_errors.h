// Builds the errors the account rules answer with, so that every report reads the same way.
#pragma once

#include "platform/account_service.h"

#include <string_view>

namespace Tessel::Platform::Accounts {

// An error whose report is the message followed by its code, as in "... (error 1142)".
AccountServiceError MakeAccountError(AccountErrorCode code, std::string_view message);

} // namespace Tessel::Platform::Accounts
