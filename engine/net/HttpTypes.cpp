#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace Engine::Net {

std::string_view ToString(HttpMethod method) {
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Head:
        return "HEAD";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Patch:
        return "PATCH";
    case HttpMethod::Delete:
        return "DELETE";
    }
    return "GET";
}

bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(ch) == std::string_view::npos) return false;
    }
    return true;
}

bool IsValidHeaderValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view ToString(HttpState state) {
    switch (state) {
    case HttpState::Finished:
        return "Finished";
    case HttpState::Error:
        return "Error";
    case HttpState::Aborted:
        return "Aborted";
    case HttpState::ConnectionTimedOut:
        return "ConnectionTimedOut";
    case HttpState::TimedOut:
        return "TimedOut";
    }
    return "Error";
}

HttpResponse HttpResponse::Failed(HttpState state, std::string_view message, HttpErrorKind kind) {
    HttpResponse r;
    r.State = state;
    r.ErrorText = std::string(ToString(state)) + ": " + std::string(message);
    r.ErrorKind = state == HttpState::Error ? kind : HttpErrorKind::None;
    return r;
}

} // namespace Engine::Net
