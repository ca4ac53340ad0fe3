/*
 * Turns each account call into a path, a JSON body and one continuation for the transport. The
 * public methods pair a path constant with the encoded request and pass both to Send(), which
 * binds the caller's two callbacks into a Deliver and calls the virtual Post(). When the transport
 * later runs that Deliver, Hand() decodes the answer and calls at most one of the two callbacks.
 * The Result type, fixed by the success callback, decides how the answer is read.
 */
#include "backends/remote_accounts/wire_account_service.h"

#include "backends/accounts/account_errors.h"
#include "backends/remote_accounts/account_wire.h"

#include <optional>
#include <utility>

namespace Tessel::Platform::RemoteAccounts {

namespace {

// Used where the server gave no readable error of its own, so a caller sees a failed connection
// and an unreadable answer under the same code, told apart only by the text.
AccountServiceError TransportFailure(std::string_view what) {
    return Accounts::MakeAccountError(AccountErrorCode::UnknownError, what);
}

// Hands the outcome of one exchange to the continuation it belongs to; either may be empty.
template <class Result>
void Hand(const Exchanged& exchanged, const AccountSuccess<Result>& onSuccess,
          const AccountFailure& onError) {
    // A string in the exchange means that no HTTP answer came back, and the string says why.
    if (const auto* failure = std::get_if<std::string>(&exchanged)) {
        if (onError) {
            onError(TransportFailure(*failure));
        }
        return;
    }
    // The status does not choose between success and failure; the body alone does. It is only
    // quoted when the body cannot be read: a 502 with an HTML page ends as an error that mentions
    // "HTTP status 502".
    const HttpAnswer& answer = std::get<HttpAnswer>(exchanged);
    const std::optional<Decoded<Result>> decoded = DecodeAnswer<Result>(answer.body);
    if (!decoded) {
        if (onError) {
            onError(TransportFailure("The account server gave an answer that could not be read "
                                     "(HTTP status " +
                                     std::to_string(answer.status) + ")"));
        }
        return;
    }
    // A readable answer holds either the result or the server's own error, which is passed on with
    // its code unchanged.
    if (const auto* result = std::get_if<Result>(&*decoded)) {
        if (onSuccess) {
            onSuccess(*result);
        }
    } else if (onError) {
        onError(std::get<AccountServiceError>(*decoded));
    }
}

} // namespace

// Defined in this file because only the methods below use it; each use instantiates it for the
// result type of its onSuccess.
template <class Result>
void WireAccountService::Send(std::string_view path, std::string body,
                              AccountSuccess<Result> onSuccess, AccountFailure onError) {
    // The callbacks move into the continuation, since the caller's copies may be gone by the time
    // the outcome arrives.
    Post(path, std::move(body),
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](
             const Exchanged& exchanged) { Hand(exchanged, onSuccess, onError); });
}

// The request is encoded before this returns, so the caller's object need not outlive the call;
// the same holds for the methods below.
void WireAccountService::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                           AccountSuccess<LoginResult> onSuccess,
                                           AccountFailure onError) {
    Send(LOGIN_WITH_CUSTOM_ID_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

// EncodeRequest is picked by the request's type, but nothing checks that the path belongs to it,
// so a new operation must pair the two with care.
void WireAccountService::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                               AccountSuccess<LoginResult> onSuccess,
                                               AccountFailure onError) {
    Send(LOGIN_WITH_EMAIL_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

void WireAccountService::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                           AccountSuccess<LoginResult> onSuccess,
                                           AccountFailure onError) {
    Send(LOGIN_WITH_DEVICE_ID_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void WireAccountService::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                           AccountSuccess<LoginResult> onSuccess,
                                           AccountFailure onError) {
    Send(LOGIN_WITH_FACEBOOK_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void WireAccountService::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                AccountSuccess<LoginResult> onSuccess,
                                                AccountFailure onError) {
    Send(LOGIN_WITH_GOOGLE_ACCOUNT_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

// Unlike the logins, this and the next two calls each have their own result type, and an answer
// shaped for another operation is reported as unreadable.
void WireAccountService::AddUsernamePassword(const AddUsernamePasswordRequest& request,
                                             AccountSuccess<AddUsernamePasswordResult> onSuccess,
                                             AccountFailure onError) {
    Send(ADD_USERNAME_PASSWORD_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void WireAccountService::LinkCustomId(const LinkCustomIdRequest& request,
                                      AccountSuccess<LinkCustomIdResult> onSuccess,
                                      AccountFailure onError) {
    Send(LINK_CUSTOM_ID_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

void WireAccountService::UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                                        AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                                        AccountFailure onError) {
    Send(UNLINK_DEVICE_ID_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

} // namespace Tessel::Platform::RemoteAccounts
