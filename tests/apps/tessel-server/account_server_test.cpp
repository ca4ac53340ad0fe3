/*
 * Drives an account server inside the test's own process over loopback HTTP and checks its
 * answers, status codes and log lines. Most tests use a fixture that pairs a fresh server and
 * database with a remote service connected to it, so device names and addresses can recur from
 * test to test. Calls through the service are polled by Await until their continuation has run;
 * raw posts go around the service, so that malformed requests reach the server too. The tests at
 * the end build their own server, or none, to check busy workers, refused addresses and polling.
 */
#include "account_server_rig.h"
#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/account_wire.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace Tessel::Server {
namespace {

using Platform::AccountErrorCode;
using Platform::AccountService;
using Platform::AccountServiceError;
using Platform::LoginResult;
using namespace Platform::RemoteAccounts;
using Testing::AccountServerRig;
using Testing::Answer;
using Testing::Await;

constexpr const char* TITLE = "tessel";
// The leak test searches answers, log lines and the database file for this exact text, so it
// should not resemble anything else written there.
constexpr const char* PASSWORD = "correct horse battery";

// Unwraps an answer that should be a success. ADD_FAILURE records the failure without leaving the
// test, so the caller goes on with an empty Result and its later expectations may fail as well.
template <class Result>
Result Succeeded(const std::optional<Answer<Result>>& answer) {
    if (!answer) {
        ADD_FAILURE() << "no answer";
        return Result{};
    }
    if (const auto* error = std::get_if<AccountServiceError>(&*answer)) {
        ADD_FAILURE() << "refused: " << error->errorReport;
        return Result{};
    }
    return std::get<Result>(*answer);
}

// Nothing stands for a missing answer and for a success alike. Compared with an expected code,
// both fail, so the tests need no separate check that an error came back.
template <class Result>
std::optional<AccountErrorCode> CodeOf(const std::optional<Answer<Result>>& answer) {
    if (answer) {
        if (const auto* error = std::get_if<AccountServiceError>(&*answer)) {
            return error->code;
        }
    }
    return std::nullopt;
}

class AccountServerTest : public ::testing::Test {
protected:
    // The rig is already serving when this body runs, so its port is known. GoogleTest's ASSERT
    // macros cannot be used in a constructor; an exception reports the failure instead.
    AccountServerTest() {
        auto created = RemoteAccountService::Create(rig.Address());
        if (!created.service) {
            throw std::runtime_error(created.error);
        }
        service = std::move(created.service);
    }

    // Whether an unknown device gets an account is left at the request's default, which the first
    // test expects to create one.
    std::optional<Answer<LoginResult>> LoginWithDevice(const std::string& deviceId) {
        Platform::LoginWithDeviceIdRequest request;
        request.titleId = TITLE;
        request.deviceId = deviceId;
        request.deviceModel = "Pixel";
        request.operatingSystem = "Android 14";
        return Await(*service, &AccountService::LoginWithDeviceId, request);
    }
    std::optional<Answer<LoginResult>> LoginWithEmail(const std::string& email,
                                                      const std::string& password) {
        Platform::LoginWithEmailAddressRequest request;
        request.titleId = TITLE;
        request.email = email;
        request.password = password;
        return Await(*service, &AccountService::LoginWithEmailAddress, request);
    }
    // Logs a new device in and adds the address and password to its account, named by its
    // account id, as registration does; the device login's result.
    LoginResult Register(const std::string& deviceId, const std::string& email) {
        const LoginResult device = Succeeded(LoginWithDevice(deviceId));
        // The ticket ties the address to the device's account. The account id serves as the user
        // name, so two registrations in one test do not clash over it.
        Succeeded(Await(*service, &AccountService::AddUsernamePassword,
                        Platform::AddUsernamePasswordRequest{device.sessionTicket, device.accountId,
                                                             email, PASSWORD}));
        return device;
    }
    // Posts `body` as it is, past the client's own encoding.
    HttpAnswer PostRaw(std::string_view path, std::string_view body) {
        // Each call makes a client of its own, so no connection carries over from one raw post to
        // the next.
        auto client = AccountHttpClient::Create(rig.Address());
        EXPECT_TRUE(client.client) << client.error;
        auto exchanged = client.client->Post(path, body);
        if (const auto* failure = std::get_if<std::string>(&exchanged)) {
            ADD_FAILURE() << *failure;
            return {};
        }
        return std::get<HttpAnswer>(exchanged);
    }
    // Sends one request with any method and content type; the status and body of the answer.
    HttpAnswer SendRaw(boost::beast::http::verb method, std::string_view path,
                       std::string_view contentType, std::string_view body) {
        namespace http = boost::beast::http;
        boost::asio::io_context context;
        boost::asio::ip::tcp::socket socket(context);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), rig.Port()});
        // 11 is Beast's notation for HTTP/1.1.
        http::request<http::string_body> request{method, std::string(path), 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, std::string(contentType));
        request.body() = std::string(body);
        // Sets Content-Length from the body, so it has to come after the body is assigned.
        request.prepare_payload();
        http::write(socket, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return {response.result_int(), response.body()};
    }
    // An error body has the same form whichever operation was called, so decoding it as a
    // LoginResult answer serves the other paths too. A body that holds a success gives nothing.
    static std::optional<AccountErrorCode> CodeInBody(const std::string& body) {
        return CodeOf(DecodeAnswer<LoginResult>(body));
    }

    // The order matters: the constructor needs the rig's address, and members are destroyed in
    // reverse, so the service goes away while its server still runs.
    AccountServerRig rig;
    std::unique_ptr<RemoteAccountService> service;
};

TEST_F(AccountServerTest, AGuestLoginCreatesAnAccountThatTheSameDeviceFindsAgain) {
    const LoginResult first = Succeeded(LoginWithDevice("device-1"));
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_FALSE(first.sessionTicket.empty());

    const LoginResult second = Succeeded(LoginWithDevice("device-1"));
    EXPECT_FALSE(second.newlyCreated);
    EXPECT_EQ(second.accountId, first.accountId);
    // The account is the same, but the second login gets a ticket of its own.
    EXPECT_NE(second.sessionTicket, first.sessionTicket);
}

TEST_F(AccountServerTest, ARegisteredPlayerLogsInWithTheAddressInAnyCase) {
    const LoginResult device = Register("device-1", "ann@example.org");
    // Differs from the registered address in case alone, both before and after the @, so a match
    // shows that neither part is compared by case.
    const LoginResult login = Succeeded(LoginWithEmail("Ann@Example.ORG", PASSWORD));
    EXPECT_EQ(login.accountId, device.accountId);
}

TEST_F(AccountServerTest, ARememberedIdentifierLogsInWithoutThePassword) {
    const LoginResult device = Register("device-1", "ann@example.org");
    const LoginResult login = Succeeded(LoginWithEmail("ann@example.org", PASSWORD));
    // The ticket from the e-mail login decides which account the identifier is linked to. The
    // login below sends the identifier without a ticket or password, so the link is its only way
    // to that account.
    Succeeded(Await(*service, &AccountService::LinkCustomId,
                    Platform::LinkCustomIdRequest{login.sessionTicket, "remembered-guid", false}));

    Platform::LoginWithCustomIdRequest remembered;
    remembered.titleId = TITLE;
    remembered.customId = "remembered-guid";
    const LoginResult again =
        Succeeded(Await(*service, &AccountService::LoginWithCustomId, remembered));
    EXPECT_EQ(again.accountId, device.accountId);
    // Together with the matching id this shows that the login found the linked account and did not
    // make a new one.
    EXPECT_FALSE(again.newlyCreated);
}

TEST_F(AccountServerTest, RefusedLoginsCarryTheCodesTheLoginScreenReadsThroughTheServer) {
    Register("device-1", "ann@example.org");
    const struct {
        std::string email;
        std::string password;
        AccountErrorCode code;
    } cases[] = {
        // A wrong password reads as an unknown address, so neither tells who has an account.
        {"ann@example.org", "wrong password", AccountErrorCode::AccountNotFound},
        {"bob@example.org", PASSWORD, AccountErrorCode::AccountNotFound},
        {"not an address", PASSWORD, AccountErrorCode::InvalidEmailAddress},
        {"ann@example.org", "short", AccountErrorCode::InvalidPassword},
        // Longer than the rules allow but within what the wire carries: the rules' own code.
        {"ann@example.org", std::string(200, 'p'), AccountErrorCode::InvalidPassword},
    };
    // Only ann is registered. The bob row is the address that is really unknown, and the wrong
    // password for ann has to give the same code as that row.
    for (const auto& entry : cases) {
        EXPECT_EQ(CodeOf(LoginWithEmail(entry.email, entry.password)), entry.code)
            << entry.email << " / " << entry.password;
    }
}

TEST_F(AccountServerTest, ARequestBodyOverTheLimitGets413AndAnError) {
    // One byte over the default limit, which the rig's server uses. Blanks are not JSON, so a body
    // that got as far as the decoder would be refused as malformed; 413 shows that the size was
    // judged first.
    const std::string body(AccountServerSettings{}.bodyLimit + 1, ' ');
    const HttpAnswer answer = PostRaw(LOGIN_WITH_EMAIL_PATH, body);
    EXPECT_EQ(answer.status, 413u);
    EXPECT_EQ(CodeInBody(answer.body), AccountErrorCode::InvalidRequest);
}

TEST_F(AccountServerTest, AnOverLongHeaderGets431AndAMessageOfItsOwn) {
    namespace http = boost::beast::http;
    // PostRaw takes a path and a body but no headers, so the request is written with Beast
    // directly.
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), rig.Port()});
    http::request<http::string_body> request{http::verb::post,
                                             std::string(LOGIN_WITH_DEVICE_ID_PATH), 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    // A single field of 10 * 1024 = 10240 bytes, while the body stays at two bytes, so the header
    // alone can be what is too large.
    request.set("X-Padding", std::string(10 * 1024, 'p'));
    request.body() = "{}";
    request.prepare_payload();
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    EXPECT_EQ(response.result_int(), 431u);
    const auto answer = DecodeAnswer<LoginResult>(response.body());
    // Assertions rather than expectations, because the lines below dereference the answer and then
    // the error.
    ASSERT_TRUE(answer);
    const auto* error = std::get_if<AccountServiceError>(&*answer);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, AccountErrorCode::InvalidRequest);
    // Other refusals share the InvalidRequest code, so the message is what tells this one apart.
    EXPECT_NE(error->errorMessage.find("header is larger than"), std::string::npos)
        << error->errorMessage;
}

TEST_F(AccountServerTest, MalformedBodiesAndUnknownPathsGetTheInvalidRequestCode) {
    // In order: JSON cut off in the middle, an object without its other fields, an array in place
    // of an object, and a key given twice, which is refused rather than settled by taking one of
    // the values. The last path is a real operation with a query added; it gets 404, so the query
    // is not dropped before the operation is looked up.
    const struct {
        std::string_view path;
        std::string_view body;
        unsigned status;
    } cases[] = {
        {LOGIN_WITH_EMAIL_PATH, R"({"titleId":"tessel","email":)", 400},
        {LOGIN_WITH_EMAIL_PATH, R"({"titleId":"tessel"})", 400},
        {LINK_CUSTOM_ID_PATH, "[]", 400},
        {LOGIN_WITH_DEVICE_ID_PATH,
         R"({"titleId":"tessel","deviceId":"a","deviceId":"b","deviceModel":"Pixel",)"
         R"("operatingSystem":"Android","createAccount":true,)"
         R"("infoRequestParameters":{"getUserAccountInfo":false}})",
         400},
        {"/accounts/delete-everything", "{}", 404},
        {"/accounts/login-with-email?debug=1", "{}", 404},
    };
    for (const auto& entry : cases) {
        const HttpAnswer answer = PostRaw(entry.path, entry.body);
        EXPECT_EQ(answer.status, entry.status) << entry.path << " " << entry.body;
        EXPECT_EQ(CodeInBody(answer.body), AccountErrorCode::InvalidRequest) << entry.body;
    }
}

TEST_F(AccountServerTest, OnlyJsonPostedToAnOperationReachesTheAccountRules) {
    namespace http = boost::beast::http;
    // One valid body serves all rows, so only the method or the content type can cause a refusal.
    const std::string device = EncodeRequest(
        Platform::LoginWithDeviceIdRequest{TITLE, "device-1", "Pixel", "Android 14", true, {}});
    // "application/jsonp" begins with "application/json", so comparing the prefix alone would let
    // it in. The charset row guards the other side: a parameter after the type must not cause a
    // refusal.
    const struct {
        http::verb method;
        std::string_view contentType;
        unsigned status;
    } cases[] = {
        {http::verb::post, "text/plain", 415},
        {http::verb::post, "application/jsonp", 415},
        {http::verb::put, "application/json", 405},
        {http::verb::post, "application/json; charset=utf-8", 200},
    };
    for (const auto& entry : cases) {
        const HttpAnswer answer =
            SendRaw(entry.method, LOGIN_WITH_DEVICE_ID_PATH, entry.contentType, device);
        EXPECT_EQ(answer.status, entry.status) << entry.contentType;
        // The accepted request carries a login result, for which CodeInBody gives nothing.
        if (entry.status != 200) {
            EXPECT_EQ(CodeInBody(answer.body), AccountErrorCode::InvalidRequest);
        }
    }
}

TEST_F(AccountServerTest, APasswordNeverAppearsInTheLogOrInAnyAnswer) {
    const LoginResult device = Succeeded(LoginWithDevice("device-1"));
    // The order matters: the first request gives ann the password that the second logs in with.
    // The others take refused paths: an unknown address, another title, and a body that holds
    // nothing but the password, whose decoding error must not quote it.
    const std::vector<std::pair<std::string_view, std::string>> requests = {
        {ADD_USERNAME_PASSWORD_PATH,
         EncodeRequest(Platform::AddUsernamePasswordRequest{device.sessionTicket, "ann",
                                                            "ann@example.org", PASSWORD})},
        {LOGIN_WITH_EMAIL_PATH, EncodeRequest(Platform::LoginWithEmailAddressRequest{
                                    TITLE, "ann@example.org", PASSWORD, {true}})},
        {LOGIN_WITH_EMAIL_PATH, EncodeRequest(Platform::LoginWithEmailAddressRequest{
                                    TITLE, "bob@example.org", PASSWORD, {}})},
        {LOGIN_WITH_EMAIL_PATH, EncodeRequest(Platform::LoginWithEmailAddressRequest{
                                    "other-title", "ann@example.org", PASSWORD, {}})},
        {LOGIN_WITH_EMAIL_PATH, R"({"password":")" + std::string(PASSWORD) + R"("})"},
    };
    for (const auto& [path, body] : requests) {
        const HttpAnswer answer = PostRaw(path, body);
        EXPECT_EQ(answer.body.find(PASSWORD), std::string::npos) << answer.body;
    }
    const std::vector<std::string> lines = rig.LogLines();
    // Keeps the search below from passing on an empty log. The device login makes six requests
    // against the five in the list, so one line still on its way does not fail the check.
    EXPECT_GE(lines.size(), requests.size());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
    }
    // Read as raw bytes rather than through SQL, so the search is not tied to a table or column.
    std::ifstream database(rig.DatabaseFile(), std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(database),
                             std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored.find(PASSWORD), std::string::npos);
}

TEST_F(AccountServerTest, EveryRequestIsLoggedWithMethodPathAndStatus) {
    // The query holds a secret of the kind a caller might put in a URL. The log has to show the
    // path without it, although the lookup sees the whole target.
    PostRaw("/unknown?password=hunter2", "{}");
    Succeeded(LoginWithDevice("device-1"));
    // A request's line is written once its answer is on its way, so it may come a moment after.
    std::vector<std::string> lines;
    // Captures the vector by reference, so each call searches the lines the loop below fetched
    // last.
    const auto has = [&lines](std::string_view text) {
        return std::any_of(lines.begin(), lines.end(), [text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        lines = rig.LogLines();
        // The space after the status makes it match as a whole field. Both lines are needed to
        // stop early, since they may arrive at different times.
        if ((has("POST /unknown 404 ") && has("POST /accounts/login-with-device-id 200 ")) ||
            std::chrono::steady_clock::now() > giveUp) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked again because the loop also ends when its time runs out.
    EXPECT_TRUE(has("POST /unknown 404 "));
    EXPECT_FALSE(has("hunter2"));
    EXPECT_TRUE(has("POST /accounts/login-with-device-id 200 "));
}

// A server with one password worker and room for one more password operation.
AccountServerSettings OnePasswordWorker() {
    AccountServerSettings settings;
    settings.passwordWorkers = 1;
    settings.passwordQueueLimit = 1;
    return settings;
}

TEST(AccountServerWorkersTest, ADeviceLoginIsAnsweredWhileThePasswordWorkersAreBusy) {
    AccountServerRig rig(OnePasswordWorker());
    const std::string emailLogin = EncodeRequest(
        Platform::LoginWithEmailAddressRequest{TITLE, "nobody@example.org", PASSWORD, {}});
    const std::string deviceLogin = EncodeRequest(
        Platform::LoginWithDeviceIdRequest{TITLE, "device-1", "Pixel", "Android 14", true, {}});
    // Runs on several threads at once, so each call creates its own client and nothing is shared
    // but the rig. A failed exchange gives an empty HttpAnswer, which the checks on status and
    // code below do not accept.
    const auto post = [&rig](std::string_view path, const std::string& body) {
        auto client = AccountHttpClient::Create(rig.Address());
        EXPECT_TRUE(client.client) << client.error;
        auto exchanged = client.client->Post(path, body);
        return std::holds_alternative<HttpAnswer>(exchanged) ? std::get<HttpAnswer>(exchanged)
                                                             : HttpAnswer{};
    };

    // Each e-mail login checks a password, which takes the one worker a while.
    constexpr int EMAIL_LOGINS = 6;
    std::atomic<int> emailAnswered{0};
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock; the joins make the answers visible to the main thread.
    std::vector<HttpAnswer> emailAnswers(EMAIL_LOGINS);
    std::vector<std::thread> clients;
    for (int i = 0; i < EMAIL_LOGINS; ++i) {
        clients.emplace_back([&, i] {
            emailAnswers[static_cast<std::size_t>(i)] = post(LOGIN_WITH_EMAIL_PATH, emailLogin);
            ++emailAnswered;
        });
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Takes the first logged line as the sign that e-mail logins are being handled, so that the
    // device login arrives among them.
    while (rig.LogLines().empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const HttpAnswer device = post(LOGIN_WITH_DEVICE_ID_PATH, deviceLogin);
    // Read before the joins, after which the count would always be 6.
    const int answeredBeforeDevice = emailAnswered.load();
    for (std::thread& client : clients) {
        client.join();
    }

    EXPECT_EQ(device.status, 200u) << device.body;
    // The device login did not wait for the password checks still under way or waiting.
    EXPECT_LT(answeredBeforeDevice, EMAIL_LOGINS);
    // Beyond the worker and its one waiting place, e-mail logins are told the service is busy.
    int busy = 0;
    for (const HttpAnswer& answer : emailAnswers) {
        if (answer.status == 503) {
            // A busy refusal has its own code, so a caller can tell it from a wrong address or
            // password.
            EXPECT_EQ(CodeOf(DecodeAnswer<LoginResult>(answer.body)),
                      AccountErrorCode::ServiceBusy);
            ++busy;
        } else {
            EXPECT_EQ(CodeOf(DecodeAnswer<LoginResult>(answer.body)),
                      AccountErrorCode::AccountNotFound);
        }
    }
    // The worker and the waiting place take at least two of the six logins, so at most 4 can be
    // refused. A worker that finishes early lets more in, so the exact number depends on timing
    // and only the range 1 to 4 is checked.
    EXPECT_GE(busy, 1);
    EXPECT_LE(busy, EMAIL_LOGINS - 2);
}

TEST(AccountServerStartTest, PlainHttpIsRefusedOnAnAddressThatIsNotALoopback) {
    Platform::EmbeddedAccounts::EmbeddedAccountService::Options options;
    Tessel::Testing::TemporaryDirectory directory;
    auto accounts = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(directory.Path(),
                                                                             std::move(options));
    ASSERT_TRUE(accounts) << accounts.error;
    AccountServerSettings settings;
    // Means every IPv4 interface, not just the loopback one. The settings name no certificate, so
    // this would be plain HTTP open to the network.
    settings.listenAddress = "0.0.0.0";
    // Port 0 lets the system choose, so a port already in use cannot be the reason for the
    // refusal.
    settings.port = 0;
    const auto started = AccountServer::Listen(settings, accounts.store->Rules(), {});
    EXPECT_FALSE(started.server);
    EXPECT_NE(started.error.find("not a loopback"), std::string::npos) << started.error;
}

TEST(RemoteAccountServiceTest, PlainHttpIsRefusedToAHostThatIsNotALoopback) {
    AccountServerAddress address;
    address.host = "accounts.example.org";
    address.security = TransportSecurity::Plain;
    // No call is made, so the refusal has to come from Create itself, before a password could be
    // sent.
    const auto created = RemoteAccountService::Create(address);
    EXPECT_FALSE(created.service);
    EXPECT_FALSE(created.error.empty());
}

TEST(RemoteAccountServiceTest, AServerThatCannotBeReachedAnswersUnknownErrorOnPoll) {
    // A port that was free a moment ago, so that nothing listens on it.
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor probe(
        context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    AccountServerAddress address;
    address.host = "127.0.0.1";
    // Has to be read while the acceptor is open; once closed, it has no local endpoint to ask.
    address.port = probe.local_endpoint().port();
    address.security = TransportSecurity::Plain;
    probe.close();
    auto created = RemoteAccountService::Create(address);
    // Creation succeeds with nothing listening; the failed connection is reported to the call made
    // below.
    ASSERT_TRUE(created.service) << created.error;

    Platform::LoginWithDeviceIdRequest request;
    request.titleId = TITLE;
    request.deviceId = "device-1";
    const auto answer = Await(*created.service, &AccountService::LoginWithDeviceId, request);
    // A refused connection still has to reach the failure continuation; nothing here would mean
    // that Await ran out of time.
    ASSERT_TRUE(answer);
    const auto* error = std::get_if<AccountServiceError>(&*answer);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, AccountErrorCode::UnknownError);
    EXPECT_NE(error->errorMessage.find("connect"), std::string::npos) << error->errorMessage;
}

TEST(RemoteAccountServiceTest, ContinuationsRunOnlyInsidePoll) {
    AccountServerRig rig;
    auto created = RemoteAccountService::Create(rig.Address());
    ASSERT_TRUE(created.service) << created.error;
    RemoteAccountService& service = *created.service;
    const std::thread::id caller = std::this_thread::get_id();
    // A plain int is enough because the continuations are expected on the thread that polls, which
    // is checked in each of them.
    int answered = 0;
    Platform::LoginWithDeviceIdRequest request;
    request.titleId = TITLE;
    request.deviceId = "device-1";
    for (int i = 0; i < 3; ++i) {
        service.LoginWithDeviceId(
            request,
            [&](const LoginResult&) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                ++answered;
            },
            [&](const AccountServiceError& error) { ADD_FAILURE() << error.errorReport; });
    }
    // The server answers meanwhile, but nothing reaches the game before it polls.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Counts successful device logins in the server's log, which tells the test how far the server
    // is without polling the service.
    const auto served = [&rig] {
        const std::vector<std::string> lines = rig.LogLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("login-with-device-id 200") != std::string::npos;
        });
    };
    while (served() < 3 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // By now the server has logged all three answers, so a continuation run from a network thread
    // could already have raised the count.
    EXPECT_EQ(answered, 0);
    // Shares its deadline with the wait above, 30 seconds for both. Polling repeats until all
    // three have run, so the test does not rely on how many one Poll delivers.
    while (answered < 3 && std::chrono::steady_clock::now() < giveUp) {
        service.Poll();
    }
    EXPECT_EQ(answered, 3);
}

} // namespace
} // namespace Tessel::Server
