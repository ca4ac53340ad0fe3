// The certificate that scripts/play.sh makes for serving the web game to phones: made once with a
// key only its owner reads, never printed, and the one the real server then presents, with the
// fingerprint the script printed.
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace Tessel::Server {
namespace {

namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;

const std::filesystem::path SCRIPT =
    std::filesystem::path(TESSEL_TEST_DATA_DIR).parent_path().parent_path() / "scripts" /
    "web-certificate.sh";

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The fingerprint as openssl prints it: the SHA-256 of the certificate's DER bytes, in pairs of
// upper-case hex digits joined by colons.
std::string Fingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha256(), digest, &length);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
        text += pair;
    }
    return text;
}

struct Fetched {
    std::string fingerprint; // of the certificate the server presented
    unsigned status = 0;
    std::string contentType;
};

// Fetches `target` over HTTPS, taking whatever certificate the server presents, as a phone's
// browser does once its player has compared the fingerprint.
Fetched FetchOverTls(std::uint16_t port, const std::string& target) {
    boost::asio::io_context context;
    ssl::context tls(ssl::context::tls_client);
    tls.set_verify_mode(ssl::verify_none);
    boost::beast::ssl_stream<boost::beast::tcp_stream> stream(context, tls);
    boost::beast::get_lowest_layer(stream).connect(
        {boost::asio::ip::make_address("127.0.0.1"), port});
    stream.handshake(ssl::stream_base::client);
    Fetched fetched;
    fetched.fingerprint = Fingerprint(SSL_get0_peer_certificate(stream.native_handle()));
    http::request<http::string_body> request{http::verb::get, target, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    fetched.status = response.result_int();
    fetched.contentType = std::string(response[http::field::content_type]);
    return fetched;
}

TEST(WebCertificateTest, IsMadeOnceWithAPrivateKeyAndIsTheOneTheServerPresents) {
    const Tessel::Testing::TemporaryDirectory folder;
    const std::filesystem::path tls = folder / "web-tls";
    const std::string command = "bash '" + SCRIPT.string() + "' '" + tls.string() + "' 2>&1";
    const Tessel::Testing::CommandRun first = Tessel::Testing::RunCommand(command);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(first.out.find("PRIVATE"), std::string::npos) << "the key was printed";
    const std::string printed = first.out.substr(0, first.out.find('\n'));
    ASSERT_EQ(printed.size(), 32u * 3 - 1) << first.out;

    namespace fs = std::filesystem;
    const fs::perms keyMode = fs::status(tls / "key.pem").permissions();
    EXPECT_EQ(keyMode & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(tls).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    const std::string key = ReadWhole(tls / "key.pem");
    EXPECT_NE(key.find("PRIVATE KEY"), std::string::npos);

    // A second start keeps the certificate and the key, and prints the same fingerprint.
    const Tessel::Testing::CommandRun second = Tessel::Testing::RunCommand(command);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(second.out.substr(0, second.out.find('\n')), printed);
    EXPECT_EQ(ReadWhole(tls / "key.pem"), key);

    // The real server serves the web game with it, and presents the certificate printed.
    const fs::path site = folder / "site";
    fs::create_directories(site);
    std::ofstream(site / "index.html") << "<p>the page</p>";
    Tessel::Testing::ServerProcess server({"--certificate", (tls / "certificate.pem").string(),
                                           "--key", (tls / "key.pem").string(), "--web",
                                           site.string()});
    const Fetched page = FetchOverTls(server.Port(), "/");
    EXPECT_EQ(page.fingerprint, printed);
    EXPECT_EQ(page.status, 200u);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(server.Output().find("PRIVATE"), std::string::npos);
}

} // namespace
} // namespace Tessel::Server
