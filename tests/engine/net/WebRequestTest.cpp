/*
 * Checks how an HTTP outcome becomes a WebRequestResult and how a request handle passes through
 * its states. The classification is tested on hand-made responses, while the HEAD tests send real
 * requests over loopback to a test server. Outcomes reach the handle through the main thread's
 * queue, so those tests must pump that queue while they wait. The last test drives a handle
 * directly, without a transport.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/MainThread.h"
#include "engine/net/BeastHttpTransport.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Net;
using namespace Engine::Net::Testing;

// The three inputs that are set on the response, and the result they must map to.
struct ClassifyCase {
    const char* label;
    HttpState state;
    int status;
    HttpErrorKind kind;
    WebRequestResult result;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << c.label;
}

class WebRequestClassify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(WebRequestClassify, MapsTheHttpOutcome) {
    const auto& c = GetParam();
    HttpResponse r;
    r.State = c.state;
    r.StatusCode = c.status;
    r.ErrorKind = c.kind;
    EXPECT_EQ(WebRequest::Classify(r), c.result);
}

// For a finished exchange the status decides, with the border between 399 and 400, so an
// unfollowed redirect is a success. For an error the kind decides: an answer that arrived but
// could not be used is a DataProcessingError. Aborts and time-outs carry the kind None, so there
// the state alone has to lead to ConnectionError.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestClassify,
    ::testing::Values(
        ClassifyCase{"200", HttpState::Finished, 200, HttpErrorKind::None, WebRequestResult::Success},
        ClassifyCase{"302", HttpState::Finished, 302, HttpErrorKind::None, WebRequestResult::Success},
        ClassifyCase{"399", HttpState::Finished, 399, HttpErrorKind::None, WebRequestResult::Success},
        ClassifyCase{"400", HttpState::Finished, 400, HttpErrorKind::None, WebRequestResult::ProtocolError},
        ClassifyCase{"503", HttpState::Finished, 503, HttpErrorKind::None, WebRequestResult::ProtocolError},
        ClassifyCase{"refused", HttpState::Error, 0, HttpErrorKind::Connection,
                     WebRequestResult::ConnectionError},
        ClassifyCase{"bad URL", HttpState::Error, 0, HttpErrorKind::InvalidRequest,
                     WebRequestResult::ConnectionError},
        ClassifyCase{"not HTTP", HttpState::Error, 0, HttpErrorKind::BadResponse,
                     WebRequestResult::DataProcessingError},
        ClassifyCase{"too large", HttpState::Error, 0, HttpErrorKind::TooLarge,
                     WebRequestResult::DataProcessingError},
        ClassifyCase{"aborted", HttpState::Aborted, 0, HttpErrorKind::None,
                     WebRequestResult::ConnectionError},
        ClassifyCase{"connect time-out", HttpState::ConnectionTimedOut, 0, HttpErrorKind::None,
                     WebRequestResult::ConnectionError},
        ClassifyCase{"time-out", HttpState::TimedOut, 0, HttpErrorKind::None,
                     WebRequestResult::ConnectionError}),
    [](const auto& info) { return std::to_string(info.index); });

struct HeadCase {
    const char* label;
    std::string raw; // empty: nothing listens
    WebRequestResult result;
    // Stays 0 when no valid HTTP status was received.
    long code;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.label;
}

class WebRequestHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(WebRequestHead, ReportsTheOutcomeOnItsHandle) {
    const auto& c = GetParam();
    // The queue is shared by the whole process, so work left by an earlier test must not run in
    // this one.
    Engine::MainThread::Clear();
    TestHttpServer server(nullptr);
    server.SetResponse(c.raw);
    auto transport = std::make_shared<BeastHttpTransport>();
    WebRequest web(transport);
    // The server runs in either case; an empty row simply aims at a port that nobody listens on.
    std::string url = c.raw.empty() ? "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/" : server.Url();

    auto handle = web.Head(url, 5);
    // The queue has not been pumped since the request began, so even a very fast answer cannot
    // have completed the handle yet.
    EXPECT_FALSE(handle->IsDone());
    EXPECT_EQ(handle->Result(), WebRequestResult::InProgress);
    ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));

    EXPECT_EQ(handle->Result(), c.result) << handle->Error();
    EXPECT_EQ(handle->ResponseCode(), c.code);
    if (!c.raw.empty()) {
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].method, "HEAD");
    }
    // Disposing of a finished handle must not replace its result with that of an abort.
    handle->Dispose();
    EXPECT_EQ(handle->Result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestHead,
    ::testing::Values(HeadCase{"ok", TestHttpServer::Response(200, "OK", ""), WebRequestResult::Success, 200},
                      HeadCase{"any status counts as an answer",
                               TestHttpServer::Response(405, "Method Not Allowed", ""),
                               WebRequestResult::ProtocolError, 405},
                      HeadCase{"not HTTP", "garbage\r\n\r\n", WebRequestResult::DataProcessingError, 0},
                      HeadCase{"nothing listens", "", WebRequestResult::ConnectionError, 0}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WebRequest, DisposeEndsARunningRequest) {
    Engine::MainThread::Clear();
    TestHttpServer server(nullptr);
    server.SetBehaviour(TestHttpServer::Behaviour::NeverAnswer);
    auto transport = std::make_shared<BeastHttpTransport>();
    WebRequest web(transport);

    auto handle = web.Head(server.Url(), 30);
    // Waits until the server has seen the request, so that Dispose meets an exchange under way and
    // not one still to be sent.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 1; }));
    handle->Dispose();

    // Checked without pumping in between: Dispose itself completes the handle, before it returns.
    EXPECT_TRUE(handle->IsDone());
    EXPECT_EQ(handle->Result(), WebRequestResult::ConnectionError);
    // Gives up the test's own reference to the transport, then runs whatever the aborted exchange
    // has queued. A late completion must find the handle already settled.
    transport.reset();
    DrainAll();
    EXPECT_EQ(handle->Result(), WebRequestResult::ConnectionError) << "the aborted exchange changes nothing";
}

TEST(WebRequestHandle, OnlyTheFirstCompletionCounts) {
    WebRequestHandle handle;
    // InProgress is not an outcome, so this call must neither finish the handle nor use up its one
    // completion.
    handle.Complete(WebRequestResult::InProgress, 1);
    EXPECT_FALSE(handle.IsDone());
    handle.Complete(WebRequestResult::ProtocolError, 404, "Not Found");
    // Comes second and is dropped whole: result, code and error text all stay those of the 404.
    handle.Complete(WebRequestResult::Success, 200);
    EXPECT_EQ(handle.Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(handle.ResponseCode(), 404);
    EXPECT_EQ(handle.Error(), "Not Found");
}

} // namespace
