/*
 * Serves accounts over HTTPS with a certificate made for the test and checks when a client agrees
 * to talk to it. The fixture hands the certificate to the rig, and LoginOver tries a guest login
 * with a chosen host name and trusted certificate. A refused connection comes back as an ordinary
 * error answer, which RefusedAsInsecure recognises.
 */
#include "account_server_rig.h"
#include "test_certificate.h"

#include <gtest/gtest.h>

namespace Tessel::Server {
namespace {

using Platform::AccountErrorCode;
using Platform::AccountService;
using Platform::AccountServiceError;
using Platform::LoginResult;
using namespace Platform::RemoteAccounts;
using Testing::AccountServerRig;
using Testing::Await;

class AccountServerTlsTest : public ::testing::Test {
protected:
    AccountServerTlsTest()
        : certificate(Testing::MakeTestCertificate(folder.Path(), "server")),
          rig(Settings(certificate)) {}

    // Static because it runs before the rig is constructed and may use only its argument.
    static AccountServerSettings Settings(const Testing::TestCertificate& certificate) {
        AccountServerSettings settings;
        settings.certificateFile = certificate.certificateFile;
        settings.keyFile = certificate.keyFile;
        return settings;
    }

    // A guest login over HTTPS to `host`, trusting the certificates of `trusted`.
    std::optional<Testing::Answer<LoginResult>> LoginOver(const std::string& host,
                                                          const std::filesystem::path& trusted) {
        // Built by hand because the rig's own Address names plain transport.
        AccountServerAddress address;
        address.host = host;
        address.port = rig.Port();
        address.security = TransportSecurity::Tls;
        address.certificateAuthorityFile = trusted;
        auto created = RemoteAccountService::Create(address);
        if (!created.service) {
            ADD_FAILURE() << created.error;
            return std::nullopt;
        }
        Platform::LoginWithDeviceIdRequest request;
        request.titleId = "tessel";
        request.deviceId = "device-1";
        return Await(*created.service, &AccountService::LoginWithDeviceId, request);
    }

    // Whether the answer is the transport's refusal to go on without a trusted connection.
    static bool RefusedAsInsecure(const std::optional<Testing::Answer<LoginResult>>& answer) {
        const auto* error = answer ? std::get_if<AccountServiceError>(&*answer) : nullptr;
        // The code alone is not enough, since an unreachable server gives UnknownError too. A
        // missing answer does not count as a refusal.
        return error != nullptr && error->code == AccountErrorCode::UnknownError &&
               error->errorMessage.find("secure connection") != std::string::npos;
    }

    // The order matters: the certificate is written into the folder, and the rig is started with
    // the certificate.
    Tessel::Testing::TemporaryDirectory folder;
    Testing::TestCertificate certificate;
    AccountServerRig rig;
};

TEST_F(AccountServerTlsTest, AClientThatTrustsTheServersCertificateLogsIn) {
    ASSERT_TRUE(rig.UsesTls());
    const auto answer = LoginOver("127.0.0.1", certificate.certificateFile);
    ASSERT_TRUE(answer);
    const auto* result = std::get_if<LoginResult>(&*answer);
    ASSERT_NE(result, nullptr) << std::get<AccountServiceError>(*answer).errorReport;
    EXPECT_TRUE(result->newlyCreated);
}

TEST_F(AccountServerTlsTest, AServerWhoseCertificateIsNotTrustedIsNotTalkedTo) {
    const Testing::TestCertificate other = Testing::MakeTestCertificate(folder.Path(), "other");
    EXPECT_TRUE(RefusedAsInsecure(LoginOver("127.0.0.1", other.certificateFile)));
    // Requests are logged, so an empty log shows that the login never reached the server.
    EXPECT_EQ(rig.LogLines().size(), 0u);
}

TEST_F(AccountServerTlsTest, ACertificateForAnotherHostNameIsRefused) {
    EXPECT_TRUE(RefusedAsInsecure(LoginOver("localhost", certificate.certificateFile)));
}

} // namespace
} // namespace Tessel::Server
