// The player-account service: how the game logs a player in (as a guest by device, with e-mail
// and password, with a remembered identifier or with a social account) and adds or links ways of
// logging in to an account. The embedded service answers inside each call; a remote one answers
// later, on the main thread, so every call takes a success and an error continuation.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Tessel::Platform {

// The codes of a refused request. The first five are the ones the login screen reacts to; the
// 19xx codes are this service's own.
enum class AccountErrorCode : int {
    AccountNotFound = 1001,           // no account for that address, or none created for the login
    InvalidEmailAddress = 1005,       // the address is not shaped like an e-mail address
    InvalidPassword = 1008,           // the password is shorter or longer than the rules allow
    UnknownError = 1039,              // the service could not complete the request (storage, ...)
    InvalidEmailOrPassword = 1142,    // the address has an account, the password is not its own
    InvalidRequest = 1900,            // a field is missing, too long or not what it must be
    EmailAddressNotAvailable = 1901,  // another account has that address
    UserNameNotAvailable = 1902,      // another account has that user name
    TooManyAttempts = 1903,           // too many wrong passwords: wait before trying again
    SessionTicketRefused = 1904,      // the ticket is unknown, altered or expired
    LoginMethodNotSetUp = 1905,       // this way of logging in has no settings on this service
    IdentifierLinkedElsewhere = 1906, // the identifier belongs to another account (no force link)
    CredentialsAlreadySet = 1907,     // the account already has an e-mail address and password
    IdentifierNotLinked = 1908,       // the identifier is not linked to this account
    LimitReached = 1909,              // too many new accounts or open sessions: try again later
    ServiceBusy = 1910,               // the service has more work than it can take: try again soon
};

struct AccountServiceError {
    AccountErrorCode code = AccountErrorCode::UnknownError;
    std::string errorMessage; // one sentence for the player
    std::string errorReport;  // the message with the code and any detail, for labels and logs
};

// What is fetched with a login besides the account id and the newly-created flag, which always
// come back.
struct InfoRequestParameters {
    bool getUserAccountInfo = false; // the account's user name, when it has one
};

struct LoginResult {
    std::string accountId;
    std::string sessionTicket;           // proves the login to later calls until it expires
    bool newlyCreated = false;           // the login created the account
    std::optional<std::string> userName; // when asked for and the account has one
};

struct LoginWithCustomIdRequest {
    std::string titleId;
    std::string customId;
    bool createAccount = true; // make an account when no account has this identifier
    InfoRequestParameters infoRequestParameters;
};

struct LoginWithEmailAddressRequest {
    std::string titleId;
    std::string email;
    std::string password;
    InfoRequestParameters infoRequestParameters;
};

struct LoginWithDeviceIdRequest {
    std::string titleId;
    std::string deviceId; // the platform's per-device secure identifier
    std::string deviceModel;
    std::string operatingSystem;
    bool createAccount = true;
    InfoRequestParameters infoRequestParameters;
};

struct LoginWithFacebookRequest {
    std::string titleId;
    std::string accessToken;
    bool createAccount = true;
    InfoRequestParameters infoRequestParameters;
};

struct LoginWithGoogleAccountRequest {
    std::string titleId;
    std::string serverAuthCode; // the server authorisation code of the sign-in
    bool createAccount = true;
    InfoRequestParameters infoRequestParameters;
};

// Adds an e-mail address, a password and a user name to the account of the session ticket.
struct AddUsernamePasswordRequest {
    std::string sessionTicket;
    std::string userName;
    std::string email;
    std::string password;
};

struct AddUsernamePasswordResult {
    std::string userName;
};

// Links a custom identifier to the account of the session ticket. With `forceLink` an identifier
// that belongs to another account is moved to this one.
struct LinkCustomIdRequest {
    std::string sessionTicket;
    std::string customId;
    bool forceLink = false;
};

struct LinkCustomIdResult {};

// Removes a device identifier from the account of the session ticket.
struct UnlinkDeviceIdRequest {
    std::string sessionTicket;
    std::string deviceId;
};

struct UnlinkDeviceIdResult {};

template <class Result>
using AccountSuccess = std::function<void(const Result& result)>;
using AccountFailure = std::function<void(const AccountServiceError& error)>;

// Every call ends in exactly one of its two continuations, on the main thread; either may be
// empty when the caller does not care. An implementation may call it before the call returns.
class AccountService {
public:
    virtual ~AccountService() = default;

    virtual void LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                   AccountSuccess<LoginResult> onSuccess,
                                   AccountFailure onError) = 0;
    virtual void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                       AccountSuccess<LoginResult> onSuccess,
                                       AccountFailure onError) = 0;
    virtual void LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                   AccountSuccess<LoginResult> onSuccess,
                                   AccountFailure onError) = 0;
    virtual void LoginWithFacebook(const LoginWithFacebookRequest& request,
                                   AccountSuccess<LoginResult> onSuccess,
                                   AccountFailure onError) = 0;
    virtual void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                        AccountSuccess<LoginResult> onSuccess,
                                        AccountFailure onError) = 0;
    virtual void AddUsernamePassword(const AddUsernamePasswordRequest& request,
                                     AccountSuccess<AddUsernamePasswordResult> onSuccess,
                                     AccountFailure onError) = 0;
    virtual void LinkCustomId(const LinkCustomIdRequest& request,
                              AccountSuccess<LinkCustomIdResult> onSuccess,
                              AccountFailure onError) = 0;
    virtual void UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                                AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                                AccountFailure onError) = 0;
};

} // namespace Tessel::Platform
