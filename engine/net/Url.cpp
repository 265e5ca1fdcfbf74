/*
 * Splits an http, https, ws or wss address into scheme, host, port and request target, and writes
 * the host back for a header. Parse refuses what it cannot take as it stands instead of repairing
 * it, and lowers the case of scheme and host so that later comparisons can be exact. The free
 * functions classify a host by its text alone, without a name look-up, and percent-encode one path
 * segment.
 */
#include "engine/net/Url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Engine::Net {
namespace {

// ASCII only, whatever the process locale.
bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// '%' and non-ASCII bytes are missing here, so a percent-encoded or untranslated international
// host name is refused.
bool IsRegNameChar(unsigned char c) {
    return IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    // Five digits keep the value at 99999 or less, so it cannot overflow before the range check.
    // Leading zeros count: "00080" is 80, "000080" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool IsTargetChar(unsigned char c) {
    // Printable ASCII except space, '#' is cut before this check; anything else must arrive percent-encoded.
    return c > 0x20 && c < 0x7f;
}

} // namespace

std::optional<Url> Url::Parse(std::string_view text) {
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    Url url;
    url.Scheme = Lower(text.substr(0, schemeEnd));
    if (url.Scheme != "http" && url.Scheme != "https" && url.Scheme != "ws" && url.Scheme != "wss")
        return std::nullopt;

    std::string_view rest = text.substr(schemeEnd + 3);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // Only an '@' in the authority, where user information would stand, is refused; one in the
    // path or query passes.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view portText;
    // "[::1]:8080" gives the host "::1", stored without its brackets, and the port text "8080".
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        std::string host(authority.substr(1, close - 1));
        in6_addr addr{};
        if (inet_pton(AF_INET6, host.c_str(), &addr) != 1) return std::nullopt;
        url.Host = Lower(host);
        url.IsIpv6Literal = true;
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        auto colon = authority.find(':');
        std::string_view host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            // A colon with nothing after it is refused here, because further down an empty port
            // text means that no port was given.
            if (portText.empty()) return std::nullopt;
        }
        if (host.empty()) return std::nullopt;
        for (char c : host)
            if (!IsRegNameChar(static_cast<unsigned char>(c))) return std::nullopt;
        url.Host = Lower(host);
    }

    if (!portText.empty()) {
        auto port = ParsePort(portText);
        if (!port) return std::nullopt;
        url.Port = *port;
    } else {
        url.Port = url.IsSecure() ? 443 : 80;
    }

    for (char c : target)
        if (!IsTargetChar(static_cast<unsigned char>(c))) return std::nullopt;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on literal + string here.
    if (target.empty() || target.front() == '?') url.Target.push_back('/');
    url.Target.append(target);
    return url;
}

// Puts back the brackets that Parse took off, so that the colons of an IPv6 address do not run
// into the port: "[::1]:8080".
std::string Url::HostHeader() const {
    std::string out;
    if (IsIpv6Literal) out.push_back('[');
    out.append(Host);
    if (IsIpv6Literal) out.push_back(']');
    if (!HasDefaultPort()) out.append(":").append(std::to_string(Port));
    return out;
}

std::string Url::Path() const {
    auto q = Target.find('?');
    return q == std::string::npos ? Target : Target.substr(0, q);
}

bool IsIpLiteral(std::string_view host) {
    // inet_pton needs a terminated string, which a string_view does not promise, hence the copy.
    // An IPv6 address is recognised without brackets.
    std::string h(host);
    in_addr a4{};
    in6_addr a6{};
    return inet_pton(AF_INET, h.c_str(), &a4) == 1 || inet_pton(AF_INET6, h.c_str(), &a6) == 1;
}

bool IsLoopbackHost(std::string_view host) {
    std::string h = Lower(host);
    if (h == "localhost") return true;
    in_addr a4{};
    if (inet_pton(AF_INET, h.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    in6_addr a6{};
    if (inet_pton(AF_INET6, h.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
    return false;
}

std::string EncodePathSegment(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(segment.size() * 3);
    for (char ch : segment) {
        auto c = static_cast<unsigned char>(ch);
        // '.' is left out, so ".." becomes "%2E%2E", and '/' becomes "%2F" and cannot split the
        // segment.
        if (IsAlnum(c) || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The unsigned copy keeps both indexes within 0 to 15: the byte 0xE9 gives 14 and 9,
            // written "%E9".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

} // namespace Engine::Net
