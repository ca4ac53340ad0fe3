/*
 * Drives the embedded account service through its public calls and checks the answers, the stored
 * files and the log. The fixture's helpers build a request and hand it to Call, which folds the
 * two continuations into one outcome; Succeeded then reads it as a result, CodeOf as an error
 * code. A login comes first, because its session ticket is what the credential, link and unlink
 * calls carry. In the fixture, time moves only when a test changes the clock, so expiry and waits
 * are checked to the second. Reopen puts a new service on the same directory, which separates what
 * is stored from what is merely held in memory.
 */
#include "backends/accounts/request_limits.h"
#include "backends/accounts/stepping_account_clock.h"
#include "backends/accounts/test_token_verifier.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <variant>
#include <vector>

namespace Tessel::Platform::EmbeddedAccounts {
namespace {

using Accounts::AccountOutcome;
using Accounts::Testing::SteppingAccountClock;
using Accounts::Testing::TestTokenVerifier;
using Code = AccountErrorCode;

// Reopen sets no title in the options, so this has to be the title the service accepts by default;
// a request with "other" or an empty title is expected to fail.
constexpr const char* TITLE = "tessel";
// Its 21 characters lie between the lengths the tests expect to be refused, 5 and 129.
constexpr const char* PASSWORD = "correct horse battery";

// Binary mode keeps the bytes as stored, so a search sees what is really on disk. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Runs one call of the service and returns what its continuations received; a call must end in
// exactly one of them before it returns.
template <class Result, class Request>
AccountOutcome<Result>
Call(void (AccountService::*operation)(const Request&, AccountSuccess<Result>, AccountFailure),
     AccountService& service, const Request& request) {
    // The answers are collected rather than stored in one variable, so a second answer or a
    // missing one is noticed. The continuations hold this local by reference, which works only
    // because the call answers before it returns.
    std::vector<AccountOutcome<Result>> answers;
    (service.*operation)(
        request, [&](const Result& result) { answers.emplace_back(result); },
        [&](const AccountServiceError& error) { answers.emplace_back(error); });
    EXPECT_EQ(answers.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty list must not reach front(). A call without an
    // answer becomes a default error, and one with several yields the first.
    return answers.empty() ? AccountOutcome<Result>(AccountServiceError{}) : answers.front();
}

// The code of a refusal, or nothing for a success.
template <class Result>
std::optional<Code> CodeOf(const AccountOutcome<Result>& outcome) {
    // get_if gives null when the outcome holds the result instead. Tests therefore write
    // EXPECT_FALSE(CodeOf(...)) to say that a call succeeded.
    if (const auto* error = std::get_if<AccountServiceError>(&outcome)) {
        return error->code;
    }
    return std::nullopt;
}

// Unwraps a success and reports a refusal as a test failure. The reference points into the outcome
// passed in, which is often a temporary, so callers copy the result or use it within the same
// expression.
template <class Result>
const Result& Succeeded(const AccountOutcome<Result>& outcome) {
    if (const auto* error = std::get_if<AccountServiceError>(&outcome)) {
        ADD_FAILURE() << "refused: " << error->errorReport;
        // ADD_FAILURE lets the test run on, so something must be returned; being static, this
        // blank result outlives the call.
        static const Result none{};
        return none;
    }
    return std::get<Result>(outcome);
}

class EmbeddedAccountServiceTest : public ::testing::Test {
protected:
    // The opening sits in Reopen because ASSERT_TRUE leaves by a plain return, which a constructor
    // cannot contain.
    EmbeddedAccountServiceTest() { Reopen(); }

    // Starts a new service on the same directory, as a restart of the program would. Tickets and
    // accounts made earlier can then be found only through the files.
    void Reopen() {
        // The old service has to go first, or two of them would hold the same database at once.
        service.reset();
        EmbeddedAccountService::Options options;
        // The service is lent the fixture's clock, so a change to clock.now is seen by its next
        // reading, and time does not jump on a reopen.
        options.clock = &clock;
        options.log = [this](std::string_view line) { log.emplace_back(line); };
        // The options are moved into Open and the verifier with them, so each opening needs a new
        // one. Google is left without a verifier on purpose; the social login test relies on that.
        options.facebook =
            std::make_unique<TestTokenVerifier>(std::map<std::string, std::string, std::less<>>{
                {"facebook-token-of-ann", "facebook-user-1"}});
        auto opened = EmbeddedAccountService::Open(directory.Path(), std::move(options));
        ASSERT_TRUE(opened) << opened.error;
        service = std::move(opened.store);
    }

    // createAccount keeps its default here, and the tests count on a first login with an unknown
    // device making an account.
    AccountOutcome<LoginResult> LoginWithDevice(std::string deviceId) {
        LoginWithDeviceIdRequest request;
        request.titleId = TITLE;
        request.deviceId = std::move(deviceId);
        request.deviceModel = "Pixel";
        request.operatingSystem = "Android 14";
        return Call(&AccountService::LoginWithDeviceId, *service, request);
    }
    AccountOutcome<LoginResult> LoginWithEmail(std::string email, std::string password) {
        LoginWithEmailAddressRequest request;
        request.titleId = TITLE;
        request.email = std::move(email);
        request.password = std::move(password);
        // The account info is asked for because the registration test reads userName from the
        // login's answer.
        request.infoRequestParameters.getUserAccountInfo = true;
        return Call(&AccountService::LoginWithEmailAddress, *service, request);
    }
    // With createAccount false the login can only find an account, so tests use it to check where
    // an identifier leads without making a new one.
    AccountOutcome<LoginResult> LoginWithCustomId(std::string customId, bool createAccount) {
        LoginWithCustomIdRequest request;
        request.titleId = TITLE;
        request.customId = std::move(customId);
        request.createAccount = createAccount;
        return Call(&AccountService::LoginWithCustomId, *service, request);
    }
    AccountOutcome<AddUsernamePasswordResult> AddCredentials(const std::string& ticket,
                                                             std::string userName,
                                                             std::string email,
                                                             std::string password) {
        // The braces fill the fields by position, and all four are strings: a changed order in the
        // request type would still compile and send the wrong values.
        return Call(&AccountService::AddUsernamePassword, *service,
                    AddUsernamePasswordRequest{ticket, std::move(userName), std::move(email),
                                               std::move(password)});
    }
    AccountOutcome<LinkCustomIdResult> LinkCustomId(const std::string& ticket, std::string customId,
                                                    bool forceLink) {
        return Call(&AccountService::LinkCustomId, *service,
                    LinkCustomIdRequest{ticket, std::move(customId), forceLink});
    }
    AccountOutcome<UnlinkDeviceIdResult> UnlinkDevice(const std::string& ticket,
                                                      std::string deviceId) {
        return Call(&AccountService::UnlinkDeviceId, *service,
                    UnlinkDeviceIdRequest{ticket, std::move(deviceId)});
    }

    // A guest account by device with an address and password added: the registration path.
    LoginResult Register(const std::string& deviceId, const std::string& email,
                         const std::string& userName) {
        LoginResult guest = Succeeded(LoginWithDevice(deviceId));
        // The address and user name swap places here: Register takes the address first,
        // AddCredentials the user name.
        Succeeded(AddCredentials(guest.sessionTicket, userName, email, PASSWORD));
        return guest;
    }

    // Members are destroyed in reverse order, so the service goes first, while the clock and log
    // it points to and the directory it works in still exist. Keep it last.
    Tessel::Testing::TemporaryDirectory directory;
    SteppingAccountClock clock;
    std::vector<std::string> log;
    std::unique_ptr<EmbeddedAccountService> service;
};

TEST_F(EmbeddedAccountServiceTest, ARegisteredGuestLogsInByEmailInAnyLetterCase) {
    // LoginResult is copied out, as the outcome behind the reference ends with this statement.
    const LoginResult guest = Succeeded(LoginWithDevice("device-1"));
    EXPECT_TRUE(guest.newlyCreated);
    EXPECT_FALSE(guest.accountId.empty());
    EXPECT_EQ(
        Succeeded(AddCredentials(guest.sessionTicket, "Ann", "Ann@Example.com", PASSWORD)).userName,
        "Ann");

    // From here on the account, its password and the device link must come from disk.
    Reopen();
    const LoginResult login = Succeeded(LoginWithEmail("ANN@example.COM", PASSWORD));
    EXPECT_EQ(login.accountId, guest.accountId);
    EXPECT_FALSE(login.newlyCreated);
    EXPECT_EQ(login.userName, "Ann");
    // Each login hands out its own ticket, even for the same account.
    EXPECT_NE(login.sessionTicket, guest.sessionTicket);
    // The device still leads to the same account.
    EXPECT_EQ(Succeeded(LoginWithDevice("device-1")).accountId, guest.accountId);
}

TEST_F(EmbeddedAccountServiceTest, EmailLoginRefusalsCarryTheCodesTheLoginScreenReactsTo) {
    Register("device-1", "ann@example.com", "Ann");
    struct Case {
        const char* what;
        std::string email;
        std::string password;
        Code expected;
    };
    // A wrong password and an unknown address share one code, so the answer does not reveal which
    // addresses have accounts. Three rows use Ann's address, fewer than the five failures that
    // bring on TooManyAttempts, so the order of rows does not matter.
    const Case cases[] = {
        {"wrong password", "ann@example.com", "not the password", Code::AccountNotFound},
        {"address without an account", "bob@example.com", PASSWORD, Code::AccountNotFound},
        {"address of a bad shape", "ann.example.com", PASSWORD, Code::InvalidEmailAddress},
        {"password too short", "ann@example.com", "12345", Code::InvalidPassword},
        {"password too long", "ann@example.com", std::string(129, 'p'), Code::InvalidPassword},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeOf(LoginWithEmail(c.email, c.password)), c.expected) << c.what;
    }
}

TEST_F(EmbeddedAccountServiceTest, AddingCredentialsRefusesBadOrTakenOnes) {
    Register("device-1", "ann@example.com", "Ann");
    // A second ticket for Ann's account, which already has credentials; Bob's is a plain guest, so
    // his rows fail only for the flaw each one names.
    const LoginResult annAgain = Succeeded(LoginWithDevice("device-1"));
    const LoginResult bob = Succeeded(LoginWithDevice("device-2"));
    struct Case {
        const char* what;
        std::string ticket;
        std::string userName;
        std::string email;
        std::string password;
        Code expected;
    };
    // Two rows differ from Ann's data only in letter case, which shows that addresses and user
    // names are compared without regard to it.
    const Case cases[] = {
        {"bad address", bob.sessionTicket, "Bob", "bob@", PASSWORD, Code::InvalidEmailAddress},
        {"short password", bob.sessionTicket, "Bob", "bob@example.com", "abc",
         Code::InvalidPassword},
        {"address of another account, in other letters", bob.sessionTicket, "Bob",
         "ANN@example.com", PASSWORD, Code::EmailAddressNotAvailable},
        {"user name of another account, in other letters", bob.sessionTicket, "ann",
         "bob@example.com", PASSWORD, Code::UserNameNotAvailable},
        {"account that has credentials", annAgain.sessionTicket, "Ann2", "ann2@example.com",
         PASSWORD, Code::CredentialsAlreadySet},
        {"empty user name", bob.sessionTicket, "", "bob@example.com", PASSWORD,
         Code::InvalidRequest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeOf(AddCredentials(c.ticket, c.userName, c.email, c.password)), c.expected)
            << c.what;
    }
    // Bob's address was sent with this very password in the rows with a taken and an empty user
    // name. Had either stored its credentials before refusing, this login would succeed.
    EXPECT_EQ(CodeOf(LoginWithEmail("bob@example.com", PASSWORD)), Code::AccountNotFound);
}

TEST_F(EmbeddedAccountServiceTest, ACustomIdCreatesItsAccountOnceAndFindsItAgain) {
    EXPECT_EQ(CodeOf(LoginWithCustomId("guid-1", false)), Code::AccountNotFound);
    // newlyCreated also proves that the refused lookup above left no account behind.
    const LoginResult first = Succeeded(LoginWithCustomId("guid-1", true));
    EXPECT_TRUE(first.newlyCreated);
    Reopen();
    const LoginResult again = Succeeded(LoginWithCustomId("guid-1", true));
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.accountId, first.accountId);
    // The same text as a device identifier is a different identity.
    EXPECT_NE(Succeeded(LoginWithDevice("guid-1")).accountId, first.accountId);
}

TEST_F(EmbeddedAccountServiceTest, ALinkedCustomIdLogsIntoTheAccountAndMovesOnlyByForce) {
    const LoginResult ann = Succeeded(LoginWithDevice("device-1"));
    // A failed link would make the rest meaningless, hence ASSERT. No code means success.
    ASSERT_FALSE(CodeOf(LinkCustomId(ann.sessionTicket, "remembered-guid", false)));
    // Creation is allowed here, yet the existing link must win over making a new account.
    const LoginResult remembered = Succeeded(LoginWithCustomId("remembered-guid", true));
    EXPECT_EQ(remembered.accountId, ann.accountId);
    EXPECT_FALSE(remembered.newlyCreated);
    // Linking again to the same account changes nothing.
    EXPECT_FALSE(CodeOf(LinkCustomId(ann.sessionTicket, "remembered-guid", false)));

    const LoginResult bob = Succeeded(LoginWithDevice("device-2"));
    EXPECT_EQ(CodeOf(LinkCustomId(bob.sessionTicket, "remembered-guid", false)),
              Code::IdentifierLinkedElsewhere);
    // The refused link must leave the identifier with Ann. Passing false makes a lost link show up
    // as AccountNotFound.
    EXPECT_EQ(Succeeded(LoginWithCustomId("remembered-guid", false)).accountId, ann.accountId);
    EXPECT_FALSE(CodeOf(LinkCustomId(bob.sessionTicket, "remembered-guid", true)));
    EXPECT_EQ(Succeeded(LoginWithCustomId("remembered-guid", false)).accountId, bob.accountId);
}

TEST_F(EmbeddedAccountServiceTest, AnUnlinkedDeviceNoLongerLeadsToItsAccount) {
    const LoginResult first = Succeeded(LoginWithDevice("device-1"));
    // Gives the account a second way in before its device is removed; the lookup at the end
    // depends on it.
    ASSERT_FALSE(CodeOf(LinkCustomId(first.sessionTicket, "guid-1", false)));
    EXPECT_FALSE(CodeOf(UnlinkDevice(first.sessionTicket, "device-1")));
    EXPECT_EQ(CodeOf(UnlinkDevice(first.sessionTicket, "device-1")), Code::IdentifierNotLinked);

    // The freed identifier is unknown again, so it starts a new account and from now on belongs to
    // that one.
    const LoginResult next = Succeeded(LoginWithDevice("device-1"));
    EXPECT_TRUE(next.newlyCreated);
    EXPECT_NE(next.accountId, first.accountId);
    // The account itself stays, reachable through its other identifier; another account's
    // device cannot be unlinked from it.
    EXPECT_EQ(Succeeded(LoginWithCustomId("guid-1", false)).accountId, first.accountId);
    // device-1 is linked again, but to the newer account, so the first account's ticket must not
    // remove it.
    EXPECT_EQ(CodeOf(UnlinkDevice(first.sessionTicket, "device-1")), Code::IdentifierNotLinked);
}

TEST_F(EmbeddedAccountServiceTest, TamperedUnknownOrExpiredTicketsAreRefused) {
    const LoginResult login = Succeeded(LoginWithDevice("device-1"));
    std::string tampered = login.sessionTicket;
    // Picks a digit that differs from the one in place, so the ticket is changed whatever it held:
    // '0' becomes '1', anything else becomes '0'.
    tampered[10] = tampered[10] == '0' ? '1' : '0';
    std::string upperCase = login.sessionTicket;
    for (char& c : upperCase) {
        // toupper is undefined for negative values, which a plain char may hold, hence the cast
        // through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string refused[] = {
        tampered,
        login.sessionTicket.substr(1),
        login.sessionTicket + "0",
        upperCase,
        std::string(64, '0'),
        "",
        std::string(5000, 'a'),
    };
    for (const std::string& ticket : refused) {
        // Cuts the 5000-character ticket down in the failure message; substr from 0 is also valid
        // on the empty one.
        EXPECT_EQ(CodeOf(LinkCustomId(ticket, "guid", false)), Code::SessionTicketRefused)
            << ticket.substr(0, 80);
    }

    // The ticket is still good at 23:59:59 after the login and refused at exactly 24:00:00. The
    // successful call in the last second does not prolong it.
    clock.now += std::chrono::hours(24) - std::chrono::seconds(1);
    EXPECT_FALSE(CodeOf(LinkCustomId(login.sessionTicket, "guid-1", false)));
    clock.now += std::chrono::seconds(1);
    EXPECT_EQ(CodeOf(LinkCustomId(login.sessionTicket, "guid-2", false)),
              Code::SessionTicketRefused);
    EXPECT_EQ(CodeOf(UnlinkDevice(login.sessionTicket, "device-1")), Code::SessionTicketRefused);
}

TEST_F(EmbeddedAccountServiceTest, NoSecretIsFoundInTheDatabaseFilesOrTheLog) {
    // An unusual text, so that a match in the files can hardly be chance.
    const std::string password = "Zebra-Quartz-7781";
    const LoginResult guest = Succeeded(LoginWithDevice("device-7f3a9c"));
    Succeeded(AddCredentials(guest.sessionTicket, "Ann", "ann@example.com", password));
    Succeeded(LinkCustomId(guest.sessionTicket, "guid-4d2e8b", false));
    const LoginResult login = Succeeded(LoginWithEmail("ann@example.com", password));
    // A refused login may be logged too. The wrong password contains the right one, so a line
    // quoting it would be caught by the same search.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", password + "x")), Code::AccountNotFound);

    std::string bytes;
    // The service is still open, so files SQLite keeps beside the database while it is in use are
    // read as well.
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        bytes += ReadFile(entry.path());
    }
    // The address and the password's argon2id string are kept, so these are the real bytes.
    EXPECT_NE(bytes.find("ann@example.com"), std::string::npos);
    // Without these two finds the search below would also pass on empty or unread files.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    const std::string secrets[] = {password, "device-7f3a9c", "guid-4d2e8b", guest.sessionTicket,
                                   login.sessionTicket};
    for (const std::string& secret : secrets) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
        for (const std::string& line : log) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST(EmbeddedAccountFilesTest, TheDatabaseAndTheKeyAreTheOwnersOnlyWhateverTheUmask) {
    // Mask 0 takes no permission away, so the service itself must keep others out. Mask 0277 takes
    // the owner's write bit: a file created with 0600 would end up as 0400, so the creation mode
    // alone is not enough.
    for (const mode_t mask : {mode_t{0000}, mode_t{0022}, mode_t{0277}}) {
        Tessel::Testing::TemporaryDirectory directory;
        // The umask belongs to the whole process, so the old one is kept and put back. The
        // directory is made before the change and does not get its mode from it.
        const mode_t previous = ::umask(mask);
        {
            auto opened = EmbeddedAccountService::Open(directory.Path(), {});
            ASSERT_TRUE(opened) << opened.error;
            LoginWithDeviceIdRequest request;
            request.titleId = TITLE;
            request.deviceId = "device-1";
            // A login makes the service write under this mask before the files are looked at.
            Succeeded(Call(&AccountService::LoginWithDeviceId, *opened.store, request));
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
                struct stat status {};
                ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
                // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the
                // file type that st_mode also holds.
                EXPECT_EQ(status.st_mode & 07777, 0600u)
                    << entry.path().filename() << " under umask " << mask;
                ++files;
            }
            // Guards against a loop that met no files and so checked nothing.
            EXPECT_GE(files, 2); // the database and the key, and any log SQLite keeps
        }
        ::umask(previous);
    }
}

TEST_F(EmbeddedAccountServiceTest, TwentyWrongPasswordsInARowAreSlowedThenRefused) {
    Register("device-1", "ann@example.com", "Ann");
    std::vector<std::optional<Code>> codes;
    // The clock stands still throughout, so no wait can run out between attempts.
    for (int attempt = 0; attempt < 20; ++attempt) {
        codes.push_back(CodeOf(LoginWithEmail("ann@example.com", "wrong password")));
    }
    // Five entries of AccountNotFound, then resize fills the other fifteen with TooManyAttempts:
    // the first five passwords are really checked, the rest are turned away.
    std::vector<std::optional<Code>> expected(5, Code::AccountNotFound);
    expected.resize(20, Code::TooManyAttempts);
    EXPECT_EQ(codes, expected);
    // While the wait lasts even the right password is refused.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", PASSWORD)), Code::TooManyAttempts);
}

TEST_F(EmbeddedAccountServiceTest, WaitsGrowUntilALockThatOnlyTimeLifts) {
    Register("device-1", "ann@example.com", "Ann");
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong password")),
                  Code::AccountNotFound);
    }
    // After the fifth failure each further attempt must wait twice as long as the one before.
    for (int wait : {1, 2, 4, 8, 16}) {
        // For a wait of 4, the try after 3 seconds is turned away and the one a second later is
        // checked again. The early try does not restart the wait, or the later one would be
        // refused too. The five checked tries here bring the failures from 5 to 10.
        clock.now += std::chrono::seconds(wait - 1);
        ASSERT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong password")),
                  Code::TooManyAttempts)
            << wait;
        clock.now += std::chrono::seconds(1);
        ASSERT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong password")),
                  Code::AccountNotFound)
            << wait;
    }
    // The tenth failure locks the address for fifteen minutes.
    clock.now += std::chrono::minutes(15) - std::chrono::seconds(1);
    // At 14:59 even the right password is refused; at 15:00 exactly it works.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", PASSWORD)), Code::TooManyAttempts);
    clock.now += std::chrono::seconds(1);
    EXPECT_FALSE(CodeOf(LoginWithEmail("ann@example.com", PASSWORD)));
    // The success starts the count afresh.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong password")), Code::AccountNotFound);
    // If the old count still stood, the failure just before would be the eleventh and this login
    // would have to wait.
    EXPECT_FALSE(CodeOf(LoginWithEmail("ann@example.com", PASSWORD)));
}

TEST_F(EmbeddedAccountServiceTest, SocialLoginsGoThroughTheirProvidersVerifier) {
    // The fields are the title, the token, createAccount and the info parameters, in that order.
    LoginWithFacebookRequest facebook{TITLE, "facebook-token-of-ann", true, {}};
    const LoginResult first =
        Succeeded(Call(&AccountService::LoginWithFacebook, *service, facebook));
    EXPECT_TRUE(first.newlyCreated);
    const LoginResult again =
        Succeeded(Call(&AccountService::LoginWithFacebook, *service, facebook));
    EXPECT_EQ(again.accountId, first.accountId);
    EXPECT_FALSE(again.newlyCreated);

    // The test verifier refuses unknown tokens with InvalidRequest, and the service passes that
    // code on.
    facebook.accessToken = "forged";
    EXPECT_EQ(CodeOf(Call(&AccountService::LoginWithFacebook, *service, facebook)),
              Code::InvalidRequest);

    // No verifier was given for Google: the service says so plainly.
    const auto google = Call(&AccountService::LoginWithGoogleAccount, *service,
                             LoginWithGoogleAccountRequest{TITLE, "auth-code", true, {}});
    // std::get throws if the call succeeded, so this check must stop the test first.
    ASSERT_EQ(CodeOf(google), Code::LoginMethodNotSetUp);
    EXPECT_EQ(std::get<AccountServiceError>(google).errorMessage,
              "Logging in with Google is not set up here");
}

TEST_F(EmbeddedAccountServiceTest, MalformedRequestsAreAnsweredWithAnErrorCode) {
    const std::string ticket = Succeeded(LoginWithDevice("device-1")).sessionTicket;
    // One character over the limit.
    const std::string tooLongId(Accounts::MAX_IDENTIFIER_LENGTH + 1, 'i');
    const std::string huge(1 << 20, 'x');
    // The rows call operations with different result types, so each is wrapped in a function that
    // yields just the code. They run in the loop below, and the ticket and strings they capture by
    // reference live until then.
    struct Case {
        const char* what;
        std::function<std::optional<Code>()> call;
        Code expected;
    };
    AccountService& s = *service;
    // The identifier with a zero byte is built with its length, 5; from the bare literal the
    // string would end at "gu" and be a valid one.
    const Case cases[] = {
        {"another title",
         [&] {
             return CodeOf(Call(&AccountService::LoginWithCustomId, s,
                                LoginWithCustomIdRequest{"other", "guid", true, {}}));
         },
         Code::InvalidRequest},
        {"no title",
         [&] {
             return CodeOf(Call(&AccountService::LoginWithDeviceId, s,
                                LoginWithDeviceIdRequest{"", "device", "", "", true, {}}));
         },
         Code::InvalidRequest},
        {"empty custom id", [&] { return CodeOf(LoginWithCustomId("", true)); },
         Code::InvalidRequest},
        {"custom id too long", [&] { return CodeOf(LoginWithCustomId(tooLongId, true)); },
         Code::InvalidRequest},
        {"custom id with a control character",
         [&] { return CodeOf(LoginWithCustomId(std::string("gu\0id", 5), true)); },
         Code::InvalidRequest},
        {"device id too long", [&] { return CodeOf(LoginWithDevice(tooLongId)); },
         Code::InvalidRequest},
        {"device model too long",
         [&] {
             // The device's description is bounded as well as its identifier; this model is
             // 1,048,576 characters long.
             return CodeOf(Call(&AccountService::LoginWithDeviceId, s,
                                LoginWithDeviceIdRequest{TITLE, "device", huge, "", true, {}}));
         },
         Code::InvalidRequest},
        {"token too long",
         [&] {
             return CodeOf(Call(&AccountService::LoginWithFacebook, s,
                                LoginWithFacebookRequest{TITLE, std::string(4097, 't'), true, {}}));
         },
         Code::InvalidRequest},
        {"empty token",
         [&] {
             // Google has no verifier here, yet the expected code is InvalidRequest and not
             // LoginMethodNotSetUp: the token is checked before the login method is looked up.
             return CodeOf(Call(&AccountService::LoginWithGoogleAccount, s,
                                LoginWithGoogleAccountRequest{TITLE, "", true, {}}));
         },
         Code::InvalidRequest},
        {"huge address", [&] { return CodeOf(LoginWithEmail(huge + "@example.com", PASSWORD)); },
         Code::InvalidEmailAddress},
        {"huge password", [&] { return CodeOf(LoginWithEmail("ann@example.com", huge)); },
         Code::InvalidPassword},
        {"user name too long",
         [&] {
             // The ticket, address and password are good, so only the 65-character user name can
             // cause the refusal.
             return CodeOf(
                 AddCredentials(ticket, std::string(65, 'u'), "ann@example.com", PASSWORD));
         },
         Code::InvalidRequest},
        {"link without a custom id", [&] { return CodeOf(LinkCustomId(ticket, "", false)); },
         Code::InvalidRequest},
        {"unlink a device id too long", [&] { return CodeOf(UnlinkDevice(ticket, huge)); },
         Code::InvalidRequest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
}

} // namespace
} // namespace Tessel::Platform::EmbeddedAccounts
