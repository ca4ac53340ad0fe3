// How the account service's calls travel between the game and the account server: one POST path
// per operation, and the JSON bodies of its requests, results and errors. Both sides use these
// functions, so the two ends cannot disagree on a field.
#pragma once

#include "platform/account_service.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::RemoteAccounts {

// The path each operation is posted to.
inline constexpr std::string_view LOGIN_WITH_CUSTOM_ID_PATH = "/accounts/login-with-custom-id";
inline constexpr std::string_view LOGIN_WITH_EMAIL_PATH = "/accounts/login-with-email";
inline constexpr std::string_view LOGIN_WITH_DEVICE_ID_PATH = "/accounts/login-with-device-id";
inline constexpr std::string_view LOGIN_WITH_FACEBOOK_PATH = "/accounts/login-with-facebook";
inline constexpr std::string_view LOGIN_WITH_GOOGLE_ACCOUNT_PATH =
    "/accounts/login-with-google-account";
inline constexpr std::string_view ADD_USERNAME_PASSWORD_PATH = "/accounts/add-username-password";
inline constexpr std::string_view LINK_CUSTOM_ID_PATH = "/accounts/link-custom-id";
inline constexpr std::string_view UNLINK_DEVICE_ID_PATH = "/accounts/unlink-device-id";

inline constexpr std::string_view JSON_CONTENT_TYPE = "application/json";

// A decoded body, or the InvalidRequest error that says which field was wrong.
template <class Value>
using Decoded = std::variant<Value, AccountServiceError>;

// Requests. Decoding demands every field, with its JSON type and within its size, and refuses
// members it does not know; text that is not JSON is refused the same way.
std::string EncodeRequest(const LoginWithCustomIdRequest& request);
std::string EncodeRequest(const LoginWithEmailAddressRequest& request);
std::string EncodeRequest(const LoginWithDeviceIdRequest& request);
std::string EncodeRequest(const LoginWithFacebookRequest& request);
std::string EncodeRequest(const LoginWithGoogleAccountRequest& request);
std::string EncodeRequest(const AddUsernamePasswordRequest& request);
std::string EncodeRequest(const LinkCustomIdRequest& request);
std::string EncodeRequest(const UnlinkDeviceIdRequest& request);

template <class Request>
Decoded<Request> DecodeRequest(std::string_view body);

// Results, under the member "result" of a successful answer.
std::string EncodeResult(const LoginResult& result);
std::string EncodeResult(const AddUsernamePasswordResult& result);
std::string EncodeResult(const LinkCustomIdResult& result);
std::string EncodeResult(const UnlinkDeviceIdResult& result);

// Errors, under the member "error" of a refusing answer.
std::string EncodeError(const AccountServiceError& error);

// An answer of the server: its result, or the error it carries; nothing when the body is
// neither, checked as strictly as a request.
template <class Result>
std::optional<Decoded<Result>> DecodeAnswer(std::string_view body);

} // namespace Tessel::Platform::RemoteAccounts
