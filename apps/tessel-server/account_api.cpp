/*
 * Turns each account rule into a function from a JSON body to a status and a JSON body, and keeps
 * these functions in a table by path. The constructor fills the table through Route, which wraps a
 * typed rule in untyped steps: Decode, Call, then Answer. Handle only looks up the path and runs
 * the entry. Nothing changes the table after construction, so the const lookups need no lock;
 * whatever guarding the shared rules need is left to them.
 */
#include "account_api.h"

#include "backends/accounts/account_errors.h"
#include "backends/remote_accounts/account_wire.h"

#include <utility>

namespace Tessel::Server {

namespace {

using namespace Platform;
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
    case AccountErrorCode::LimitReached:
        return 429;
    case AccountErrorCode::ServiceBusy:
        return 503;
    case AccountErrorCode::UnknownError:
        return 500;
    // Any code not listed above becomes 403, so a newly added code compiles without complaint and
    // is sent as 403 until it gets a case.
    default:
        return 403;
    }
}

ApiAnswer Answer(const AccountServiceError& error) {
    return ApiAnswer{StatusOf(error.code), Wire::EncodeError(error)};
}

// Overload for what a rule returns: an error goes to the overload above, which picks its status,
// and a result is sent with 200.
template <class Result>
ApiAnswer Answer(const Accounts::AccountOutcome<Result>& outcome) {
    if (const auto* error = std::get_if<AccountServiceError>(&outcome)) {
        return Answer(*error);
    }
    return ApiAnswer{200, Wire::EncodeResult(std::get<Result>(outcome))};
}

// The operations that count what they do against the client they serve, and those that act on
// the account of a session ticket wherever it comes from.
template <class Request, class Result>
using ClientOperation = Accounts::AccountOutcome<Result> (Accounts::AccountRules::*)(
    const Request&, Accounts::ClientAddress);
template <class Request, class Result>
using TicketOperation =
    Accounts::AccountOutcome<Result> (Accounts::AccountRules::*)(const Request&);

template <class Request, class Perform>
ApiAnswer Decode(std::string_view body, Perform perform) {
    Wire::Decoded<Request> decoded = Wire::DecodeRequest<Request>(body);
    if (const auto* malformed = std::get_if<AccountServiceError>(&decoded)) {
        // The status is fixed here instead of coming from StatusOf, and the rule never runs on a
        // body that failed to decode.
        return ApiAnswer{400, Wire::EncodeError(*malformed)};
    }
    return Answer(perform(std::get<Request>(decoded)));
}

// Becomes the entry's hashesPasswords flag, by which the server picks the worker lane.
enum class Cost {
    Quick,          // looks up and stores only
    PasswordHashes, // hashes or checks a password
};

// Calls a rule, with the client when the rule counts what it does against one.
template <class Request, class Result>
Accounts::AccountOutcome<Result> Call(Accounts::AccountRules& rules,
                                      ClientOperation<Request, Result> rule, const Request& request,
                                      Accounts::ClientAddress client) {
    return (rules.*rule)(request, client);
}
// Chosen by the shape of the member pointer, so Route can pass a client to either kind of rule;
// this one drops it. Request is deduced from both the rule and the argument, so a route naming the
// wrong request type does not compile.
template <class Request, class Result>
Accounts::AccountOutcome<Result> Call(Accounts::AccountRules& rules,
                                      TicketOperation<Request, Result> rule, const Request& request,
                                      Accounts::ClientAddress) {
    return (rules.*rule)(request);
}

// Operation is a template parameter because AccountApi's struct of that name is private and cannot
// be named from here; the constructor, which can, passes it in.
template <class Request, class Operation, class Rule>
auto Route(std::string_view path, Accounts::AccountRules& rules, Rule rule, Cost cost) {
    return std::pair{
        std::string(path),
        Operation{[&rules, rule](std::string_view body, Accounts::ClientAddress client) {
                      return Decode<Request>(body, [&](const Request& request) {
                          return Call(rules, rule, request, client);
                      });
                  },
                  cost == Cost::PasswordHashes}};
}

} // namespace

// The caller's status is used as given: the server sends InvalidRequest with 404, 405 or 413,
// where StatusOf would say 400.
ApiAnswer ErrorAnswer(unsigned status, AccountErrorCode code, std::string_view message) {
    return ApiAnswer{status,
                     Wire::EncodeError(Platform::Accounts::MakeAccountError(code, message))};
}

AccountApi::AccountApi(Accounts::AccountRules& rules) {
    using Rules = Accounts::AccountRules;
    // Paths must differ, since a map keeps just one entry per key and would drop a second
    // silently. A rule that hashes passwords but is marked Quick would hold up the single quick
    // worker.
    operations_ = {
        Route<LoginWithCustomIdRequest, Operation>(Wire::LOGIN_WITH_CUSTOM_ID_PATH, rules,
                                                   &Rules::LoginWithCustomId, Cost::Quick),
        Route<LoginWithEmailAddressRequest, Operation>(Wire::LOGIN_WITH_EMAIL_PATH, rules,
                                                       &Rules::LoginWithEmailAddress,
                                                       Cost::PasswordHashes),
        Route<LoginWithDeviceIdRequest, Operation>(Wire::LOGIN_WITH_DEVICE_ID_PATH, rules,
                                                   &Rules::LoginWithDeviceId, Cost::Quick),
        Route<LoginWithFacebookRequest, Operation>(Wire::LOGIN_WITH_FACEBOOK_PATH, rules,
                                                   &Rules::LoginWithFacebook, Cost::Quick),
        Route<LoginWithGoogleAccountRequest, Operation>(Wire::LOGIN_WITH_GOOGLE_ACCOUNT_PATH, rules,
                                                        &Rules::LoginWithGoogleAccount,
                                                        Cost::Quick),
        Route<AddUsernamePasswordRequest, Operation>(Wire::ADD_USERNAME_PASSWORD_PATH, rules,
                                                     &Rules::AddUsernamePassword,
                                                     Cost::PasswordHashes),
        Route<LinkCustomIdRequest, Operation>(Wire::LINK_CUSTOM_ID_PATH, rules,
                                              &Rules::LinkCustomId, Cost::Quick),
        Route<UnlinkDeviceIdRequest, Operation>(Wire::UNLINK_DEVICE_ID_PATH, rules,
                                                &Rules::UnlinkDeviceId, Cost::Quick),
    };
}

bool AccountApi::Knows(std::string_view path) const {
    return operations_.contains(path);
}

bool AccountApi::HashesPasswords(std::string_view path) const {
    const auto found = operations_.find(path);
    // An unknown path gives false; the end check must come first, before the entry is read.
    return found != operations_.end() && found->second.hashesPasswords;
}

ApiAnswer AccountApi::Handle(std::string_view path, std::string_view body,
                             Accounts::ClientAddress client) const {
    // The match is exact, so a path with a query string finds nothing. The map's std::less<> lets
    // a string_view be looked up without building a string.
    const auto found = operations_.find(path);
    if (found == operations_.end()) {
        return ErrorAnswer(404, AccountErrorCode::InvalidRequest, "There is no operation here");
    }
    return found->second.perform(body, client);
}

} // namespace Tessel::Server
