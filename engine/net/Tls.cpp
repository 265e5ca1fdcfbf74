#include "engine/net/Tls.h"

#include "engine/net/Url.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace Engine::Net::Tls {
namespace {

std::string LastOpenSslError() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown OpenSSL error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}

// The trusted certificates for one CA file (empty: none), built once and shared by every TLS context of the
// process, so the system's certificates are not read again for each transport.
struct TrustStore {
    X509_STORE* store = nullptr;
    std::string error;
};

class TrustStores {
public:
    ~TrustStores() {
        for (auto& [file, trust] : _stores)
            X509_STORE_free(trust.store);
    }
    const TrustStore& For(const std::string& caFile) {
        // a CA file written anew (a test server's fresh certificate) is read anew
        std::string key = caFile;
        std::error_code ec;
        if (!caFile.empty())
            if (const auto written = std::filesystem::last_write_time(caFile, ec); !ec)
                key += "\n" + std::to_string(written.time_since_epoch().count()) + "\n" +
                       std::to_string(std::filesystem::file_size(caFile, ec));
        std::lock_guard lock(_mutex);
        auto [it, added] = _stores.try_emplace(std::move(key));
        if (added) it->second = Build(caFile);
        return it->second;
    }

private:
    static std::string EnvOr(const char* name, const char* fallback) {
        const char* value = std::getenv(name);
        return value && *value ? value : fallback;
    }
    static TrustStore Build(const std::string& caFile) {
        TrustStore out;
        out.store = X509_STORE_new();
        if (!out.store) {
            out.error = "cannot make a certificate store: " + LastOpenSslError();
            return out;
        }
        // The system's certificates are looked up by subject hash in its certificate folder when a chain is
        // checked, instead of parsing its whole bundle up front. The bundle is read only when there is no
        // folder, or when SSL_CERT_FILE names one.
        const std::string dir = EnvOr(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
        std::error_code ec;
        bool loaded = std::filesystem::is_directory(dir, ec) && X509_STORE_load_path(out.store, dir.c_str()) == 1;
        const char* bundle = std::getenv(X509_get_default_cert_file_env());
        if (!loaded || (bundle && *bundle)) {
            const std::string file = EnvOr(X509_get_default_cert_file_env(), X509_get_default_cert_file());
            loaded = X509_STORE_load_file(out.store, file.c_str()) == 1 || loaded;
        }
        if (!loaded) out.error = "cannot load the system certificates: " + LastOpenSslError();
        if (!caFile.empty() && X509_STORE_load_file(out.store, caFile.c_str()) != 1) {
            if (!out.error.empty()) out.error += "; ";
            out.error += "cannot load the CA file " + caFile + ": " + LastOpenSslError();
        }
        ERR_clear_error();
        return out;
    }
    std::mutex _mutex;
    std::map<std::string, TrustStore> _stores;
};

TrustStores& Stores() {
    static TrustStores stores;
    return stores;
}

} // namespace

std::string ConfigureClientContext(ssl_ctx_st* context, const std::string& caFile) {
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const TrustStore& trust = Stores().For(caFile);
    if (trust.store) SSL_CTX_set1_cert_store(context, trust.store);
    return trust.error;
}

std::string ConfigureConnection(ssl_st* ssl, const std::string& host) {
    if (IsIpLiteral(host)) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) != 1)
            return "cannot set the expected IP address: " + LastOpenSslError();
        return {};
    }
    if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1) return "cannot set SNI: " + LastOpenSslError();
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (SSL_set1_host(ssl, host.c_str()) != 1)
        return "cannot set the expected host name: " + LastOpenSslError();
    return {};
}

std::string DescribeHandshakeFailure(const ssl_st* ssl, const std::string& fallback) {
    long verdict = SSL_get_verify_result(ssl);
    if (verdict != X509_V_OK)
        return std::string("certificate verify failed: ") + X509_verify_cert_error_string(verdict);
    return fallback;
}

void IgnoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace Engine::Net::Tls
