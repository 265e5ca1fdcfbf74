#include "engine/net/Tls.h"

#include "engine/net/Url.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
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

} // namespace

std::string ConfigureClientContext(ssl_ctx_st* context, const std::string& caFile) {
    std::string error;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(context) != 1)
        error = "cannot load the system certificates: " + LastOpenSslError();
    if (!caFile.empty() && SSL_CTX_load_verify_file(context, caFile.c_str()) != 1) {
        if (!error.empty()) error += "; ";
        error += "cannot load the CA file " + caFile + ": " + LastOpenSslError();
    }
    ERR_clear_error();
    return error;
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
