/*
 * Fills an error's code, its message and a report joining the two, with the code written as its
 * enum number.
 */
#include "backends/accounts/account_errors.h"

#include <string>

namespace Tessel::Platform::Accounts {

AccountServiceError MakeAccountError(AccountErrorCode code, std::string_view message) {
    AccountServiceError error;
    error.code = code;
    error.errorMessage = std::string(message);
    error.errorReport =
        error.errorMessage + " (error " + std::to_string(static_cast<int>(code)) + ")";
    return error;
}

} // namespace Tessel::Platform::Accounts
