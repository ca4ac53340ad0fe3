// A self-signed certificate and its key made for one test, written as PEM files, so that TLS is
// tested without any file kept in the repository. The certificate names 127.0.0.1 only.
#pragma once

#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace Tessel::Server::Testing {

struct TestCertificate {
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
};

namespace Detail {

// Turns a failed OpenSSL call into an exception, so a broken set-up stops the test at the step
// named by `what` instead of failing later in a TLS handshake.
inline void Require(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string("cannot make the test certificate: ") + what);
    }
}

// Issuer and subject in the context are the same certificate, since it vouches for itself.
// X509_add_ext stores a copy, appended at the end for -1, so the extension made here must still be
// freed.
inline void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// `write` gets the open BIO and must return 1 on success, as the PEM_write_bio functions do. The
// BIO is closed on return, so the file is complete before the caller hands out its path.
inline void WritePem(const std::filesystem::path& file, auto write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), BIO_free);
    Require(out != nullptr && write(out.get()) == 1, "a PEM file");
}

} // namespace Detail

// Makes a P-256 key and a certificate for it, valid for a day, as `name`.pem and `name`.key in
// `directory`.
inline TestCertificate MakeTestCertificate(const std::filesystem::path& directory,
                                           const std::string& name) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Detail::Require(key != nullptr, "key");
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509* x509 = certificate.get();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Validity starts a minute ago, so a small clock difference does not make the new certificate
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 24 * 60 * 60);
    X509_set_pubkey(x509, key.get());
    X509_NAME* subject = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(x509, subject);
    Detail::AddExtension(x509, NID_basic_constraints, "critical,CA:TRUE");
    Detail::AddExtension(x509, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's length, or 0 on failure.
    Detail::Require(X509_sign(x509, key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate made{directory / (name + ".pem"), directory / (name + ".key")};
    Detail::WritePem(made.certificateFile,
                     [x509](BIO* out) { return PEM_write_bio_X509(out, x509); });
    Detail::WritePem(made.keyFile, [&key](BIO* out) {
        // No cipher and no passphrase are given, so the key is written unencrypted and loads
        // without a prompt.
        return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return made;
}

} // namespace Tessel::Server::Testing
