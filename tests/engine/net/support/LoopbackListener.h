#pragma once
#include "TestCertificates.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>

namespace Engine::Net::Testing {

// Loads the server side of TLS from the certificate, when one is given.
inline void UseServerCertificate(boost::asio::ssl::context& ssl, const KeyAndCertificate* cert) {
    if (!cert) return;
    ssl.use_certificate_chain(boost::asio::buffer(cert->certificatePem));
    ssl.use_private_key(boost::asio::buffer(cert->keyPem), boost::asio::ssl::context::pem);
}

// Opens the acceptor on a free loopback port and returns the port.
inline uint16_t ListenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor) {
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor.local_endpoint().port();
}

} // namespace Engine::Net::Testing
