/*
 * Holds the shared rules for HTTP names and values: enum labels, header checks, case-blind name
 * comparison and the building of failed responses. The functions keep no state and can be called
 * in any order.
 */
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <cstddef>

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
    // Reached only by a value cast from outside the enum, since the switch returns for each
    // enumerator.
    return "GET";
}

bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Letters and digits pass first; the listed punctuation is the rest of the token set, so a
        // space or colon fails.
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(ch) == std::string_view::npos) return false;
    }
    return true;
}

bool IsValidHeaderValue(std::string_view value) {
    // The length 3 is needed: without it the view would stop at the NUL and leave only CR and LF.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool HeaderNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds by hand, so the locale plays no part: 'H' (72) becomes 72 - 65 + 97 = 104, 'h'.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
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
    // A kind passed with another state is dropped, so TimedOut carries None even though the
    // default argument is Connection.
    r.ErrorKind = state == HttpState::Error ? kind : HttpErrorKind::None;
    return r;
}

} // namespace Engine::Net
