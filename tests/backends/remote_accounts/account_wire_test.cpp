/*
 * Sends requests and answers through the wire encoding and back, and feeds the decoders bodies
 * they must refuse. DecodeRequest gives either the request or an AccountServiceError; DecodeAnswer
 * can also come back empty, which means the body is neither a result nor an error. Accepted
 * unwraps the decodings a test expects to succeed, while the refusal tests look for the error
 * alternative themselves. The last tests cover long messages and bytes that are no UTF-8, which
 * must still encode to something the decoder reads.
 */
#include "backends/remote_accounts/account_wire.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace Tessel::Platform::RemoteAccounts {
namespace {

// Unwraps a decoding that should have succeeded. A refusal is recorded as a failure with its
// report, and a default Value is returned so that the calling test goes on to its other checks
// instead of throwing from std::get.
template <class Value>
Value Accepted(const Decoded<Value>& decoded) {
    if (const auto* error = std::get_if<AccountServiceError>(&decoded)) {
        ADD_FAILURE() << "refused: " << error->errorReport;
        return Value{};
    }
    return std::get<Value>(decoded);
}

TEST(AccountWireTest, RequestsComeBackAsTheyWereSent) {
    // One flag is false and the nested one true, so a decoder that gave both the same value would
    // fail.
    LoginWithDeviceIdRequest device{"tessel", "device-1", "Pixel", "Android 14", false, {true}};
    const auto decodedDevice =
        Accepted(DecodeRequest<LoginWithDeviceIdRequest>(EncodeRequest(device)));
    EXPECT_EQ(decodedDevice.titleId, "tessel");
    EXPECT_EQ(decodedDevice.deviceId, "device-1");
    EXPECT_EQ(decodedDevice.deviceModel, "Pixel");
    EXPECT_EQ(decodedDevice.operatingSystem, "Android 14");
    EXPECT_FALSE(decodedDevice.createAccount);
    EXPECT_TRUE(decodedDevice.infoRequestParameters.getUserAccountInfo);

    // The quote and the backslash in the password have to be escaped inside a JSON string;
    // otherwise the body would break or decode to another password.
    AddUsernamePasswordRequest credentials{"ticket", "ann", "Ann@Example.org", "pa\"ss\\word"};
    const auto decodedCredentials =
        Accepted(DecodeRequest<AddUsernamePasswordRequest>(EncodeRequest(credentials)));
    EXPECT_EQ(decodedCredentials.sessionTicket, "ticket");
    EXPECT_EQ(decodedCredentials.userName, "ann");
    EXPECT_EQ(decodedCredentials.email, "Ann@Example.org");
    EXPECT_EQ(decodedCredentials.password, "pa\"ss\\word");

    LinkCustomIdRequest link{"ticket", "guid-1", true};
    const auto decodedLink = Accepted(DecodeRequest<LinkCustomIdRequest>(EncodeRequest(link)));
    EXPECT_EQ(decodedLink.customId, "guid-1");
    EXPECT_TRUE(decodedLink.forceLink);
}

TEST(AccountWireTest, AnswersCarryTheirResultOrTheirError) {
    LoginResult login{"ACCOUNT1", std::string(64, 'a'), true, "ann"};
    const auto decoded = DecodeAnswer<LoginResult>(EncodeResult(login));
    // An answer is checked in two steps: first that the body was an answer at all, then, through
    // Accepted, that it was a result and not an error.
    ASSERT_TRUE(decoded);
    const LoginResult result = Accepted(*decoded);
    EXPECT_EQ(result.accountId, "ACCOUNT1");
    EXPECT_EQ(result.sessionTicket, std::string(64, 'a'));
    EXPECT_TRUE(result.newlyCreated);
    EXPECT_EQ(result.userName, "ann");

    // A user name that is not set has to stay absent on the way back, not turn into an empty
    // string.
    login.userName.reset();
    const auto withoutName = DecodeAnswer<LoginResult>(EncodeResult(login));
    ASSERT_TRUE(withoutName);
    EXPECT_FALSE(Accepted(*withoutName).userName.has_value());

    const AccountServiceError refusal{AccountErrorCode::InvalidEmailOrPassword, "Wrong",
                                      "Wrong (error 1142)"};
    // The caller asks for a LoginResult here too; it is the body that decides whether the error
    // alternative comes back.
    const auto refused = DecodeAnswer<LoginResult>(EncodeError(refusal));
    ASSERT_TRUE(refused);
    const auto* error = std::get_if<AccountServiceError>(&*refused);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, AccountErrorCode::InvalidEmailOrPassword);
    EXPECT_EQ(error->errorReport, "Wrong (error 1142)");
}

struct MalformedCase {
    const char* what;
    std::string body;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of MalformedCase. With it a parameter prints as its short description instead of as raw bytes.
void PrintTo(const MalformedCase& entry, std::ostream* out) {
    *out << entry.what;
}

class MalformedRequestTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRequestTest, IsRefusedAsAnInvalidRequest) {
    const auto decoded = DecodeRequest<LoginWithEmailAddressRequest>(GetParam().body);
    const auto* error = std::get_if<AccountServiceError>(&decoded);
    ASSERT_NE(error, nullptr) << GetParam().what;
    EXPECT_EQ(error->code, AccountErrorCode::InvalidRequest) << GetParam().what;
}

// A valid fragment shared by most cases, so that a body built with it goes wrong only in the part
// its case is about.
const std::string INFO = R"("infoRequestParameters":{"getUserAccountInfo":false})";

// The decoder is strict: it converts no number to a string and no string to a flag, and it refuses
// unknown and repeated members both at the top level and inside infoRequestParameters.
INSTANTIATE_TEST_SUITE_P(
    AccountWire, MalformedRequestTest,
    ::testing::Values(
        MalformedCase{"text that is not JSON", R"({"titleId":)"},
        MalformedCase{"an empty body", ""}, MalformedCase{"an array", R"(["tessel"])"},
        MalformedCase{"a missing field", R"({"titleId":"tessel","email":"a@b.org",)" + INFO + "}"},
        MalformedCase{"a number for a string",
                      R"({"titleId":"tessel","email":7,"password":"secret1",)" + INFO + "}"},
        MalformedCase{"a string for a flag",
                      R"({"titleId":"tessel","email":"a@b.org","password":"secret1",)"
                      R"("infoRequestParameters":{"getUserAccountInfo":"yes"}})"},
        MalformedCase{
            "an unknown member",
            R"({"titleId":"tessel","email":"a@b.org","password":"secret1","admin":true,)" + INFO +
                "}"},
        MalformedCase{"an unknown nested member",
                      R"({"titleId":"tessel","email":"a@b.org","password":"secret1",)"
                      R"("infoRequestParameters":{"getUserAccountInfo":false,"all":true}})"},
        MalformedCase{"a field longer than any the rules read",
                      R"({"titleId":"tessel","email":"a@b.org","password":")" +
                          std::string(2000, 'x') + R"(",)" + INFO + "}"},
        MalformedCase{"a member given twice",
                      R"({"titleId":"tessel","email":"a@b.org","email":"c@d.org",)"
                      R"("password":"secret1",)" +
                          INFO + "}"},
        MalformedCase{"a nested member given twice",
                      R"({"titleId":"tessel","email":"a@b.org","password":"secret1",)"
                      R"("infoRequestParameters":{"getUserAccountInfo":false,)"
                      R"("getUserAccountInfo":true}})"},
        MalformedCase{"nesting deeper than any request",
                      R"({"titleId":"tessel","email":"a@b.org","password":"secret1",)" + INFO +
                          R"(,"x":[[[[[[[[[[]]]]]]]]]]})"}));

TEST(AccountWireTest, AMemberGivenTwiceIsNamedInTheRefusal) {
    const auto decoded = DecodeRequest<LoginWithEmailAddressRequest>(
        R"({"titleId":"tessel","password":"secret1","password":"secret2","email":"a@b.org",)" +
        INFO + "}");
    const auto* error = std::get_if<AccountServiceError>(&decoded);
    ASSERT_NE(error, nullptr);
    // The message has to name the repeated field, since the error code is the same for other
    // malformed bodies.
    EXPECT_NE(error->errorMessage.find("password: duplicate member"), std::string::npos)
        << error->errorMessage;
}

TEST(AccountWireTest, AnAnswerThatIsNeitherResultNorErrorIsNotAnAnswer) {
    // Besides bodies that are no JSON, the list holds a result without its other members, a code
    // sent as text, a code given twice, result and error together, and neither of the two.
    for (const std::string body :
         {"", "<html>", R"({"result":{"accountId":"A"}})", R"({"error":{"code":"1142"}})",
          R"({"error":{"code":1142,"code":1001,"errorMessage":"","errorReport":""}})",
          R"({"result":{},"error":{}})", R"({"other":{}})"}) {
        EXPECT_FALSE(DecodeAnswer<LoginResult>(body)) << body;
    }
}

TEST(AccountWireTest, TextThatIsNotUtf8IsEncodedWithoutThrowing) {
    LoginWithEmailAddressRequest request{"tessel", "a@b.org", "bad\xff\xfe", {}};
    const auto decoded = DecodeRequest<LoginWithEmailAddressRequest>(EncodeRequest(request));
    // The bytes 0xff and 0xfe occur in no valid UTF-8 text, so the password cannot arrive as it
    // was sent. What counts is that the body still encodes and decodes.
    EXPECT_NE(Accepted(decoded).password, request.password);
}

TEST(AccountWireTest, ARefusalThatQuotesALongOrMalformedBodyIsStillReadAsThatRefusal) {
    // The parser's message quotes the text it stopped at: here a long run of line ends, each
    // shown as "<U+000A>", and a byte that is no UTF-8.
    const std::string notJson = R"({"titleId")" + std::string(200, '\n') + "\xff";
    // Shown that way, the 200 line ends alone come to 1600 characters.
    const auto refused = DecodeRequest<LoginWithEmailAddressRequest>(notJson);
    ASSERT_TRUE(std::holds_alternative<AccountServiceError>(refused));
    // After the parser's own refusal come a 3000-character message that ends in two bytes of a
    // three-byte character, with a report of 700 invalid bytes, and a message whose complete
    // three-byte character starts at offset 1500, where a cut by bytes could split it.
    for (const AccountServiceError& error :
         {std::get<AccountServiceError>(refused),
          AccountServiceError{AccountErrorCode::InvalidRequest, std::string(3000, 'm') + "\xe2\x82",
                              std::string(700, '\xff')},
          AccountServiceError{AccountErrorCode::InvalidRequest,
                              std::string(1500, 'x') + "\xe2\x82\xac", ""}}) {
        const auto answer = DecodeAnswer<LoginResult>(EncodeError(error));
        ASSERT_TRUE(answer) << "the answer is not read: " << EncodeError(error).substr(0, 200);
        const auto* read = std::get_if<AccountServiceError>(&*answer);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->code, AccountErrorCode::InvalidRequest);
        // Only the first 100 bytes are compared, because the rest may come back shortened or with
        // its invalid bytes replaced.
        EXPECT_EQ(read->errorMessage.substr(0, 100), error.errorMessage.substr(0, 100));
    }
}

} // namespace
} // namespace Tessel::Platform::RemoteAccounts
