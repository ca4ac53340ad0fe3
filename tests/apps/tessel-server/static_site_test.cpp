/*
 * Starts the account server with a web folder set and checks which files it hands out, with which
 * types and encodings, and which requests end in 404. The fixture builds a fresh folder tree for
 * each test, the tests that fetch files point a rig's settings at it, and `Get` sends each request
 * over a connection of its own. The refusal to start is checked on `Listen` directly and the
 * header parsing on `AcceptsGzip`, both without any HTTP traffic.
 */
#include "account_server_rig.h"
#include "static_site.h"
#include "support/temporary_directory.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace Tessel::Server {
namespace {

namespace http = boost::beast::http;
using Testing::AccountServerRig;

void Write(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // caller goes on.
    std::ofstream(file, std::ios::binary) << content;
}

struct Fetched {
    unsigned status = 0;
    std::string contentType;
    std::string contentEncoding;
    std::string body;
};

// A folder holding a secret beside the site's folder, and links from inside the site to both.
class StaticSiteTest : public ::testing::Test {
protected:
    StaticSiteTest() {
        Write(root / "site/index.html", "<p>the page</p>");
        Write(root / "site/tessel.wasm", "wasm bytes");
        // Written after the file it copies, so that it does not start out older: the compression
        // test needs it to count as fresh until that test sets its time back.
        Write(root / "site/tessel.wasm.gz", "compressed wasm");
        Write(root / "site/art/Game/Fruit.svg", "<svg/>");
        Write(root / "site/.hidden", "hidden");
        // The words "secret" here and "beside" below are what the tests search refused answers
        // for; a change to either text must be made there too.
        Write(root / "secret.txt", "the secret");
        Write(root / "site-other/file.txt", "beside the site");
        std::filesystem::create_symlink(root / "secret.txt", root / "site/escape.txt");
        // Points at the parent of the site folder, so `/up/secret.txt` names the secret without
        // any `..` in the path.
        std::filesystem::create_symlink(root.Path(), root / "site/up");
        std::filesystem::create_symlink(root / "site/art/Game/Fruit.svg", root / "site/fruit.svg");
    }

    AccountServerSettings SiteSettings() const {
        AccountServerSettings settings;
        settings.webFolder = root / "site";
        return settings;
    }

    // Sends a GET of the raw target, as a client that does not tidy paths would.
    Fetched Get(AccountServerRig& rig, const std::string& target,
                std::string_view acceptEncoding = {}) {
        boost::asio::io_context context;
        boost::asio::ip::tcp::socket socket(context);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), rig.Port()});
        // The target goes into the request line as given, so `..` and percent escapes reach the
        // server untouched; 11 stands for HTTP/1.1.
        http::request<http::string_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        if (!acceptEncoding.empty()) {
            request.set(http::field::accept_encoding, std::string(acceptEncoding));
        }
        http::write(socket, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        // A header the server did not send reads as an empty string, which is how the tests
        // recognise an uncompressed answer.
        return {response.result_int(), std::string(response[http::field::content_type]),
                std::string(response[http::field::content_encoding]), response.body()};
    }

    Tessel::Testing::TemporaryDirectory root;
};

TEST_F(StaticSiteTest, TheServerServesTheSiteFilesWithTheirTypesBesideTheAccountApi) {
    AccountServerRig rig(SiteSettings());
    struct Case {
        std::string target;
        std::string contentType;
        std::string body;
    };
    // The query must not become part of the file name, and `%46` is an escaped `F`, so that target
    // has to reach Fruit.svg.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<p>the page</p>"},
        {"/index.html?level=3&seed=7", "text/html; charset=utf-8", "<p>the page</p>"},
        {"/tessel.wasm", "application/wasm", "wasm bytes"},
        {"/art/Game/Fruit.svg", "image/svg+xml", "<svg/>"},
        {"/art/Game/%46ruit.svg", "image/svg+xml", "<svg/>"},
        {"/fruit.svg", "image/svg+xml", "<svg/>"}, // a link that stays inside
    };
    for (const Case& entry : cases) {
        const Fetched fetched = Get(rig, entry.target);
        EXPECT_EQ(fetched.status, 200u) << entry.target;
        EXPECT_EQ(fetched.contentType, entry.contentType) << entry.target;
        EXPECT_EQ(fetched.body, entry.body) << entry.target;
        // These requests name no encoding, so even tessel.wasm, which has a compressed copy beside
        // it, must come plain.
        EXPECT_EQ(fetched.contentEncoding, "") << entry.target;
    }
    // The account API still answers at its paths.
    const Fetched api = Get(rig, "/accounts/login-with-device-id");
    // A GET is the wrong method there; 404 would mean the path had been looked up among the site's
    // files instead.
    EXPECT_EQ(api.status, 405u);
}

TEST_F(StaticSiteTest, NothingOutsideTheFolderNorHiddenCanBeReached) {
    AccountServerRig rig(SiteSettings());
    // Escapes hide dots (`%2e`), slashes (`%2f`), a backslash (`%5c`) and a null byte (`%00`),
    // while `%zz` is no valid escape. For example, `/art%2f..%2f..%2fsecret.txt` decodes to
    // `/art/../../secret.txt`, which climbs one level above the site.
    const std::string targets[] = {
        "/../secret.txt",
        "/art/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/art%2f..%2f..%2fsecret.txt",
        "/..%5csecret.txt",
        "/escape.txt",    // a link that points outside
        "/up/secret.txt", // through a linked folder outside
        "/up/site-other/file.txt",
        "/../site-other/file.txt", // a sibling whose name starts with the site's
        "/.hidden",
        "/art/", // a folder without an index
        "/missing.js",
        "/index.html%00.js",
        "/%zz",
        "secret.txt",
    };
    for (const std::string& target : targets) {
        const Fetched fetched = Get(rig, target);
        EXPECT_EQ(fetched.status, 404u) << target;
        // This also fails if the error page repeats the target, since many of the targets contain
        // the word.
        EXPECT_EQ(fetched.body.find("secret"), std::string::npos) << target;
        EXPECT_EQ(fetched.body.find("beside"), std::string::npos) << target;
    }
}

TEST_F(StaticSiteTest, ACompressedCopyIsServedOnlyToAClientThatTakesGzipAndOnlyWhenFresh) {
    AccountServerRig rig(SiteSettings());
    const Fetched compressed = Get(rig, "/tessel.wasm", "deflate, gzip;q=0.8");
    EXPECT_EQ(compressed.contentEncoding, "gzip");
    // The type stays that of the file asked for; only the encoding header tells of the
    // compression.
    EXPECT_EQ(compressed.contentType, "application/wasm");
    EXPECT_EQ(compressed.body, "compressed wasm");
    EXPECT_EQ(Get(rig, "/tessel.wasm", "gzip;q=0").body, "wasm bytes");
    EXPECT_EQ(Get(rig, "/tessel.wasm").body, "wasm bytes");
    // A copy older than its file is stale, and the file itself is served.
    const auto now = std::filesystem::last_write_time(root / "site/tessel.wasm");
    // Set relative to the file's own time, so the result depends neither on the clock nor on how
    // finely the file system keeps times.
    std::filesystem::last_write_time(root / "site/tessel.wasm.gz", now - std::chrono::hours(1));
    const Fetched stale = Get(rig, "/tessel.wasm", "gzip");
    EXPECT_EQ(stale.contentEncoding, "");
    EXPECT_EQ(stale.body, "wasm bytes");
}

TEST_F(StaticSiteTest, AServerGivenAFolderWithoutTheGameRefusesToStart) {
    Platform::EmbeddedAccounts::EmbeddedAccountService::Options options;
    Tessel::Testing::TemporaryDirectory accounts;
    auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(accounts.Path(),
                                                                           std::move(options));
    ASSERT_TRUE(opened) << opened.error;
    // The first folder exists but has no index.html; the second does not exist at all.
    for (const std::filesystem::path& folder : {root / "site-other", root / "nowhere"}) {
        AccountServerSettings settings;
        // Port 0 lets the system pick a free port, so a port in use cannot be the cause of the
        // refusal.
        settings.port = 0;
        settings.webFolder = folder;
        const auto started = AccountServer::Listen(settings, opened.store->Rules(), {});
        EXPECT_FALSE(started.server) << folder;
        EXPECT_NE(started.error.find("web game"), std::string::npos) << started.error;
    }
}

TEST(AcceptEncodingTest, GzipIsTakenWhenNamedWithAWeightAboveZero) {
    // Names match whole and in any letter case, spaces around the semicolon are allowed, and a
    // weight of `0.000` is as much a refusal as `0`.
    const std::pair<std::string_view, bool> cases[] = {
        {"gzip", true},      {"gzip, deflate, br", true}, {"br;q=1.0, GZIP;q=0.5", true},
        {"gzip;q=0", false}, {"gzip; q=0.000", false},    {"deflate", false},
        {"", false},         {"x-gzip", false},           {"identity, gzip ;q=1", true},
    };
    for (const auto& [header, accepted] : cases) {
        EXPECT_EQ(AcceptsGzip(header), accepted) << header;
    }
}

} // namespace
} // namespace Tessel::Server
