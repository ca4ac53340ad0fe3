#include "account_api.h"

#include "backends/accounts/account_errors.h"
#include "backends/remote_accounts/account_wire.h"

#include <optional>
#include <utility>

namespace Tessel::Server {

namespace {

using Platform::AccountErrorCode;
using Platform::AccountFailure;
using Platform::AccountService;
using Platform::AccountServiceError;
using Platform::AccountSuccess;
namespace Wire = Platform::RemoteAccounts;

// The HTTP status of a refusal. The client reads the code from the body; the status is for
// proxies, logs and people looking at them.
unsigned StatusOf(AccountErrorCode code) {
    switch (code) {
    case AccountErrorCode::InvalidRequest:
        return 400;
    case AccountErrorCode::SessionTicketRefused:
        return 401;
    case AccountErrorCode::TooManyAttempts:
        return 429;
    case AccountErrorCode::UnknownError:
        return 500;
    default:
        return 403;
    }
}

template <class Request, class Result>
using OperationOf = void (AccountService::*)(const Request&, AccountSuccess<Result>,
                                             AccountFailure);

template <class Request, class Result>
ApiAnswer Perform(AccountService& service, OperationOf<Request, Result> operation,
                  std::string_view body) {
    Wire::Decoded<Request> decoded = Wire::DecodeRequest<Request>(body);
    if (const auto* malformed = std::get_if<AccountServiceError>(&decoded)) {
        return ApiAnswer{400, Wire::EncodeError(*malformed)};
    }
    std::optional<ApiAnswer> answer;
    (service.*operation)(
        std::get<Request>(decoded),
        [&answer](const Result& result) {
            answer = ApiAnswer{200, Wire::EncodeResult(result)};
        },
        [&answer](const AccountServiceError& error) {
            answer = ApiAnswer{StatusOf(error.code), Wire::EncodeError(error)};
        });
    if (!answer) {
        return ErrorAnswer(500, AccountErrorCode::UnknownError,
                           "The account service did not answer the request");
    }
    return std::move(*answer);
}

template <class Request, class Result>
std::pair<std::string, std::function<ApiAnswer(std::string_view)>>
Route(std::string_view path, AccountService& service, OperationOf<Request, Result> operation) {
    return {std::string(path), [&service, operation](std::string_view body) {
                return Perform(service, operation, body);
            }};
}

} // namespace

ApiAnswer ErrorAnswer(unsigned status, AccountErrorCode code, std::string_view message) {
    return ApiAnswer{status,
                     Wire::EncodeError(Platform::Accounts::MakeAccountError(code, message))};
}

AccountApi::AccountApi(AccountService& service)
    : operations_{
          Route(Wire::LOGIN_WITH_CUSTOM_ID_PATH, service, &AccountService::LoginWithCustomId),
          Route(Wire::LOGIN_WITH_EMAIL_PATH, service, &AccountService::LoginWithEmailAddress),
          Route(Wire::LOGIN_WITH_DEVICE_ID_PATH, service, &AccountService::LoginWithDeviceId),
          Route(Wire::LOGIN_WITH_FACEBOOK_PATH, service, &AccountService::LoginWithFacebook),
          Route(Wire::LOGIN_WITH_GOOGLE_ACCOUNT_PATH, service,
                &AccountService::LoginWithGoogleAccount),
          Route(Wire::ADD_USERNAME_PASSWORD_PATH, service, &AccountService::AddUsernamePassword),
          Route(Wire::LINK_CUSTOM_ID_PATH, service, &AccountService::LinkCustomId),
          Route(Wire::UNLINK_DEVICE_ID_PATH, service, &AccountService::UnlinkDeviceId),
      } {}

bool AccountApi::Knows(std::string_view path) const {
    return operations_.contains(path);
}

ApiAnswer AccountApi::Handle(std::string_view path, std::string_view body) const {
    const auto found = operations_.find(path);
    if (found == operations_.end()) {
        return ErrorAnswer(404, AccountErrorCode::InvalidRequest, "There is no operation here");
    }
    return found->second(body);
}

} // namespace Tessel::Server
