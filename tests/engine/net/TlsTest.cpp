#include "engine/net/Tls.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <memory>

using namespace Engine::Net;
using Engine::Net::Testing::TempFile;
using Engine::Net::Testing::TestCertificates;

namespace {

struct Context {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx{SSL_CTX_new(TLS_client_method()), &SSL_CTX_free};
    std::string problem;
    explicit Context(const std::string& caFile) { problem = Tls::ConfigureClientContext(ctx.get(), caFile); }
    X509_STORE* Store() const { return SSL_CTX_get_cert_store(ctx.get()); }
};

// Whether the context's store trusts this PEM certificate as a root.
bool Trusts(const Context& c, const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                   &BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                      &X509_free);
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> check(X509_STORE_CTX_new(),
                                                                         &X509_STORE_CTX_free);
    X509_STORE_CTX_init(check.get(), c.Store(), cert.get(), nullptr);
    return X509_verify_cert(check.get()) == 1;
}

} // namespace

// Every context of the process shares one store per CA file, so the certificates are read once.
TEST(Tls, ContextsShareOneTrustStorePerCaFile) {
    const auto& certs = TestCertificates::Get();
    TempFile ca(certs.local.certificatePem);
    Context first(ca.Path()), second(ca.Path()), system("");
    EXPECT_EQ(first.problem, "");
    EXPECT_EQ(system.problem, "");
    EXPECT_EQ(first.Store(), second.Store());
    EXPECT_NE(first.Store(), system.Store());
    EXPECT_TRUE(Trusts(second, certs.local.certificatePem));
    EXPECT_FALSE(Trusts(system, certs.local.certificatePem));

    // A CA file written anew is read anew.
    std::ofstream(ca.Path(), std::ios::binary | std::ios::trunc) << certs.elsewhere.certificatePem;
    Context rewritten(ca.Path());
    EXPECT_NE(rewritten.Store(), first.Store());
    EXPECT_TRUE(Trusts(rewritten, certs.elsewhere.certificatePem));
    EXPECT_FALSE(Trusts(rewritten, certs.local.certificatePem));
}

// The policy that no configuration file can lower: TLS 1.2 or later, security level 2 or higher, the peer
// verified.
TEST(Tls, EveryContextGetsTheMinimumPolicy) {
    for (int level : {0, 1, 2, 3}) {
        std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx{SSL_CTX_new(TLS_client_method()), &SSL_CTX_free};
        SSL_CTX_set_security_level(ctx.get(), level);
        SSL_CTX_set_min_proto_version(ctx.get(), TLS1_VERSION);
        EXPECT_EQ(Tls::ConfigureClientContext(ctx.get(), ""), "");
        EXPECT_EQ(SSL_CTX_get_security_level(ctx.get()), std::max(level, 2)) << level;
        EXPECT_EQ(SSL_CTX_get_min_proto_version(ctx.get()), TLS1_2_VERSION);
        EXPECT_EQ(SSL_CTX_get_verify_mode(ctx.get()), SSL_VERIFY_PEER);
    }
}

TEST(Tls, AnUnreadableCaFileIsReportedEachTime) {
    for (int i = 0; i < 2; ++i) {
        Context c("/nonexistent/ca.pem");
        EXPECT_NE(c.problem.find("cannot load the CA file /nonexistent/ca.pem"), std::string::npos) << c.problem;
    }
}

// Beside the certificate folder, a bundle named by SSL_CERT_FILE is read only when a chain needs a certificate
// that neither the CA file nor the folder has: at that moment, not before.
TEST(Tls, TheBundleBesideTheFolderIsReadOnTheFirstLookUpThatNeedsIt) {
    const auto& certs = TestCertificates::Get();
    const auto folder = std::filesystem::temp_directory_path() /
                        ("boardgames-tls-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TempFile bundle(certs.elsewhere.certificatePem);
    TempFile ca(certs.local.certificatePem);
    struct Restore {
        std::optional<std::string> dir, file;
        static std::optional<std::string> Get(const char* name) {
            const char* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        }
        static void Set(const char* name, const std::optional<std::string>& v) {
            if (v)
                setenv(name, v->c_str(), 1);
            else
                unsetenv(name);
        }
        ~Restore() {
            Set(X509_get_default_cert_dir_env(), dir);
            Set(X509_get_default_cert_file_env(), file);
        }
    } restore{Restore::Get(X509_get_default_cert_dir_env()), Restore::Get(X509_get_default_cert_file_env())};
    setenv(X509_get_default_cert_dir_env(), folder.c_str(), 1);
    setenv(X509_get_default_cert_file_env(), bundle.Path().c_str(), 1);

    Context c(ca.Path());
    EXPECT_EQ(c.problem, "");
    EXPECT_TRUE(Trusts(c, certs.local.certificatePem)) << "anchored in the CA file";
    // not read yet: what the bundle holds when it is first needed is what counts
    std::ofstream(bundle.Path(), std::ios::binary | std::ios::trunc) << certs.addressOnly.certificatePem;
    EXPECT_TRUE(Trusts(c, certs.addressOnly.certificatePem));
    EXPECT_FALSE(Trusts(c, certs.elsewhere.certificatePem));
    EXPECT_TRUE(Trusts(c, certs.local.certificatePem));
    std::filesystem::remove_all(folder);
}
