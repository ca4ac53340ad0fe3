// Fuzzes tessel-server's account API: the input is an operation's path on its first line and
// the request body after it, answered by the account rules over a database of this process.
// "@TICKET@" in a body stands for the live session ticket of an account made at the start, so
// that the operations of a logged-in player get past the ticket. Every answer must be one the
// game's own client reads: that operation's result or an error.
#include "account_api.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/remote_accounts/account_wire.h"
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using namespace Tessel;
namespace Wire = Platform::RemoteAccounts;

// The accounts of this fuzzing process, in a folder of their own that goes when it ends; in
// memory where the machine has a memory file system, since every answer writes to the database.
class FuzzAccounts {
public:
    FuzzAccounts() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = (base / "tessel-fuzz-accounts-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot make a folder for the accounts");
        }
        folder_ = pattern;
        auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(folder_, {});
        if (!opened) {
            Fail("cannot open the accounts: " + opened.error);
        }
        service_ = std::move(opened.store);
        api_ = std::make_unique<Server::AccountApi>(service_->Rules());
        Platform::LoginWithCustomIdRequest request;
        request.titleId = "tessel";
        request.customId = "fuzz-player";
        const Server::ApiAnswer login = api_->Handle(Wire::LOGIN_WITH_CUSTOM_ID_PATH,
                                                     Wire::EncodeRequest(request), "127.0.0.1");
        const auto decoded = Wire::DecodeAnswer<Platform::LoginResult>(login.body);
        if (!decoded || !std::holds_alternative<Platform::LoginResult>(*decoded)) {
            Fail("cannot log in: " + login.body);
        }
        ticket_ = std::get<Platform::LoginResult>(*decoded).sessionTicket;
    }
    ~FuzzAccounts() {
        api_.reset();
        service_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const Server::AccountApi& Api() const { return *api_; }
    const std::string& Ticket() const { return ticket_; }

    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Platform::EmbeddedAccounts::EmbeddedAccountService> service_;
    std::unique_ptr<Server::AccountApi> api_;
    std::string ticket_;
};

// Whether `body` is an answer of the operation's result type or an error, as the client reads it.
template <class Result>
bool Readable(std::string_view body) {
    return Wire::DecodeAnswer<Result>(body).has_value();
}

const std::map<std::string_view, std::function<bool(std::string_view)>>& AnswerReaders() {
    static const std::map<std::string_view, std::function<bool(std::string_view)>> readers{
        {Wire::LOGIN_WITH_CUSTOM_ID_PATH, Readable<Platform::LoginResult>},
        {Wire::LOGIN_WITH_EMAIL_PATH, Readable<Platform::LoginResult>},
        {Wire::LOGIN_WITH_DEVICE_ID_PATH, Readable<Platform::LoginResult>},
        {Wire::LOGIN_WITH_FACEBOOK_PATH, Readable<Platform::LoginResult>},
        {Wire::LOGIN_WITH_GOOGLE_ACCOUNT_PATH, Readable<Platform::LoginResult>},
        {Wire::ADD_USERNAME_PASSWORD_PATH, Readable<Platform::AddUsernamePasswordResult>},
        {Wire::LINK_CUSTOM_ID_PATH, Readable<Platform::LinkCustomIdResult>},
        {Wire::UNLINK_DEVICE_ID_PATH, Readable<Platform::UnlinkDeviceIdResult>},
    };
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAccounts accounts;
    const std::string_view text = Fuzz::AsText(data, size);
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) {
        return 0;
    }
    const std::string_view path = text.substr(0, lineEnd);
    std::string body(text.substr(lineEnd + 1));
    for (std::size_t at = body.find("@TICKET@"); at != std::string::npos;
         at = body.find("@TICKET@", at + accounts.Ticket().size())) {
        body.replace(at, 8, accounts.Ticket());
    }
    // Each input comes from an address of its own, so that the throttles of one client do not
    // answer for every input after the first few.
    const std::uint32_t seed = Fuzz::SeedOf(text);
    const std::string client = "10." + std::to_string(seed >> 16 & 0xff) + "." +
                               std::to_string(seed >> 8 & 0xff) + "." + std::to_string(seed & 0xff);
    const Server::ApiAnswer answer = accounts.Api().Handle(path, body, client);
    const auto reader = AnswerReaders().find(path);
    if (reader != AnswerReaders().end() && !reader->second(answer.body)) {
        FuzzAccounts::Fail("an answer the client cannot read: " + answer.body);
    }
    return 0;
}
