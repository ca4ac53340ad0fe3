// The real tessel-server under strain: flooded with more idle connections than its limit of open
// files allows, it must neither spin nor flood its log and must answer again once they close;
// stopped while password checks wait in its queue, it must stop without working through them.
#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/account_wire.h"
#include "support/server_process.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace Tessel::Server {
namespace {

namespace Wire = Platform::RemoteAccounts;
using tcp = boost::asio::ip::tcp;

constexpr unsigned OPEN_FILE_LIMIT = 128;
constexpr int IDLE_CONNECTIONS = 300;

// The processor time the process has used so far, in seconds.
double CpuSeconds(pid_t process) {
    std::ifstream stream("/proc/" + std::to_string(process) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>()};
    // The fields after the command's name, which is in parentheses, start with the third.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14 || number == 15) { // time in user mode and in kernel mode
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int CountLinesWith(const std::string& text, std::string_view piece) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(piece) != std::string::npos ? 1 : 0;
    }
    return count;
}

Wire::AccountServerAddress AddressOf(std::uint16_t port) {
    Wire::AccountServerAddress address;
    address.host = "127.0.0.1";
    address.port = port;
    address.security = Wire::TransportSecurity::Plain;
    address.timeout = std::chrono::seconds(5);
    return address;
}

// Logs a guest in until the server answers, for a while at most; whether it did.
bool AnswersAGuestLogin(std::uint16_t port) {
    const Wire::AccountServerAddress address = AddressOf(port);
    const std::string body = Wire::EncodeRequest(
        Platform::LoginWithDeviceIdRequest{"tessel", "device-1", "Pixel", "Android 14", true, {}});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        auto client = Wire::AccountHttpClient::Create(address);
        if (client.client) {
            auto answer = client.client->Post(Wire::LOGIN_WITH_DEVICE_ID_PATH, body);
            if (const auto* received = std::get_if<Wire::HttpAnswer>(&answer)) {
                return received->status == 200;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(AccountServerProcessTest, IdleConnectionsBeyondTheOpenFileLimitNeitherSpinNorFloodTheLog) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        bool acceptFails; // the cap lets the server run out of descriptors
    } cases[] = {
        {"the cap the limit leaves room for", {}, false},
        {"a cap above what the limit allows", {"--connections", "1000"}, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Testing::ServerProcess server(entry.arguments, OPEN_FILE_LIMIT);
        {
            boost::asio::io_context context;
            std::vector<tcp::socket> idle;
            for (int i = 0; i < IDLE_CONNECTIONS; ++i) {
                idle.emplace_back(context).connect(
                    {boost::asio::ip::make_address("127.0.0.1"), server.Port()});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const double before = CpuSeconds(server.Pid());
            std::this_thread::sleep_for(std::chrono::seconds(2));
            // A loop that retried at once would take the whole two seconds.
            EXPECT_LT(CpuSeconds(server.Pid()) - before, 0.5);
        }
        EXPECT_TRUE(AnswersAGuestLogin(server.Port()));
        const std::string output = server.Output();
        EXPECT_EQ(CountLinesWith(output, "could not accept"), entry.acceptFails ? 1 : 0) << output;
        EXPECT_LT(CountLinesWith(output, ""), 20) << output;
        if (entry.acceptFails) {
            EXPECT_EQ(CountLinesWith(output, "accepting connections again after"), 1) << output;
        } else {
            EXPECT_EQ(CountLinesWith(output, "holding new connections back"), 1) << output;
        }
        EXPECT_TRUE(server.Stop()) << output;
    }
}

TEST(AccountServerProcessTest, ASignalStopsTheServerWithoutWorkingThroughItsQueue) {
    // One helper and a long queue: working through forty password checks would take seconds.
    Testing::ServerProcess server({"--password-workers", "1", "--password-queue", "64"});
    constexpr int EMAIL_LOGINS = 40;
    const std::string body = Wire::EncodeRequest(
        Platform::LoginWithEmailAddressRequest{"tessel", "nobody@example.org", "a password", {}});
    std::vector<std::thread> clients;
    for (int i = 0; i < EMAIL_LOGINS; ++i) {
        clients.emplace_back([&server, &body] {
            auto client = Wire::AccountHttpClient::Create(AddressOf(server.Port()));
            if (client.client) {
                (void)client.client->Post(Wire::LOGIN_WITH_EMAIL_PATH, body);
            }
        });
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CountLinesWith(server.Output(), "login-with-email") == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(server.Stop()) << server.Output();
    for (std::thread& client : clients) {
        client.join();
    }
    const std::string output = server.Output();
    // The logins answered before the stop, not the queue worked through: how long the stop
    // takes depends on the machine's load, so the log says what was done instead of a clock.
    EXPECT_LT(CountLinesWith(output, "login-with-email"), EMAIL_LOGINS / 2) << output;
    EXPECT_EQ(CountLinesWith(output, "tessel-server: stopped"), 1) << output;
}

} // namespace
} // namespace Tessel::Server
