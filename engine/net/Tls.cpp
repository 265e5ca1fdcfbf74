#include "engine/net/Tls.h"

#include "engine/net/Url.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine::Net::Tls {
namespace {

// OpenSSL is set up once for the process, before its first use, without the system's configuration file and
// without its clean-up at exit. Reading the file cost processor time at every start, and its clean-up at exit
// too (the process's memory goes anyway). What the file could set for TLS is set in code instead, for every
// context (ConfigureClientContext): TLS 1.2 or later, security level 2 or higher, peer verification. The
// system file here sets nothing for TLS (no ssl_conf section, no providers beyond the default one).
[[maybe_unused]] const bool kOpenSslReady = [] {
    OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
    return true;
}();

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

// The system bundle as a look-up of the store: read whole on the first look-up that neither the store's
// certificates nor the certificate folder could answer, then answered from the store. A chain anchored in
// the CA file or the folder never reads it.
struct LazyBundle {
    std::string file;
    std::once_flag read;
};

int BundleBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
    auto* bundle = static_cast<LazyBundle*>(X509_LOOKUP_get_method_data(lookup));
    if (!bundle || type != X509_LU_X509) return 0;
    std::call_once(bundle->read, [&] {
        X509_load_cert_crl_file(lookup, bundle->file.c_str(), X509_FILETYPE_PEM);
        ERR_clear_error();
    });
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    if (X509_STORE_lock(store) != 1) return 0;
    X509_OBJECT* found = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), X509_LU_X509, name);
    X509* cert = found ? X509_OBJECT_get0_X509(found) : nullptr;
    const bool ok = cert && X509_OBJECT_set1_X509(ret, cert) == 1;
    // As with the folder's look-up, the answer holds no reference of its own (the caller takes one; the
    // store keeps the certificate).
    if (ok) X509_free(cert);
    X509_STORE_unlock(store);
    return ok ? 1 : 0;
}

X509_LOOKUP_METHOD* BundleLookup() {
    static X509_LOOKUP_METHOD* method = [] {
        X509_LOOKUP_METHOD* m = X509_LOOKUP_meth_new("system bundle, read on first need");
        if (m) X509_LOOKUP_meth_set_get_by_subject(m, BundleBySubject);
        return m;
    }();
    return method;
}

class TrustStores {
public:
    ~TrustStores() {
        for (auto& [file, trust] : _stores)
            X509_STORE_free(trust.store);
    }
    const TrustStore& For(const std::string& caFile) {
        // a CA file written anew (a test server's fresh certificate) is read anew, and so is the system store
        // when its location changed
        std::string key = caFile + "\n" + EnvOr(X509_get_default_cert_dir_env(), "") + "\n" +
                          EnvOr(X509_get_default_cert_file_env(), "");
        std::error_code ec;
        if (!caFile.empty())
            if (const auto written = std::filesystem::last_write_time(caFile, ec); !ec)
                key += "\n" + std::to_string(written.time_since_epoch().count()) + "\n" +
                       std::to_string(std::filesystem::file_size(caFile, ec));
        std::lock_guard lock(_mutex);
        auto [it, added] = _stores.try_emplace(std::move(key));
        if (added) it->second = Build(caFile, _bundles);
        return it->second;
    }

private:
    static std::string EnvOr(const char* name, const char* fallback) {
        const char* value = std::getenv(name);
        return value && *value ? value : fallback;
    }
    static TrustStore Build(const std::string& caFile, std::vector<std::unique_ptr<LazyBundle>>& bundles) {
        TrustStore out;
        out.store = X509_STORE_new();
        if (!out.store) {
            out.error = "cannot make a certificate store: " + LastOpenSslError();
            return out;
        }
        // The system's certificates are looked up by subject hash in its certificate folder when a chain is
        // checked, instead of parsing its whole bundle up front. The bundle is read up front only when there
        // is no folder; when SSL_CERT_FILE names one beside the folder, it is read on the first look-up that
        // the folder cannot answer.
        const std::string dir = EnvOr(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
        std::error_code ec;
        bool loaded = std::filesystem::is_directory(dir, ec) && X509_STORE_load_path(out.store, dir.c_str()) == 1;
        const char* bundle = std::getenv(X509_get_default_cert_file_env());
        if (!loaded) {
            const std::string file = EnvOr(X509_get_default_cert_file_env(), X509_get_default_cert_file());
            loaded = X509_STORE_load_file(out.store, file.c_str()) == 1;
        } else if (bundle && *bundle) {
            X509_LOOKUP* lookup = BundleLookup() ? X509_STORE_add_lookup(out.store, BundleLookup()) : nullptr;
            if (lookup) {
                auto& data = bundles.emplace_back(std::make_unique<LazyBundle>());
                data->file = bundle;
                X509_LOOKUP_set_method_data(lookup, data.get());
            }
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
    std::vector<std::unique_ptr<LazyBundle>> _bundles; // freed after the stores that look in them
};

TrustStores& Stores() {
    static TrustStores stores;
    return stores;
}

// TLS sessions to resume, the newest per host and certificate store: a session is offered only to the host
// name or address whose certificate was verified, against the same trusted certificates, when it was made.
// A server that did not issue it makes a full handshake, with every check, instead.
class SessionCache {
public:
    ~SessionCache() {
        for (auto& [key, session] : _sessions)
            SSL_SESSION_free(session);
    }

    static std::string KeyFor(const SSL* ssl, const std::string& host) {
        const X509_STORE* store = SSL_CTX_get_cert_store(SSL_get_SSL_CTX(ssl));
        return std::to_string(reinterpret_cast<std::uintptr_t>(store)) + " " + host;
    }

    // Takes over the reference.
    void Put(const std::string& key, SSL_SESSION* session) {
        std::lock_guard lock(_mutex);
        auto [it, added] = _sessions.try_emplace(key, session);
        if (!added) {
            SSL_SESSION_free(it->second);
            it->second = session;
        }
    }

    // A new reference, or null.
    SSL_SESSION* Get(const std::string& key) {
        std::lock_guard lock(_mutex);
        auto it = _sessions.find(key);
        if (it == _sessions.end()) return nullptr;
        SSL_SESSION_up_ref(it->second);
        return it->second;
    }

    // The connection's key, kept with it until the server sends a session.
    static int KeyIndex() {
        static const int index = SSL_get_ex_new_index(
            0, nullptr, nullptr, nullptr, [](void*, void* key, CRYPTO_EX_DATA*, int, long, void*) {
                delete static_cast<std::string*>(key);
            });
        return index;
    }

private:
    std::mutex _mutex;
    std::map<std::string, SSL_SESSION*> _sessions;
};

SessionCache& Sessions() {
    static SessionCache sessions;
    return sessions;
}

// The server sent a session (after a complete handshake, so after the certificate checks passed). A TLS 1.3
// ticket is kept as a copy of its own: the connection marks its session unusable when it ends without the
// server's goodbye, which many servers never send; the ticket stays valid. Older versions keep the
// connection's session, which a failed connection invalidates.
int OnNewSession(SSL* ssl, SSL_SESSION* session) {
    const auto* key = static_cast<const std::string*>(SSL_get_ex_data(ssl, SessionCache::KeyIndex()));
    if (!key || SSL_SESSION_is_resumable(session) != 1) return 0;
    if (SSL_SESSION_get_protocol_version(session) >= TLS1_3_VERSION) {
        if (SSL_SESSION* copy = SSL_SESSION_dup(session)) Sessions().Put(*key, copy);
        return 0;
    }
    Sessions().Put(*key, session);
    return 1;
}

// 112-bit security at least: RSA, DSA and DH keys of 2048 bits or more, EC keys of 224 bits or more, no RC4.
constexpr int kMinSecurityLevel = 2;

} // namespace

std::string ConfigureClientContext(ssl_ctx_st* context, const std::string& caFile) {
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_get_security_level(context) < kMinSecurityLevel)
        SSL_CTX_set_security_level(context, kMinSecurityLevel);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const TrustStore& trust = Stores().For(caFile);
    if (trust.store) SSL_CTX_set1_cert_store(context, trust.store);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(context, OnNewSession);
    return trust.error;
}

namespace {

std::string ExpectPeer(ssl_st* ssl, const std::string& host) {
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

} // namespace

std::string ConfigureConnection(ssl_st* ssl, const std::string& host) {
    if (std::string problem = ExpectPeer(ssl, host); !problem.empty()) return problem;
    const std::string key = SessionCache::KeyFor(ssl, host);
    if (SSL_SESSION* session = Sessions().Get(key)) {
        SSL_set_session(ssl, session);
        SSL_SESSION_free(session);
    }
    if (SSL_get_ex_data(ssl, SessionCache::KeyIndex()) == nullptr)
        SSL_set_ex_data(ssl, SessionCache::KeyIndex(), new std::string(key));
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
