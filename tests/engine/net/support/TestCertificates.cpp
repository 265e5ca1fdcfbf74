/*
 * Creates self-signed certificates with OpenSSL at run time and hands them out as PEM text, so no
 * key or expiring certificate has to be stored with the tests. A shared set is built once per
 * process on first use. Temporary files carry such text to code that wants a path, and vanish with
 * their owner.
 */
#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace Engine::Net::Testing {
namespace {

// The free function is part of the type, so a pointer needs no function argument when it is made.
// It must return void, which is why BIO uses BIO_free_all and not BIO_free.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Copies the text out, because data points into the BIO's own buffer, which is not null-terminated
// and dies with the BIO.
std::string ToText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

void AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "extension");
    // Adds a copy, so ext is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

} // namespace

KeyAndCertificate MakeSelfSigned(const std::string& commonName, const std::vector<std::string>& altNames) {
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    CertPtr cert(X509_new());
    Check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    static std::atomic<long> serial{1000};
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Starting an hour ago tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    // Must precede the subject key identifier, whose "hash" is computed from this key.
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Joined with commas as OpenSSL expects: DNS:localhost,IP:127.0.0.1.
    std::string sans;
    for (const auto& n : altNames)
        sans += (sans.empty() ? "" : ",") + n;
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    if (!sans.empty()) AddExtension(cert.get(), NID_subject_alt_name, sans);
    // Signing comes last because the signature covers everything set above.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    KeyAndCertificate out;
    BioPtr certBio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "certificate PEM");
    out.certificatePem = ToText(certBio.get());
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so no password is needed to load it.
    Check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key PEM");
    out.keyPem = ToText(keyBio.get());
    return out;
}

const TestCertificates& TestCertificates::Get() {
    // Initialised once, even when several threads call at the same time.
    static const TestCertificates certs = [] {
        TestCertificates c;
        c.local = MakeSelfSigned("localhost", {"DNS:localhost", "IP:127.0.0.1"});
        c.elsewhere = MakeSelfSigned("elsewhere.test", {"DNS:elsewhere.test"});
        c.addressOnly = MakeSelfSigned("127.0.0.1", {"IP:127.0.0.1"});
        return c;
    }();
    return certs;
}

TempFile::TempFile(const std::string& contents) {
    static std::atomic<int> counter{0};
    // The process id separates parallel test runs, the counter the files within one.
    auto path = std::filesystem::temp_directory_path() / ("boardgames-net-test-" + std::to_string(getpid()) +
                                                          "-" + std::to_string(counter++) + ".pem");
    _path = path.string();
    std::ofstream out(_path, std::ios::binary);
    out << contents;
}

TempFile::~TempFile() {
    std::remove(_path.c_str());
}

} // namespace Engine::Net::Testing
