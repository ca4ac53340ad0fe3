#include "backends/remote_accounts/account_wire.h"

#include "backends/accounts/account_errors.h"
#include "backends/accounts/account_secrets.h"
#include "backends/accounts/request_limits.h"
#include "core/json_reader.h"

#include <cstddef>
#include <set>
#include <utility>

namespace Tessel::Platform::RemoteAccounts {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The size cap of fields for which the account rules have their own refusal when the text is
// too long (an address, a password, a ticket): the wire lets such text through up to this size
// so that both services answer it with the same code, and refuses only what no rule would read.
constexpr std::size_t MAX_RULED_TEXT_LENGTH = 1024; // bytes
constexpr std::size_t MAX_ACCOUNT_ID_LENGTH = 64;   // bytes
constexpr std::size_t MAX_MESSAGE_LENGTH = 1024;    // bytes: an error's message and report
// Objects and arrays open at once; no body of this protocol nests deeper than an answer holding
// a record holding a record.
constexpr std::size_t MAX_NESTING_DEPTH = 4;
constexpr long long MAX_ERROR_CODE = 9999;

AccountServiceError Malformed(const std::string& problem) {
    return Accounts::MakeAccountError(AccountErrorCode::InvalidRequest,
                                      "The request is malformed: " + problem);
}

// Reads the fields of one JSON object into a record. The first problem found is kept, with the
// place of the field, and later fields are not read.
class FieldReader {
public:
    FieldReader(const Json& object, std::string place) : object_(object), place_(std::move(place)) {
        if (!object_.is_object()) {
            problem = (place_.empty() ? std::string("the body") : place_) + " is not an object";
        }
    }

    void Text(std::string_view name, std::string& target, std::size_t maxLength) {
        if (const Json* value = Member(name)) {
            if (!value->is_string()) {
                Fail(name, "is not a string");
            } else if (value->get_ref<const std::string&>().size() > maxLength) {
                Fail(name, "is longer than " + std::to_string(maxLength) + " bytes");
            } else {
                target = value->get<std::string>();
            }
        }
    }

    void OptionalText(std::string_view name, std::optional<std::string>& target,
                      std::size_t maxLength) {
        if (object_.is_object() && object_.contains(name)) {
            target.emplace();
            Text(name, *target, maxLength);
        } else {
            target.reset();
        }
    }

    void Flag(std::string_view name, bool& target) {
        if (const Json* value = Member(name)) {
            if (!value->is_boolean()) {
                Fail(name, "is not true or false");
            } else {
                target = value->get<bool>();
            }
        }
    }

    void Code(std::string_view name, AccountErrorCode& target) {
        if (const Json* value = Member(name)) {
            if (!value->is_number_integer() || value->get<long long>() < 0 ||
                value->get<long long>() > MAX_ERROR_CODE) {
                Fail(name, "is not an error code");
            } else {
                target = static_cast<AccountErrorCode>(value->get<int>());
            }
        }
    }

    template <class Record>
    void Nested(std::string_view name, Record& target) {
        if (const Json* value = Member(name)) {
            FieldReader reader(*value, PlaceOf(name));
            Describe(reader, target);
            reader.CheckNoOtherMembers();
            if (reader.problem) {
                problem = std::move(reader.problem);
            }
        }
    }

    // Records the first member that no field of the record named.
    void CheckNoOtherMembers() {
        if (problem || !object_.is_object()) {
            return;
        }
        for (const auto& [key, value] : object_.items()) {
            if (!known_.contains(key)) {
                problem = PlaceOf(key) + " is not a field of this request";
                return;
            }
        }
    }

    std::optional<std::string> problem;

private:
    // The member `name`, or nothing (with the problem recorded) when it is missing.
    const Json* Member(std::string_view name) {
        known_.emplace(name);
        if (problem) {
            return nullptr;
        }
        const auto found = object_.find(name);
        if (found == object_.end()) {
            Fail(name, "is missing");
            return nullptr;
        }
        return &*found;
    }

    void Fail(std::string_view name, const std::string& what) {
        if (!problem) {
            problem = PlaceOf(name) + " " + what;
        }
    }

    std::string PlaceOf(std::string_view name) const {
        return place_.empty() ? std::string(name) : place_ + "." + std::string(name);
    }

    const Json& object_;
    std::string place_;
    std::set<std::string, std::less<>> known_;
};

// Writes the fields of a record into one JSON object, in the order they are described.
class FieldWriter {
public:
    void Text(std::string_view name, const std::string& value, std::size_t) {
        object[std::string(name)] = value;
    }
    void OptionalText(std::string_view name, const std::optional<std::string>& value, std::size_t) {
        if (value) {
            object[std::string(name)] = *value;
        }
    }
    void Flag(std::string_view name, bool value) { object[std::string(name)] = value; }
    void Code(std::string_view name, AccountErrorCode value) {
        object[std::string(name)] = static_cast<int>(value);
    }
    template <class Record>
    void Nested(std::string_view name, Record& value) {
        FieldWriter writer;
        Describe(writer, value);
        object[std::string(name)] = std::move(writer.object);
    }

    OrderedJson object = OrderedJson::object();
};

// The one description of each body's fields, walked by the reader and by the writer.

template <class V>
void Describe(V& v, InfoRequestParameters& r) {
    v.Flag("getUserAccountInfo", r.getUserAccountInfo);
}

template <class V>
void Describe(V& v, LoginWithCustomIdRequest& r) {
    v.Text("titleId", r.titleId, Accounts::MAX_TITLE_ID_LENGTH);
    v.Text("customId", r.customId, Accounts::MAX_IDENTIFIER_LENGTH);
    v.Flag("createAccount", r.createAccount);
    v.Nested("infoRequestParameters", r.infoRequestParameters);
}

template <class V>
void Describe(V& v, LoginWithEmailAddressRequest& r) {
    v.Text("titleId", r.titleId, Accounts::MAX_TITLE_ID_LENGTH);
    v.Text("email", r.email, MAX_RULED_TEXT_LENGTH);
    v.Text("password", r.password, MAX_RULED_TEXT_LENGTH);
    v.Nested("infoRequestParameters", r.infoRequestParameters);
}

template <class V>
void Describe(V& v, LoginWithDeviceIdRequest& r) {
    v.Text("titleId", r.titleId, Accounts::MAX_TITLE_ID_LENGTH);
    v.Text("deviceId", r.deviceId, Accounts::MAX_IDENTIFIER_LENGTH);
    v.Text("deviceModel", r.deviceModel, Accounts::MAX_DEVICE_TEXT_LENGTH);
    v.Text("operatingSystem", r.operatingSystem, Accounts::MAX_DEVICE_TEXT_LENGTH);
    v.Flag("createAccount", r.createAccount);
    v.Nested("infoRequestParameters", r.infoRequestParameters);
}

template <class V>
void Describe(V& v, LoginWithFacebookRequest& r) {
    v.Text("titleId", r.titleId, Accounts::MAX_TITLE_ID_LENGTH);
    v.Text("accessToken", r.accessToken, Accounts::MAX_SOCIAL_TOKEN_LENGTH);
    v.Flag("createAccount", r.createAccount);
    v.Nested("infoRequestParameters", r.infoRequestParameters);
}

template <class V>
void Describe(V& v, LoginWithGoogleAccountRequest& r) {
    v.Text("titleId", r.titleId, Accounts::MAX_TITLE_ID_LENGTH);
    v.Text("serverAuthCode", r.serverAuthCode, Accounts::MAX_SOCIAL_TOKEN_LENGTH);
    v.Flag("createAccount", r.createAccount);
    v.Nested("infoRequestParameters", r.infoRequestParameters);
}

template <class V>
void Describe(V& v, AddUsernamePasswordRequest& r) {
    v.Text("sessionTicket", r.sessionTicket, MAX_RULED_TEXT_LENGTH);
    v.Text("userName", r.userName, Accounts::MAX_USER_NAME_LENGTH);
    v.Text("email", r.email, MAX_RULED_TEXT_LENGTH);
    v.Text("password", r.password, MAX_RULED_TEXT_LENGTH);
}

template <class V>
void Describe(V& v, LinkCustomIdRequest& r) {
    v.Text("sessionTicket", r.sessionTicket, MAX_RULED_TEXT_LENGTH);
    v.Text("customId", r.customId, Accounts::MAX_IDENTIFIER_LENGTH);
    v.Flag("forceLink", r.forceLink);
}

template <class V>
void Describe(V& v, UnlinkDeviceIdRequest& r) {
    v.Text("sessionTicket", r.sessionTicket, MAX_RULED_TEXT_LENGTH);
    v.Text("deviceId", r.deviceId, Accounts::MAX_IDENTIFIER_LENGTH);
}

template <class V>
void Describe(V& v, LoginResult& r) {
    v.Text("accountId", r.accountId, MAX_ACCOUNT_ID_LENGTH);
    v.Text("sessionTicket", r.sessionTicket, 2 * Accounts::SESSION_TICKET_SIZE);
    v.Flag("newlyCreated", r.newlyCreated);
    v.OptionalText("userName", r.userName, Accounts::MAX_USER_NAME_LENGTH);
}

template <class V>
void Describe(V& v, AddUsernamePasswordResult& r) {
    v.Text("userName", r.userName, Accounts::MAX_USER_NAME_LENGTH);
}

template <class V>
void Describe(V&, LinkCustomIdResult&) {}

template <class V>
void Describe(V&, UnlinkDeviceIdResult&) {}

template <class V>
void Describe(V& v, AccountServiceError& r) {
    v.Code("code", r.code);
    v.Text("errorMessage", r.errorMessage, MAX_MESSAGE_LENGTH);
    v.Text("errorReport", r.errorReport, MAX_MESSAGE_LENGTH);
}

// Text as JSON; text that is not valid UTF-8 has its broken bytes replaced rather than throwing.
std::string Dump(const OrderedJson& document) {
    return document.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

template <class Record>
std::string Encode(const Record& record) {
    Record copy = record;
    FieldWriter writer;
    Describe(writer, copy);
    return Dump(writer.object);
}

// Parses `body` as the game's resources are parsed, so that a member given twice is refused
// rather than read as its last value; nothing, with the problem, when it is not JSON, holds a
// member twice or nests deeper than any body of the protocol.
std::optional<Json> Parse(std::string_view body, std::string& problem) {
    Core::ResourceProblems problems("the body");
    std::optional<Core::JsonDocument> document =
        Core::ParseJsonDocument(body, problems, MAX_NESTING_DEPTH);
    if (!document || !problems.IsEmpty()) {
        problem = problems.First();
        return std::nullopt;
    }
    return std::move(document->root);
}

// Reads `object` into `record`; the problem found, if any.
template <class Record>
std::optional<std::string> ReadRecord(const Json& object, std::string place, Record& record) {
    FieldReader reader(object, std::move(place));
    Describe(reader, record);
    reader.CheckNoOtherMembers();
    return std::move(reader.problem);
}

// An error's text cut to the length its reader takes, so that a refusal that quotes a long or
// malformed request is still read as the refusal it is. Malformed text is cut to a third, since
// the writer puts the three bytes of U+FFFD for each of its malformed bytes.
std::string WithinMessageLength(std::string text) {
    if (text.size() <= MAX_MESSAGE_LENGTH / 3) {
        return text;
    }
    bool wellFormed = true;
    try {
        static_cast<void>(Json(text).dump());
    } catch (const Json::type_error&) {
        wellFormed = false;
    }
    std::size_t end = wellFormed ? MAX_MESSAGE_LENGTH : MAX_MESSAGE_LENGTH / 3;
    if (text.size() <= end) {
        return text;
    }
    // A well-formed text is cut before a character, never inside one.
    while (wellFormed && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

template <class Result>
std::string EncodeAnswer(std::string_view member, const Result& result) {
    Result copy = result;
    FieldWriter writer;
    Describe(writer, copy);
    OrderedJson answer = OrderedJson::object();
    answer[std::string(member)] = std::move(writer.object);
    return Dump(answer);
}

} // namespace

std::string EncodeRequest(const LoginWithCustomIdRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const LoginWithEmailAddressRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const LoginWithDeviceIdRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const LoginWithFacebookRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const LoginWithGoogleAccountRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const AddUsernamePasswordRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const LinkCustomIdRequest& request) {
    return Encode(request);
}
std::string EncodeRequest(const UnlinkDeviceIdRequest& request) {
    return Encode(request);
}

template <class Request>
Decoded<Request> DecodeRequest(std::string_view body) {
    std::string unparsed;
    const std::optional<Json> document = Parse(body, unparsed);
    if (!document) {
        return Malformed(unparsed);
    }
    Request request{};
    if (std::optional<std::string> problem = ReadRecord(*document, "", request)) {
        return Malformed(*problem);
    }
    return request;
}

template Decoded<LoginWithCustomIdRequest> DecodeRequest(std::string_view);
template Decoded<LoginWithEmailAddressRequest> DecodeRequest(std::string_view);
template Decoded<LoginWithDeviceIdRequest> DecodeRequest(std::string_view);
template Decoded<LoginWithFacebookRequest> DecodeRequest(std::string_view);
template Decoded<LoginWithGoogleAccountRequest> DecodeRequest(std::string_view);
template Decoded<AddUsernamePasswordRequest> DecodeRequest(std::string_view);
template Decoded<LinkCustomIdRequest> DecodeRequest(std::string_view);
template Decoded<UnlinkDeviceIdRequest> DecodeRequest(std::string_view);

std::string EncodeResult(const LoginResult& result) {
    return EncodeAnswer("result", result);
}
std::string EncodeResult(const AddUsernamePasswordResult& result) {
    return EncodeAnswer("result", result);
}
std::string EncodeResult(const LinkCustomIdResult& result) {
    return EncodeAnswer("result", result);
}
std::string EncodeResult(const UnlinkDeviceIdResult& result) {
    return EncodeAnswer("result", result);
}

std::string EncodeError(const AccountServiceError& error) {
    AccountServiceError within = error;
    within.errorMessage = WithinMessageLength(std::move(within.errorMessage));
    within.errorReport = WithinMessageLength(std::move(within.errorReport));
    return EncodeAnswer("error", within);
}

template <class Result>
std::optional<Decoded<Result>> DecodeAnswer(std::string_view body) {
    std::string unparsed;
    const std::optional<Json> document = Parse(body, unparsed);
    if (!document || !document->is_object() || document->size() != 1) {
        return std::nullopt;
    }
    if (const auto error = document->find("error"); error != document->end()) {
        AccountServiceError refusal;
        if (ReadRecord(*error, "error", refusal)) {
            return std::nullopt;
        }
        return Decoded<Result>(std::move(refusal));
    }
    if (const auto found = document->find("result"); found != document->end()) {
        Result result{};
        if (ReadRecord(*found, "result", result)) {
            return std::nullopt;
        }
        return Decoded<Result>(std::move(result));
    }
    return std::nullopt;
}

template std::optional<Decoded<LoginResult>> DecodeAnswer(std::string_view);
template std::optional<Decoded<AddUsernamePasswordResult>> DecodeAnswer(std::string_view);
template std::optional<Decoded<LinkCustomIdResult>> DecodeAnswer(std::string_view);
template std::optional<Decoded<UnlinkDeviceIdResult>> DecodeAnswer(std::string_view);

} // namespace Tessel::Platform::RemoteAccounts
