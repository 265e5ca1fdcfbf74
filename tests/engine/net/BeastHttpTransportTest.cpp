/*
 * Sends requests through BeastHttpTransport to a TestHttpServer on this machine and checks both
 * ends: the HttpResponse handed to the completion and the requests the server recorded.
 * Completions run from the main-thread queue, so a test first calls Send through Start or
 * SendAndWait and then has to pump before it can look at an Outcome. The fixture supplies the
 * certificates and a CA file that makes the local one trusted, and it empties the queue around
 * each test. Tables of cases feed the parameterised tests, and later tests reuse one transport for
 * several requests to watch which connections and TLS sessions are shared. Where nothing more may
 * arrive, the transport is destroyed first and the queue drained afterwards, so that a late or
 * second completion would be counted.
 */
#include "engine/net/BeastHttpTransport.h"

#include "engine/core/Console.h"
#include "engine/core/MainThread.h"
#include "support/Pump.h"
#include "support/TestCertificates.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Engine::Net;
using namespace Engine::Net::Testing;
using namespace std::chrono_literals;
using Behaviour = TestHttpServer::Behaviour;

// A counter rather than a flag, so that a test can tell a completion that never ran from one that
// ran twice. The response keeps its default values until calls is above zero.
struct Outcome {
    int calls = 0;
    HttpResponse response;
};

// Sends and pumps the main thread until the completion ran. The outcome is shared so that a completion that
// comes after a failed wait has somewhere to go.
std::shared_ptr<Outcome> Start(IHttpTransport& transport, HttpRequest request,
                               HttpRequestHandle* handle = nullptr) {
    auto outcome = std::make_shared<Outcome>();
    auto h = transport.Send(std::move(request), [outcome](HttpResponse r) {
        ++outcome->calls;
        outcome->response = std::move(r);
    });
    // The handle is copied out after Send has returned. That is early enough, because the
    // completion waits for the main thread to be pumped and the caller has not pumped yet.
    if (handle) *handle = h;
    return outcome;
}

HttpResponse SendAndWait(IHttpTransport& transport, HttpRequest request) {
    auto outcome = Start(transport, std::move(request));
    // A failed wait is recorded but does not stop the helper: it then returns a default
    // HttpResponse. Callers therefore check State before they trust the other fields.
    EXPECT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));
    return outcome->response;
}

HttpRequest Get(const std::string& url) {
    // The method is left at the default of HttpRequest, which the keep-alive test below sees
    // arriving as GET. Tests that need another method set it on the result.
    HttpRequest r;
    r.Url = url;
    return r;
}

// Keeps order, spelling and duplicates, so a single comparison with an expected list shows a
// moved, renamed, repeated, missing or additional header.
std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& headers) {
    std::vector<std::string> out;
    for (const auto& h : headers)
        out.push_back(h.first);
    return out;
}

// Compares names exactly, upper and lower case included, and returns the first match. The marker
// for a missing header keeps it apart from a header that is there with an empty value.
std::string HeaderValue(const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string& name) {
    for (const auto& [n, v] : headers)
        if (n == name) return v;
    return "<none>";
}

class HttpTransportTest : public ::testing::Test {
protected:
    // The main-thread queue belongs to the whole process, so work left behind by one test could
    // otherwise run in the middle of the next.
    void SetUp() override { Engine::MainThread::Clear(); }
    // Runs after the test body has returned, when its server and transport are already gone.
    // Whatever is still queued may therefore touch only what it owns, such as the shared Outcome.
    void TearDown() override { DrainAll(); }

    // Has to stay above localCa: members are initialised in the order of their declaration, and
    // the initialiser of localCa reads certs.
    const TestCertificates& certs = TestCertificates::Get();
    // The certificate that most servers here present, written to a file because the transport
    // takes a path. It serves as its own trust anchor, so no separate authority is needed.
    TempFile localCa{certs.local.certificatePem};
};

// --- Round trips -------------------------------------------------------------------------------------------

struct MethodCase {
    HttpMethod method;
    // No value and an empty string are different cases. Without a value no Content-Length is
    // expected, while an empty string must be announced as "Content-Length: 0".
    std::optional<std::string> body;
};

class HttpRoundTrip : public HttpTransportTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(HttpRoundTrip, SendsMethodOrderedHeadersAndBodyOverVerifiedTls) {
    const auto& c = GetParam();
    TestHttpServer server(&certs.local);
    // The answer avoids values that a default response or a plain 200 could produce. The "echo:"
    // prefix keeps the body non-empty even for a request without one, so a lost body shows up in
    // all cases.
    server.SetResponder([](const RecordedRequest& r) {
        return TestHttpServer::Response(201, "Created", "echo:" + r.body, {{"X-Reply", "yes"}});
    });
    BeastHttpTransport transport(localCa.Path());

    HttpRequest request;
    request.Method = c.method;
    request.Url = server.Url("127.0.0.1", "/api/v1/items?page=2");
    // The order is deliberately not alphabetical: sorted without regard to case it would be
    // authorization, X-First, X-Second. A sorted container on the way would be noticed, and the
    // small "a" shows that spelling is kept.
    request.Headers = {{"X-Second", "2"}, {"authorization", "Bearer token"}, {"X-First", "1"}};
    request.Body = c.body;
    HttpResponse response = SendAndWait(transport, request);

    // Stops here on failure, because the checks below would only repeat that there was no answer.
    // ErrorText in the message tells why.
    ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
    EXPECT_EQ(response.StatusCode, 201);
    EXPECT_EQ(response.ReasonPhrase, "Created");
    EXPECT_EQ(response.BodyText, "echo:" + c.body.value_or(""));
    EXPECT_EQ(HeaderValue(response.Headers, "X-Reply"), "yes");
    EXPECT_EQ(response.ErrorText, "");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& seen = requests[0];
    EXPECT_EQ(seen.method, ToString(c.method));
    EXPECT_EQ(seen.target, "/api/v1/items?page=2");
    // Host comes first, then the caller's headers in their own order, then Content-Length if there
    // is a body. The comparison is exact, so a header that the transport added on its own, such as
    // a User-Agent, would fail it.
    std::vector<std::string> expected = {"Host", "X-Second", "authorization", "X-First"};
    if (c.body) expected.push_back("Content-Length");
    EXPECT_EQ(Names(seen.headers), expected);
    EXPECT_EQ(HeaderValue(seen.headers, "Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(HeaderValue(seen.headers, "authorization"), "Bearer token");
    if (c.body) {
        EXPECT_EQ(HeaderValue(seen.headers, "Content-Length"), std::to_string(c.body->size()));
    }
    EXPECT_EQ(seen.body, c.body.value_or(""));
    EXPECT_EQ(seen.serverName, "") << "no SNI for an IP address";
}

// GET with a body and DELETE without one are both here because the presence of a body, not the
// method, decides about Content-Length. The tests are named by index, as GoogleTest accepts only
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Methods, HttpRoundTrip,
                         ::testing::Values(MethodCase{HttpMethod::Get, std::nullopt},
                                           MethodCase{HttpMethod::Get, std::string("{\"q\":1}")},
                                           MethodCase{HttpMethod::Post, std::string("{\"name\":\"ali\"}")},
                                           MethodCase{HttpMethod::Post, std::string()},
                                           MethodCase{HttpMethod::Patch, std::string("{\"coins\":5}")},
                                           MethodCase{HttpMethod::Delete, std::string("{\"id\":\"abc\"}")},
                                           MethodCase{HttpMethod::Delete, std::nullopt}),
                         [](const auto& info) { return std::to_string(info.index); });

// Headers that describe the connection and the framing are dropped from the caller's list without
// failing the request, and the transport's own values take their place.
TEST_F(HttpTransportTest, TheTransportsOwnHeadersCannotBeOverridden) {
    TestHttpServer server(&certs.local);
    BeastHttpTransport transport(localCa.Path());

    HttpRequest request = Get(server.Url());
    request.Method = HttpMethod::Post;
    // The lower-case "host" shows that names are matched without regard to case, and X-Kept stands
    // between the dropped ones to show that its neighbours do not take it with them. Had the
    // length of 999 gone out with the three bytes of "abc", the receiver would wait for 996 more.
    request.Headers = {{"host", "elsewhere.test"},
                       {"Content-Length", "999"},
                       {"X-Kept", "1"},
                       {"Transfer-Encoding", "chunked"}};
    request.Body = "abc";
    HttpResponse response = SendAndWait(transport, request);

    ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& seen = requests[0];
    EXPECT_EQ(Names(seen.headers), (std::vector<std::string>{"Host", "X-Kept", "Content-Length"}));
    EXPECT_EQ(HeaderValue(seen.headers, "Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(HeaderValue(seen.headers, "Content-Length"), "3");
    EXPECT_EQ(seen.body, "abc");
}

TEST_F(HttpTransportTest, HostNameSetsSniAndIsVerified) {
    TestHttpServer server(&certs.local);
    server.SetResponse(TestHttpServer::Response(200, "OK", "hello"));
    BeastHttpTransport transport(localCa.Path());

    HttpResponse response = SendAndWait(transport, Get(server.Url("localhost", "/")));

    ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
    EXPECT_EQ(response.BodyText, "hello");
    // An ASSERT, because the lines below index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].serverName, "localhost");
    EXPECT_EQ(HeaderValue(server.Requests()[0].headers, "Host"),
              "localhost:" + std::to_string(server.Port()));
}

TEST_F(HttpTransportTest, HeadReadsNoBodyWhateverTheLengthSays) {
    TestHttpServer server(&certs.local);
    // Announces 1234 bytes and sends none, which is proper for HEAD: the length describes what a
    // GET would return. A client that waited for them would end in an error or a time-out instead
    // of Finished.
    server.SetResponse("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 1234\r\n\r\n");
    BeastHttpTransport transport(localCa.Path());

    HttpRequest request = Get(server.Url());
    request.Method = HttpMethod::Head;
    HttpResponse response = SendAndWait(transport, request);

    ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
    EXPECT_EQ(response.StatusCode, 405);
    EXPECT_EQ(response.ReasonPhrase, "Method Not Allowed");
    EXPECT_EQ(response.BodyText, "");
    EXPECT_EQ(server.Requests().at(0).method, "HEAD");
}

TEST_F(HttpTransportTest, PlainHttpWorksOnLoopback) {
    // Without a certificate the server speaks plain HTTP. Both spellings of the loopback host must
    // be let through, while HttpRefusedRequests covers a plain URL that points elsewhere.
    TestHttpServer server(nullptr);
    server.SetResponse(TestHttpServer::Response(200, "OK", "plain"));
    BeastHttpTransport transport;

    for (const char* host : {"127.0.0.1", "localhost"}) {
        HttpResponse response = SendAndWait(transport, Get(server.Url(host, "/x")));
        ASSERT_EQ(response.State, HttpState::Finished) << host << ": " << response.ErrorText;
        EXPECT_EQ(response.BodyText, "plain");
    }
}

// --- What comes back ---------------------------------------------------------------------------------------

std::string Chunked(std::size_t total, std::size_t chunk) {
    // Builds a complete answer whose body is total times the letter x, cut into chunks. With total
    // 5 and chunk 2 the loop writes sizes 2, 2 and 1. A chunk of 0 must not be passed, as sent
    // would never advance.
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (std::size_t sent = 0; sent < total; sent += chunk) {
        // Shortens the last chunk to what is left, so the body has exactly total bytes even when
        // chunk does not divide it. The cases at the limit depend on that being right to the byte.
        std::size_t n = std::min(chunk, total - sent);
        // HTTP writes chunk sizes in hexadecimal, so a chunk of 1 << 20 bytes is announced as
        // "100000". The buffer is ample: a 64-bit size takes 16 digits, followed by CR LF and the
        // terminator.
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size + std::string(n, 'x') + "\r\n";
    }
    // The chunk of size zero ends the body. Without it the client could not tell a finished answer
    // from one that was cut off.
    return out + "0\r\n\r\n";
}

// One answer as raw bytes and what must become of it. An empty body in a row that finishes means
// that only bodySize is compared, which suits answers too long to write down.
struct AnswerCase {
    const char* label;
    std::string raw;
    HttpState state;
    int status;
    std::string body;
    std::size_t bodySize;
    HttpErrorKind kind;
};

// GoogleTest finds this overload through the namespace of its argument and prints the label when a
// case fails. Without it the output would show the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpAnswers : public HttpTransportTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpAnswers, AreReadAsTheyCome) {
    const auto& c = GetParam();
    TestHttpServer server(&certs.local);
    server.SetResponse(c.raw);
    BeastHttpTransport transport(localCa.Path());

    HttpResponse response = SendAndWait(transport, Get(server.Url()));

    ASSERT_EQ(response.State, c.state) << response.ErrorText;
    EXPECT_EQ(response.ErrorKind, c.kind) << response.ErrorText;
    // Rows that end in an error expect 0 here, even those whose server did send a 200 status line
    // before the answer was rejected. A failed response must not look half successful.
    EXPECT_EQ(response.StatusCode, c.status);
    if (c.state == HttpState::Finished) {
        EXPECT_EQ(response.BodyText.size(), c.bodySize);
        if (!c.body.empty()) {
            EXPECT_EQ(response.BodyText, c.body);
        }
        EXPECT_EQ(response.ErrorText, "");
    } else {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix and does not scan the whole text.
        EXPECT_EQ(response.ErrorText.rfind("Error: ", 0), 0u) << response.ErrorText;
    }
    // Holds for the failing rows too: an empty or unreadable answer on a new connection is
    // reported and not tried again.
    EXPECT_EQ(server.Requests().size(), 1u) << "one request, nothing followed";
}

// Taken from the transport, so the two chunked rows at the limit move with it. The announced
// length in the table is a literal 9437184, which is 9 * 1024 * 1024, and has to stay above this
// value.
const std::size_t kLimit = BeastHttpTransport::kMaxBodyBytes;

// The limit is inclusive: kLimit bytes pass and kLimit + 1 do not. The announced row carries just
// "abc", so its TooLarge must come from the header and not from counting. "hello" and " world"
// give 5 + 6 = 11 bytes. An empty answer counts as a Connection failure, whereas bytes that are
// not HTTP count as BadResponse.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAnswers,
    ::testing::Values(
        AnswerCase{
            "chunked",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
            HttpState::Finished, 200, "hello world", 11, HttpErrorKind::None},
        AnswerCase{
            "redirect not followed",
            TestHttpServer::Response(302, "Found", "", {{"Location", "https://127.0.0.1:1/elsewhere"}}),
            HttpState::Finished, 302, "", 0, HttpErrorKind::None},
        AnswerCase{"error status with body",
                   TestHttpServer::Response(404, "Not Found", R"({"message":"routeNotFound"})"),
                   HttpState::Finished, 404, R"({"message":"routeNotFound"})", 27, HttpErrorKind::None},
        AnswerCase{"body until the connection closes",
                   "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end", HttpState::Finished, 200,
                   "until the end", 13, HttpErrorKind::None},
        AnswerCase{"exactly at the limit", Chunked(kLimit, 1 << 20), HttpState::Finished, 200, "", kLimit,
                   HttpErrorKind::None},
        AnswerCase{"announced over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 9437184\r\n\r\nabc",
                   HttpState::Error, 0, "", 0, HttpErrorKind::TooLarge},
        AnswerCase{"chunked over the limit", Chunked(kLimit + 1, 1 << 20), HttpState::Error, 0, "", 0,
                   HttpErrorKind::TooLarge},
        AnswerCase{"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", HttpState::Error, 0, "", 0,
                   HttpErrorKind::BadResponse},
        AnswerCase{"nothing at all", "", HttpState::Error, 0, "", 0, HttpErrorKind::Connection}),
    [](const auto& info) { return std::to_string(info.index); });

// --- Certificate checks ------------------------------------------------------------------------------------

struct CertificateCase {
    const char* label;
    // A pointer to a member, applied to the fixture's certs when the test runs. The table can thus
    // name a certificate without reading one while the cases are being listed.
    KeyAndCertificate TestCertificates::*served;
    KeyAndCertificate TestCertificates::*trusted; // nullptr: the system store only
    const char* host;
    // A fragment of OpenSSL's own wording. The rows for untrusted certificates look just for
    // "self", because the library writes "self signed" or "self-signed" depending on its release.
    const char* reason;
};

void PrintTo(const CertificateCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpCertificateChecks : public HttpTransportTest,
                              public ::testing::WithParamInterface<CertificateCase> {};

TEST_P(HttpCertificateChecks, RefuseTheServerBeforeTheRequestGoesOut) {
    const auto& c = GetParam();
    // The parentheses are needed: & binds tighter than .*, and so does the member access that
    // follows (certs.*c.trusted) below.
    TestHttpServer server(&(certs.*c.served));
    // Created only for rows that trust something. It is declared ahead of the transport, so the
    // file is removed after the transport is gone.
    std::unique_ptr<TempFile> ca;
    if (c.trusted) ca = std::make_unique<TempFile>((certs.*c.trusted).certificatePem);
    BeastHttpTransport transport(ca ? ca->Path() : std::string());

    HttpResponse response = SendAndWait(transport, Get(server.Url(c.host, "/secret")));

    ASSERT_EQ(response.State, HttpState::Error) << response.ErrorText;
    EXPECT_EQ(response.ErrorKind, HttpErrorKind::Connection);
    EXPECT_EQ(response.ErrorText.rfind("Error: ", 0), 0u) << response.ErrorText;
    // The general text shows that verification failed, and the reason shows which check did it.
    // Without the second, a row about names would also pass on an untrusted certificate.
    EXPECT_NE(response.ErrorText.find("certificate verify failed"), std::string::npos) << response.ErrorText;
    EXPECT_NE(response.ErrorText.find(c.reason), std::string::npos) << response.ErrorText;
    // The path must not have left the client, so refusing after the request was written would not
    // be enough.
    EXPECT_TRUE(server.Requests().empty());
}

// The last two rows trust the very certificate that is served, which leaves the comparison of
// names as the one thing that can fail. An address and a host name go through different checks,
// hence the two messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpCertificateChecks,
    ::testing::Values(CertificateCase{"not trusted", &TestCertificates::local, nullptr, "127.0.0.1", "self"},
                      CertificateCase{"trusted another certificate", &TestCertificates::local,
                                      &TestCertificates::elsewhere, "127.0.0.1", "self"},
                      CertificateCase{"address not in the certificate", &TestCertificates::elsewhere,
                                      &TestCertificates::elsewhere, "127.0.0.1", "IP address mismatch"},
                      CertificateCase{"host name not in the certificate", &TestCertificates::addressOnly,
                                      &TestCertificates::addressOnly, "localhost", "hostname mismatch"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HttpTransportTest, UnreadableCaFileIsReportedAndNothingIsTrustedFromIt) {
    Engine::Console::StartCapture();
    TestHttpServer server(&certs.local);
    BeastHttpTransport transport("/nonexistent/ca.pem");
    // Looked for before a request is sent, so it is the constructor that has to report the file
    // and not the first connection that needs it.
    bool reported = Engine::Console::CapturedContains("/nonexistent/ca.pem");
    Engine::Console::StopCapture();
    EXPECT_TRUE(reported);

    // The transport stays usable after the bad path, but the server's certificate now has nothing
    // to vouch for it, so the request has to fail.
    HttpResponse response = SendAndWait(transport, Get(server.Url()));
    EXPECT_EQ(response.State, HttpState::Error) << response.ErrorText;
}

// --- Failures and time-outs --------------------------------------------------------------------------------

struct StallCase {
    const char* label;
    Behaviour behaviour;
    HttpState state;
    const char* prefix;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpStalls : public HttpTransportTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(HttpStalls, EndInTheirTimeOut) {
    const auto& c = GetParam();
    TestHttpServer server(&certs.local);
    server.SetBehaviour(c.behaviour);
    BeastHttpTransport transport(localCa.Path());

    HttpRequest request = Get(server.Url());
    // The two limits differ so that each stall meets its own. Without a handshake the request is
    // still connecting and ends at 300 ms. A server that takes the request and stays silent is
    // past that stage and ends at 600 ms.
    request.ConnectTimeout = 300ms;
    request.TotalTimeout = 600ms;
    HttpResponse response = SendAndWait(transport, request);

    EXPECT_EQ(response.State, c.state) << response.ErrorText;
    EXPECT_EQ(response.ErrorText.rfind(c.prefix, 0), 0u) << response.ErrorText;
    EXPECT_EQ(response.StatusCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpStalls,
                         ::testing::Values(StallCase{"accepts but never answers", Behaviour::NeverAnswer,
                                                     HttpState::TimedOut, "TimedOut: "},
                                           StallCase{"accepts but never starts TLS", Behaviour::NoHandshake,
                                                     HttpState::ConnectionTimedOut, "ConnectionTimedOut: "}),
                         [](const auto& info) { return std::to_string(info.index); });

// Nothing listens on the port, so the failure comes from the TCP connect, before TLS plays a part.
// Only "refused" is compared, since the rest of the text comes from the system.
TEST_F(HttpTransportTest, RefusedConnectionIsAnError) {
    BeastHttpTransport transport(localCa.Path());
    HttpResponse response =
        SendAndWait(transport, Get("https://127.0.0.1:" + std::to_string(UnusedPort()) + "/"));

    ASSERT_EQ(response.State, HttpState::Error);
    EXPECT_EQ(response.ErrorKind, HttpErrorKind::Connection);
    EXPECT_EQ(response.ErrorText.rfind("Error: ", 0), 0u) << response.ErrorText;
    EXPECT_NE(response.ErrorText.find("refused"), std::string::npos) << response.ErrorText;
}

struct RefusedCase {
    const char* label;
    std::string url;
    HttpHeaders headers;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpRefusedRequests : public HttpTransportTest, public ::testing::WithParamInterface<RefusedCase> {};

// These never reach the network; 0.0.0.0 would stay on this machine even if they did.
TEST_P(HttpRefusedRequests, EndInErrorLaterNeverInsideSend) {
    const auto& c = GetParam();
    BeastHttpTransport transport;
    HttpRequest request = Get(c.url);
    request.Headers = c.headers;

    auto outcome = Start(transport, request);
    // Checked before the first pump. A bad request could be rejected on the spot, but then the
    // completion would run before the caller has received its handle.
    EXPECT_EQ(outcome->calls, 0) << "the completion never runs inside Send";
    ASSERT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.State, HttpState::Error);
    EXPECT_EQ(outcome->response.ErrorKind, HttpErrorKind::InvalidRequest);
    EXPECT_NE(outcome->response.ErrorText.find(c.reason), std::string::npos) << outcome->response.ErrorText;
}

// A wss URL is well formed but belongs to another protocol, so it gets a reason of its own. The
// line break would turn one header into two on the wire, and a space is not allowed in a header
// name. Both are refused rather than altered.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRefusedRequests,
    ::testing::Values(RefusedCase{"plain http off loopback", "http://0.0.0.0:9/", {}, "loopback"},
                      RefusedCase{"not a URL", "not a url", {}, "invalid URL"},
                      RefusedCase{"WebSocket scheme", "wss://127.0.0.1:9/", {}, "unsupported scheme"},
                      RefusedCase{"header value with a line break",
                                  "http://127.0.0.1:9/",
                                  {{"X-Evil", "a\r\nInjected: yes"}},
                                  "invalid value"},
                      RefusedCase{"header name with a space",
                                  "http://127.0.0.1:9/",
                                  {{"Bad Name", "v"}},
                                  "invalid header name"}),
    [](const auto& info) { return std::to_string(info.index); });

// --- Abort, close, destruction -----------------------------------------------------------------------------

class HttpAbort : public HttpTransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HttpAbort, EndsTheRequestWithAbortedOnce) {
    const bool waitUntilInFlight = GetParam();
    TestHttpServer server(&certs.local);
    // With a server that stays silent, no answer can overtake the abort and finish the request
    // first.
    server.SetBehaviour(Behaviour::NeverAnswer);
    auto transport = std::make_unique<BeastHttpTransport>(localCa.Path());

    HttpRequestHandle handle;
    auto outcome = Start(*transport, Get(server.Url()), &handle);
    // The two variants abort at different stages: right after Send, while the connection may not
    // exist yet, or once the server has read the request and the client is waiting for the answer.
    if (waitUntilInFlight) {
        ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 1; }));
    }
    handle->Abort();
    EXPECT_EQ(outcome->calls, 0) << "the completion never runs inside Abort";
    ASSERT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));
    // The request is over by now, so a second Abort must have no effect. The count below would
    // show 2 if it produced another completion.
    handle->Abort();

    transport.reset(); // joins the I/O thread: nothing more can be posted
    DrainAll();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.State, HttpState::Aborted);
    EXPECT_EQ(outcome->response.ErrorText.rfind("Aborted: ", 0), 0u) << outcome->response.ErrorText;
}

INSTANTIATE_TEST_SUITE_P(When, HttpAbort, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InFlight" : "AtOnce"; });

// A handle may outlive its request. The abort comes after the completion, and the queue is drained
// once the transport is gone, so both a second call and a changed state would be seen.
TEST_F(HttpTransportTest, AbortAfterTheCompletionChangesNothing) {
    TestHttpServer server(&certs.local);
    server.SetResponse(TestHttpServer::Response(200, "OK", "done"));
    auto transport = std::make_unique<BeastHttpTransport>(localCa.Path());

    HttpRequestHandle handle;
    auto outcome = Start(*transport, Get(server.Url()), &handle);
    ASSERT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));
    handle->Abort();
    transport.reset();
    DrainAll();

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.State, HttpState::Finished);
}

class HttpShutdown : public HttpTransportTest, public ::testing::WithParamInterface<bool> {};

// Closing differs from aborting: an abort still reports Aborted, while closing or destroying the
// transport means that the completion does not run at all.
TEST_P(HttpShutdown, DropsLateCompletions) {
    const bool closeFirst = GetParam();
    TestHttpServer server(&certs.local);
    server.SetResponse(TestHttpServer::Response(200, "OK", "too late"));
    auto transport = std::make_unique<BeastHttpTransport>(localCa.Path());

    // Nothing is pumped between this and the shutdown. The answer may already be waiting in the
    // queue, and even then it has to be dropped.
    auto outcome = Start(*transport, Get(server.Url()));
    if (closeFirst) {
        transport->Close();
        // Send on a closed transport still returns normally, but its completion stays silent like
        // the earlier one.
        auto afterClose = Start(*transport, Get(server.Url()));
        transport.reset();
        DrainAll();
        EXPECT_EQ(afterClose->calls, 0);
    } else {
        transport.reset();
        DrainAll();
    }
    EXPECT_EQ(outcome->calls, 0);
}

INSTANTIATE_TEST_SUITE_P(How, HttpShutdown, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Closed" : "Destroyed"; });

TEST_F(HttpTransportTest, ThrowingCompletionIsLoggedAndTheTransportGoesOn) {
    TestHttpServer server(&certs.local);
    server.SetResponse(TestHttpServer::Response(200, "OK", "fine"));
    BeastHttpTransport transport(localCa.Path());

    Engine::Console::StartCapture();
    bool ran = false;
    transport.Send(Get(server.Url()), [&](HttpResponse) {
        // Set before the throw, as the wait below depends on it. That the wait returns at all
        // shows that the exception did not travel out through the pump.
        ran = true;
        throw std::runtime_error("completion exploded");
    });
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    bool logged = Engine::Console::CapturedContains("completion exploded");
    Engine::Console::StopCapture();
    EXPECT_TRUE(logged);

    // Goes through the same transport, to show that the exception ended one completion and not the
    // I/O behind it.
    HttpResponse next = SendAndWait(transport, Get(server.Url()));
    EXPECT_EQ(next.State, HttpState::Finished) << next.ErrorText;
    EXPECT_EQ(next.BodyText, "fine");
}

// --- Kept-alive connections --------------------------------------------------------------------------------

HttpRequest Post(const std::string& url, std::string body) {
    HttpRequest r = Get(url);
    r.Method = HttpMethod::Post;
    r.Body = std::move(body);
    return r;
}

TEST_F(HttpTransportTest, RequestsToOneOriginShareAConnectionAndAnotherOriginGetsItsOwn) {
    TestHttpServer server(&certs.local);
    server.SetKeepAlive(true);
    server.SetResponder([](const RecordedRequest& r) {
        // Announces eight bytes without sending them. If the client took them for a body, it would
        // either hang or swallow the first eight bytes of the next answer, which is why a GET
        // follows the HEAD on the same connection.
        if (r.method == "HEAD") return std::string("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n");
        return TestHttpServer::Response(200, "OK", r.method + " " + r.target + " " + r.body);
    });
    BeastHttpTransport transport(localCa.Path());

    HttpRequest head = Get(server.Url("127.0.0.1", "/c"));
    head.Method = HttpMethod::Head;
    const HttpResponse a = SendAndWait(transport, Get(server.Url("127.0.0.1", "/a")));
    const HttpResponse b = SendAndWait(transport, Post(server.Url("127.0.0.1", "/b"), "{\"n\":2}"));
    const HttpResponse c = SendAndWait(transport, head);
    const HttpResponse d = SendAndWait(transport, Get(server.Url("127.0.0.1", "/d")));
    // The trailing space is right: the responder joins method, target and body with spaces, and
    // the body is empty here.
    EXPECT_EQ(a.BodyText, "GET /a ");
    EXPECT_EQ(b.BodyText, "POST /b {\"n\":2}");
    EXPECT_EQ(c.State, HttpState::Finished) << c.ErrorText;
    EXPECT_EQ(c.BodyText, "");
    EXPECT_EQ(d.BodyText, "GET /d ") << "the answer to HEAD left nothing behind";
    EXPECT_EQ(server.Connections(), 1) << "one TCP connection and one TLS handshake for four requests";

    // Another host name is another origin: its own connection, with its own name checked and sent.
    const HttpResponse e = SendAndWait(transport, Get(server.Url("localhost", "/e")));
    EXPECT_EQ(e.BodyText, "GET /e ");
    EXPECT_EQ(server.Connections(), 2);
    ASSERT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(server.Requests()[4].serverName, "localhost");
}

struct ClosingAnswerCase {
    const char* label;
    std::string raw;
};

void PrintTo(const ClosingAnswerCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpAnswersThatEndTheConnection : public HttpTransportTest,
                                        public ::testing::WithParamInterface<ClosingAnswerCase> {};

// The server is willing to keep the connection, so the decision has to come from the client's
// reading of the answer. Two requests must then make two connections, although both succeed.
TEST_P(HttpAnswersThatEndTheConnection, AreNotFollowedOnIt) {
    TestHttpServer server(&certs.local);
    server.SetKeepAlive(true);
    server.SetResponse(GetParam().raw);
    BeastHttpTransport transport(localCa.Path());

    for (int i = 0; i < 2; ++i) {
        const HttpResponse response = SendAndWait(transport, Get(server.Url()));
        ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
        EXPECT_EQ(response.BodyText, "one");
    }
    EXPECT_EQ(server.Connections(), 2);
}

// HTTP/1.0 closes unless told otherwise. In the last row "HTTP/1.1" follows the three bytes of
// "one", and on a reused connection these stray bytes would be read as the start of the next
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAnswersThatEndTheConnection,
    ::testing::Values(
        ClosingAnswerCase{"Connection: close",
                          TestHttpServer::Response(200, "OK", "one", {{"Connection", "close"}})},
        ClosingAnswerCase{"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\none"},
        ClosingAnswerCase{"more bytes than the answer", TestHttpServer::Response(200, "OK", "one") + "HTTP/1.1"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HttpTransportTest, AConnectionTheServerClosedWhileIdleIsNotUsedAgain) {
    TestHttpServer server(&certs.local);
    server.SetKeepAlive(true);
    server.SetResponder([](const RecordedRequest& r) { return TestHttpServer::Response(200, "OK", r.body); });
    BeastHttpTransport transport(localCa.Path());

    // A POST on purpose: the table below shows that a POST is not repeated once it went out on a
    // dying connection. For the second one to succeed, the client has to notice the closure before
    // it writes.
    ASSERT_EQ(SendAndWait(transport, Post(server.Url(), "first")).BodyText, "first");
    server.CloseIdleConnections();
    const HttpResponse second = SendAndWait(transport, Post(server.Url(), "second"));

    ASSERT_EQ(second.State, HttpState::Finished) << second.ErrorText;
    EXPECT_EQ(second.BodyText, "second");
    ASSERT_EQ(server.Requests().size(), 2u) << "nothing lost, nothing sent twice";
    EXPECT_EQ(server.Connections(), 2);
}

struct RaceCase {
    const char* label;
    HttpMethod method;
    Behaviour behaviour;
    HttpState state;   // of the second request
    int timesReceived; // how often the server read the second request
};

void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.label;
}

class HttpServerClosesAReusedConnection : public HttpTransportTest,
                                          public ::testing::WithParamInterface<RaceCase> {};

// The server closes a kept-alive connection just as the next request goes out on it. The request goes out
// once more on a new connection only when the server cannot have acted on it; otherwise the failure is
// reported, as on a new connection.
TEST_P(HttpServerClosesAReusedConnection, RetriesOnlyWhatTheServerCannotHaveActedOn) {
    const auto& c = GetParam();
    TestHttpServer server(&certs.local);
    server.SetKeepAlive(true);
    server.SetResponder([](const RecordedRequest& r) { return TestHttpServer::Response(200, "OK", r.target); });
    BeastHttpTransport transport(localCa.Path());
    // Leaves a kept-alive connection behind for the second request. The behaviour may change only
    // after this, or the first request would run into it on a new connection.
    ASSERT_EQ(SendAndWait(transport, Get(server.Url("127.0.0.1", "/first"))).BodyText, "/first");

    server.SetBehaviour(c.behaviour);
    HttpRequest second = Get(server.Url("127.0.0.1", "/second"));
    second.Method = c.method;
    if (c.method == HttpMethod::Post) second.Body = "{}";
    const HttpResponse response = SendAndWait(transport, second);

    EXPECT_EQ(response.State, c.state) << response.ErrorText;
    if (c.state == HttpState::Finished) {
        EXPECT_EQ(response.StatusCode, 200);
        // An answer to HEAD has no body, so for that row the status has to do.
        if (c.method != HttpMethod::Head) {
            EXPECT_EQ(response.BodyText, "/second");
        }
    } else {
        EXPECT_EQ(response.ErrorKind, HttpErrorKind::Connection);
        EXPECT_EQ(response.ErrorText.rfind("Error: ", 0), 0u) << response.ErrorText;
    }
    const auto requests = server.Requests();
    // Counts by target so that "/first" stays out of it. The result is the number of copies the
    // server actually read, which the client's response alone cannot tell.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const RecordedRequest& r) { return r.target == "/second"; }),
              c.timesReceived);
}

// A GET closed unread is read once, on the retry. A GET read and left unanswered is read twice,
// which does no harm because GET changes nothing. For a POST the client cannot tell the two
// closures apart, so it reports both, and the server has read it once or not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpServerClosesAReusedConnection,
    ::testing::Values(
        RaceCase{"GET closed unread: sent again", HttpMethod::Get, Behaviour::CloseUnread, HttpState::Finished, 1},
        RaceCase{"HEAD closed unread: sent again", HttpMethod::Head, Behaviour::CloseUnread, HttpState::Finished,
                 1},
        RaceCase{"GET read, closed unanswered: sent again, harmless", HttpMethod::Get, Behaviour::CloseUnanswered,
                 HttpState::Finished, 2},
        RaceCase{"POST read, closed unanswered: reported, not sent twice", HttpMethod::Post,
                 Behaviour::CloseUnanswered, HttpState::Error, 1},
        RaceCase{"POST closed unread: reported", HttpMethod::Post, Behaviour::CloseUnread, HttpState::Error, 0}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HttpTransportTest, AnAbortedRequestsConnectionIsNotUsedAgain) {
    TestHttpServer server(&certs.local);
    server.SetKeepAlive(true);
    server.SetResponder([](const RecordedRequest& r) { return TestHttpServer::Response(200, "OK", r.target); });
    BeastHttpTransport transport(localCa.Path());
    ASSERT_EQ(SendAndWait(transport, Get(server.Url("127.0.0.1", "/first"))).BodyText, "/first");

    server.SetBehaviour(Behaviour::NeverAnswer);
    HttpRequestHandle handle;
    auto aborted = Start(transport, Get(server.Url("127.0.0.1", "/held")), &handle);
    // Two requests are "/first" and "/held", so the abort comes when the held one is already out
    // on the reused connection.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 2; }));
    handle->Abort();
    ASSERT_TRUE(PumpUntil([&] { return aborted->calls > 0; }));

    // an answer to the held request arriving late must not pass for the next one's
    server.SetBehaviour(Behaviour::Answer);
    const HttpResponse next = SendAndWait(transport, Get(server.Url("127.0.0.1", "/next")));
    EXPECT_EQ(aborted->response.State, HttpState::Aborted);
    ASSERT_EQ(next.State, HttpState::Finished) << next.ErrorText;
    EXPECT_EQ(next.BodyText, "/next");
    // The aborted request takes its connection with it, and "/next" opens the second one.
    EXPECT_EQ(server.Connections(), 2);
}

// --- Resumed TLS sessions ---------------------------------------------------------------------------------

TEST_F(HttpTransportTest, ANewConnectionToAHostResumesItsSessionAndAnotherServerIsStillChecked) {
    TestHttpServer server(&certs.local); // one request per connection
    server.SetResponse(TestHttpServer::Response(200, "OK", "hi"));
    TestHttpServer impostor(&certs.addressOnly);
    // Both certificates go into one PEM file, so the transport trusts the impostor's as well. The
    // refusal further down can then come only from the name.
    TempFile both(certs.local.certificatePem + certs.addressOnly.certificatePem);
    BeastHttpTransport transport(both.Path());

    for (int i = 0; i < 3; ++i) {
        const HttpResponse response = SendAndWait(transport, Get(server.Url("localhost", "/")));
        ASSERT_EQ(response.State, HttpState::Finished) << response.ErrorText;
    }
    EXPECT_EQ(server.Connections(), 3);
    // Three connections with one full handshake leave 3 - 1 = 2 resumed ones.
    EXPECT_EQ(server.ResumedHandshakes(), 2) << "a full handshake once, then resumed ones";

    // Another server under the same name, with a trusted certificate that does not name it, knows nothing of
    // the session: a full handshake, whose checks refuse it.
    const HttpResponse refused = SendAndWait(transport, Get(impostor.Url("localhost", "/")));
    EXPECT_EQ(refused.State, HttpState::Error);
    EXPECT_NE(refused.ErrorText.find("hostname mismatch"), std::string::npos) << refused.ErrorText;
    // In a resumed handshake the server sends no certificate, so there would be nothing to compare
    // with the name. The check relies on the impostor getting a full one.
    EXPECT_EQ(impostor.ResumedHandshakes(), 0);
    EXPECT_TRUE(impostor.Requests().empty());
}

} // namespace
