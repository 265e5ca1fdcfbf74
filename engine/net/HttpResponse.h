#pragma once
#include "engine/net/HttpRequest.h"

#include <string>
#include <string_view>

namespace Engine::Net {

enum class HttpState {
    Finished,           // an answer came, whatever its status
    Error,              // no usable answer: refused, TLS failure, malformed or oversized answer, bad request
    Aborted,            // the caller aborted
    ConnectionTimedOut, // no secure connection within the connect time-out
    TimedOut,           // no complete answer within the total time-out
};

// "Finished", "Error", "Aborted", "ConnectionTimedOut" or "TimedOut".
std::string_view ToString(HttpState state);

// Why a request ended in Error, for callers that must tell a broken answer from a broken connection.
enum class HttpErrorKind {
    None,
    InvalidRequest, // bad URL, forbidden scheme or host, bad header
    Connection,     // resolving, connecting, TLS (certificate checks included), reading or writing
    BadResponse,    // the bytes that came back are not HTTP
    TooLarge,       // the answer is over the size limit
};

struct HttpResponse {
    HttpState State = HttpState::Error;
    int StatusCode = 0; // 0 unless Finished
    std::string ReasonPhrase;
    HttpHeaders Headers;
    std::string BodyText;
    // "<State>: <message>"; empty when Finished.
    std::string ErrorText;
    HttpErrorKind ErrorKind = HttpErrorKind::None;

    bool IsFinished() const { return State == HttpState::Finished; }

    // A response that ended in state with message, ErrorText filled in.
    static HttpResponse Failed(HttpState state, std::string_view message,
                               HttpErrorKind kind = HttpErrorKind::Connection);
};

} // namespace Engine::Net
