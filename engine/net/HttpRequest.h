#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Net {

enum class HttpMethod { Get, Head, Post, Patch, Delete };

// "GET", "HEAD", "POST", "PATCH" or "DELETE".
std::string_view ToString(HttpMethod method);

using HttpHeader = std::pair<std::string, std::string>;
using HttpHeaders = std::vector<HttpHeader>; // in the order they are sent or were received

// A header name must be an RFC 9110 token; a value may hold no CR, LF or NUL.
bool IsValidHeaderName(std::string_view name);
bool IsValidHeaderValue(std::string_view value);
// Header names compare without regard to ASCII case.
bool HeaderNameEquals(std::string_view a, std::string_view b);

struct HttpRequest {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    // Sent in this order, right after Host. Host, Content-Length and Transfer-Encoding are the transport's
    // own and are skipped here.
    HttpHeaders Headers;
    // Sent whenever present, whatever the method (DELETE included); an empty body still sends
    // "Content-Length: 0".
    std::optional<std::string> Body;
    // Resolving, connecting and the TLS handshake must finish within ConnectTimeout; the whole exchange
    // within TotalTimeout, counted from the start.
    std::chrono::milliseconds ConnectTimeout = std::chrono::seconds(10);
    std::chrono::milliseconds TotalTimeout = std::chrono::seconds(30);
};

} // namespace Engine::Net
