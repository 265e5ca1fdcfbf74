#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Net {

// An absolute http, https, ws or wss address, split into what a client needs to connect.
struct Url {
    std::string Scheme; // lower case: "http", "https", "ws" or "wss"
    std::string Host;   // without the brackets of an IPv6 literal; names in lower case
    std::uint16_t Port = 0;
    std::string Target; // path and query, "/" when the address has no path; the fragment is dropped
    bool IsIpv6Literal = false;

    // Nullopt for anything else than scheme://host[:port][/path][?query][#fragment] with one of the four
    // schemes. User info is refused, since a client never sends it.
    static std::optional<Url> Parse(std::string_view text);

    bool IsSecure() const { return Scheme == "https" || Scheme == "wss"; }
    bool HasDefaultPort() const { return Port == (IsSecure() ? 443 : 80); }
    // The value of the Host header: the host (bracketed when IPv6), and the port unless it is the default.
    std::string HostHeader() const;
    // The path without query, "/" at least.
    std::string Path() const;
};

// True for "localhost", an IPv4 address in 127.0.0.0/8 and "::1". Names are not resolved.
bool IsLoopbackHost(std::string_view host);

// True when the text is an IPv4 or IPv6 address literal (no brackets).
bool IsIpLiteral(std::string_view host);

// Every byte except the unreserved ones (A-Z a-z 0-9 - _ ~) as upper-case %XX; "." is encoded too.
std::string EncodePathSegment(std::string_view segment);

} // namespace Engine::Net
