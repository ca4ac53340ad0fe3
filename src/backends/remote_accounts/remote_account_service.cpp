#include "backends/remote_accounts/remote_account_service.h"

#include "backends/accounts/account_errors.h"
#include "backends/remote_accounts/account_wire.h"

#include <utility>

namespace Tessel::Platform::RemoteAccounts {

namespace {

AccountServiceError TransportFailure(std::string_view what) {
    return Accounts::MakeAccountError(AccountErrorCode::UnknownError, what);
}

// Hands the outcome of one exchange to the continuation it belongs to; either may be empty.
template <class Result>
void Deliver(const std::variant<HttpAnswer, std::string>& exchanged,
             const AccountSuccess<Result>& onSuccess, const AccountFailure& onError) {
    if (const auto* failure = std::get_if<std::string>(&exchanged)) {
        if (onError) {
            onError(TransportFailure(*failure));
        }
        return;
    }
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
    if (const auto* result = std::get_if<Result>(&*decoded)) {
        if (onSuccess) {
            onSuccess(*result);
        }
    } else if (onError) {
        onError(std::get<AccountServiceError>(*decoded));
    }
}

} // namespace

RemoteAccountService::Created RemoteAccountService::Create(AccountServerAddress address) {
    Created created;
    AccountHttpClient::Created client = AccountHttpClient::Create(std::move(address));
    if (!client.client) {
        created.error = std::move(client.error);
        return created;
    }
    created.service =
        std::unique_ptr<RemoteAccountService>(new RemoteAccountService(std::move(client.client)));
    return created;
}

RemoteAccountService::RemoteAccountService(std::unique_ptr<AccountHttpClient> client)
    : client_(std::move(client)), worker_([this] { Work(); }) {}

RemoteAccountService::~RemoteAccountService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

int RemoteAccountService::Poll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(answered_);
    }
    for (const auto& deliver : ready) {
        deliver();
    }
    return static_cast<int>(ready.size());
}

void RemoteAccountService::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        auto exchanged = client_->Post(job.path, job.body);
        std::lock_guard lock(mutex_);
        answered_.push_back([deliver = std::move(job.deliver), exchanged = std::move(exchanged)] {
            deliver(exchanged);
        });
    }
}

template <class Result>
void RemoteAccountService::Send(std::string_view path, std::string body,
                                AccountSuccess<Result> onSuccess, AccountFailure onError) {
    Job job{path, std::move(body),
            [onSuccess = std::move(onSuccess),
             onError = std::move(onError)](const std::variant<HttpAnswer, std::string>& exchanged) {
                Deliver(exchanged, onSuccess, onError);
            }};
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RemoteAccountService::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                             AccountSuccess<LoginResult> onSuccess,
                                             AccountFailure onError) {
    Send(LOGIN_WITH_CUSTOM_ID_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void RemoteAccountService::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                                 AccountSuccess<LoginResult> onSuccess,
                                                 AccountFailure onError) {
    Send(LOGIN_WITH_EMAIL_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

void RemoteAccountService::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                             AccountSuccess<LoginResult> onSuccess,
                                             AccountFailure onError) {
    Send(LOGIN_WITH_DEVICE_ID_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void RemoteAccountService::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                             AccountSuccess<LoginResult> onSuccess,
                                             AccountFailure onError) {
    Send(LOGIN_WITH_FACEBOOK_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void RemoteAccountService::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                  AccountSuccess<LoginResult> onSuccess,
                                                  AccountFailure onError) {
    Send(LOGIN_WITH_GOOGLE_ACCOUNT_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void RemoteAccountService::AddUsernamePassword(const AddUsernamePasswordRequest& request,
                                               AccountSuccess<AddUsernamePasswordResult> onSuccess,
                                               AccountFailure onError) {
    Send(ADD_USERNAME_PASSWORD_PATH, EncodeRequest(request), std::move(onSuccess),
         std::move(onError));
}

void RemoteAccountService::LinkCustomId(const LinkCustomIdRequest& request,
                                        AccountSuccess<LinkCustomIdResult> onSuccess,
                                        AccountFailure onError) {
    Send(LINK_CUSTOM_ID_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

void RemoteAccountService::UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                                          AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                                          AccountFailure onError) {
    Send(UNLINK_DEVICE_ID_PATH, EncodeRequest(request), std::move(onSuccess), std::move(onError));
}

} // namespace Tessel::Platform::RemoteAccounts
