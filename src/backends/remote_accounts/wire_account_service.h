// The account service as the account server's client sees it, whatever carries the requests:
// each call is encoded as the wire's JSON and posted to its operation's path, and the exchange's
// outcome is decoded into the call's continuation. A transport (a worker thread over Beast, the
// browser's fetch) says how a body travels and when its outcome is handed back.
#pragma once

#include "backends/remote_accounts/account_exchange.h"
#include "platform/account_service.h"

#include <functional>
#include <string>
#include <string_view>

namespace Tessel::Platform::RemoteAccounts {

class WireAccountService : public AccountService {
public:
    void LoginWithCustomId(const LoginWithCustomIdRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) final;
    void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                               AccountSuccess<LoginResult> onSuccess, AccountFailure onError) final;
    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) final;
    void LoginWithFacebook(const LoginWithFacebookRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) final;
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                AccountSuccess<LoginResult> onSuccess,
                                AccountFailure onError) final;
    void AddUsernamePassword(const AddUsernamePasswordRequest& request,
                             AccountSuccess<AddUsernamePasswordResult> onSuccess,
                             AccountFailure onError) final;
    void LinkCustomId(const LinkCustomIdRequest& request,
                      AccountSuccess<LinkCustomIdResult> onSuccess, AccountFailure onError) final;
    void UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                        AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                        AccountFailure onError) final;

protected:
    // What to do with an exchange's outcome; the transport calls it on the game's thread.
    using Deliver = std::function<void(const Exchanged& exchanged)>;

    // Posts `body` as JSON to `path` after the requests posted before, and hands the outcome to
    // `deliver` later on the game's thread, never inside this call.
    virtual void Post(std::string_view path, std::string body, Deliver deliver) = 0;

private:
    template <class Result>
    void Send(std::string_view path, std::string body, AccountSuccess<Result> onSuccess,
              AccountFailure onError);
};

} // namespace Tessel::Platform::RemoteAccounts
