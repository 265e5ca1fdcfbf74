/*
 * Runs BeastSocketIoClient against a scripted TestSocketIoServer and compares what the client
 * reported with what the server received. Watch writes the client's callbacks into a Recorder as
 * lines of text, so comparing the log covers their order as well as anything missing, repeated or
 * unexpected. Callbacks and the header provider run from the main-thread queue, which means that a
 * test binds its handlers, calls Open and then pumps until a condition holds. A Plan tells the
 * server how to treat a connection, either a queued one or the default. The cases go from normal
 * traffic through lost and failed connections and TLS to closing or destroying the client inside
 * its own handlers.
 */
#include "engine/net/BeastSocketIoClient.h"

#include "engine/core/Console.h"
#include "engine/core/MainThread.h"
#include "support/Pump.h"
#include "support/TestCertificates.h"
#include "support/TestHttpServer.h"
#include "support/TestSocketIoServer.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace Engine::Net;
using namespace Engine::Net::Testing;
using namespace std::chrono_literals;
using Plan = TestSocketIoServer::Plan;
using Log = std::vector<std::string>;

BeastSocketIoClient::Options FastOptions() {
    BeastSocketIoClient::Options o;
    // Long enough not to matter in most tests; the one about failed attempts lowers it. The
    // reconnect delays are a few milliseconds to keep the tests quick, and the fixed seed makes
    // any random part of them repeatable.
    o.AttemptTimeout = 5s;
    o.ReconnectBase = 10ms;
    o.ReconnectMax = 40ms;
    o.RandomSeed = 1;
    return o;
}

// Records every callback of a client as one line each.
struct Recorder {
    // Written by callbacks while the test pumps and read by the same thread in between, so it
    // needs no lock.
    Log log;
    // Counts calls of the header provider. The number becomes part of the token, which ties an
    // upgrade request to the call that made its headers.
    int handshakes = 0;

    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Matches at the start of a line only, so counting "connect:" leaves out "disconnect" and
    // "reconnecting:1".
    std::size_t Count(const std::string& prefix) const {
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

// The callbacks share ownership of the recorder, so the log can still be read after the client has
// been destroyed. Call it before Open, or the first events could be missed.
void Watch(ISocketIoClient& client, const std::shared_ptr<Recorder>& r) {
    client.SetHeaderProvider([r] {
        ++r->handshakes;
        return HttpHeaders{{"authorization", "token-" + std::to_string(r->handshakes)},
                           {"x-client", "tests"}};
    });
    client.OnConnect([r](const std::string& sid) { r->log.push_back("connect:" + sid); });
    client.OnDisconnect([r] { r->log.push_back("disconnect"); });
    client.OnError([r](const std::string& text) { r->log.push_back("error:" + text); });
    client.OnReconnecting([r](int n) { r->log.push_back("reconnecting:" + std::to_string(n)); });
}

std::string HeaderValue(const TestSocketIoServer::Upgrade& u, const std::string& name) {
    for (const auto& [n, v] : u.headers)
        if (n == name) return v;
    return "<none>";
}

// Gives -1 for a missing header. In an order check a missing right side fails, but a missing left
// side would pass, so the caller first checks Host and authorization by value.
std::ptrdiff_t HeaderIndex(const TestSocketIoServer::Upgrade& u, const std::string& name) {
    for (std::size_t i = 0; i < u.headers.size(); ++i)
        if (u.headers[i].first == name) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Looks for a whole text frame, not a part of one: "41" is not found in "410".
bool Received(const TestSocketIoServer& server, const std::string& text) {
    auto texts = server.ReceivedTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class SocketIoClientTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::MainThread::Clear(); }
    // By now the client of the test body is destroyed, so this also runs whatever it left in the
    // queue.
    void TearDown() override { DrainAll(); }
};

TEST_F(SocketIoClientTest, ConnectsWithTheProvidersHeadersAndHandsEventsToHandlersInOrder) {
    TestSocketIoServer server;
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    // Two handlers on one event, to show that both run and in the order in which they were bound.
    client.On("chat-message", [r](const nlohmann::ordered_json& a) { r->log.push_back("A:" + a.dump()); });
    client.On("chat-message", [r](const nlohmann::ordered_json& a) { r->log.push_back("B:" + a.dump()); });
    client.On("done", [r](const nlohmann::ordered_json&) { r->log.push_back("done"); });

    client.Open();
    EXPECT_TRUE(r->log.empty()) << "nothing runs inside Open";
    EXPECT_EQ(r->handshakes, 0) << "the provider runs from the queue too";
    ASSERT_TRUE(PumpUntil([&] { return client.IsConnected(); }));
    EXPECT_EQ(client.Sid(), "sio1");
    EXPECT_EQ(r->log, (Log{"connect:sio1"}));

    auto upgrades = server.Upgrades();
    ASSERT_EQ(upgrades.size(), 1u);
    // The client goes straight to a WebSocket with version 4 of the Engine.IO protocol, without
    // the long-polling requests that other clients start with.
    EXPECT_EQ(upgrades[0].target, "/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(HeaderValue(upgrades[0], "Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(HeaderValue(upgrades[0], "authorization"), "token-1");
    EXPECT_LT(HeaderIndex(upgrades[0], "Host"), HeaderIndex(upgrades[0], "authorization"));
    EXPECT_LT(HeaderIndex(upgrades[0], "authorization"), HeaderIndex(upgrades[0], "x-client"));
    // 4 marks an Engine.IO message and 0 a Socket.IO CONNECT. The client has to send it itself
    // before the server accepts it into the namespace.
    EXPECT_EQ(server.ReceivedTexts(), (Log{"40"}));

    // Only the frames that start with 42 and belong to the main namespace reach the handlers; in
    // the second one the 1 is an acknowledgement id. Another namespace, binary events,
    // acknowledgements, broken JSON, an unbound event and the no-op 6 must pass without effect.
    // "done" comes last: frames keep their order, so once it has run the others have been dealt
    // with.
    for (const char* frame :
         {R"(42["chat-message",{"id":1,"text":"salam"}])", R"(421["chat-message",{"id":2}])",
          R"(42["chat-message"])", R"(42/chat,["chat-message",{"id":99}])",
          R"(451-["chat-message",{"_placeholder":true,"num":0}])", R"(431["chat-message"])", R"(42[)",
          R"(42["unbound",1])", R"(6)", R"(42["done"])"})
        server.SendText(frame);
    server.SendBinary("\x01\x02\x03");
    ASSERT_TRUE(PumpUntil([&] { return r->Has("done"); }));

    // An event without an argument reaches its handlers as null. Three delivered events for two
    // handlers, plus connect and done, make the eight lines.
    EXPECT_EQ(r->log, (Log{"connect:sio1", R"(A:{"id":1,"text":"salam"})", R"(B:{"id":1,"text":"salam"})",
                           R"(A:{"id":2})", R"(B:{"id":2})", "A:null", "B:null", "done"}));
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(SocketIoClientTest, AnswersEachPingWithPong) {
    TestSocketIoServer server;
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.IsConnected(); }));

    server.SendText("2");
    server.SendText("2");
    // Three texts are the initial "40" and one "3" for each "2". The pings go out back to back, so
    // answering only the latest would leave the count at two.
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedTexts().size() == 3; }));
    EXPECT_EQ(server.ReceivedTexts(), (Log{"40", "3", "3"}));
}

// --- Losing a connection -----------------------------------------------------------------------------------

struct LossCase {
    const char* label;
    std::function<void(TestSocketIoServer&)> cause; // empty: wait for the ping time-out
    // With these defaults a missing ping would take 25 + 20 seconds to be noticed, far longer than
    // a case runs. The ping row uses 60 + 60 ms instead.
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.label;
}

class SocketIoLoss : public SocketIoClientTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(SocketIoLoss, DisconnectsThenReconnectsWithFreshHeadersAndResetsTheCount) {
    const auto& c = GetParam();
    TestSocketIoServer server;
    Plan plan;
    plan.pingIntervalMs = c.pingIntervalMs;
    plan.pingTimeoutMs = c.pingTimeoutMs;
    server.SetDefaultPlan(plan);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    client.Open();

    // Loses two sessions in a row and waits for the third. One loss could not show whether the
    // reconnect count starts again after a success.
    for (int session = 1; session <= 2; ++session) {
        const std::string sid = "sio" + std::to_string(session);
        ASSERT_TRUE(PumpUntil([&] { return r->Has("connect:" + sid); })) << testing::PrintToString(r->log);
        if (c.cause) c.cause(server);
        ASSERT_TRUE(PumpUntil([&] { return r->Count("disconnect") == static_cast<std::size_t>(session); }));
    }
    ASSERT_TRUE(PumpUntil([&] { return r->Has("connect:sio3"); }));
    client.Close();

    // The second loss must again say "reconnecting:1". A count that survived the successful
    // connection would say 2.
    const Log expected = {"connect:sio1", "disconnect",     "reconnecting:1", "connect:sio2",
                          "disconnect",   "reconnecting:1", "connect:sio3"};
    // Compares only the beginning, because in the ping row the third session can time out as well
    // before Close, which adds further lines.
    ASSERT_GE(r->log.size(), expected.size());
    EXPECT_EQ(Log(r->log.begin(), r->log.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    auto upgrades = server.Upgrades();
    ASSERT_GE(upgrades.size(), 3u);
    // The provider is asked again for each connection, so the tokens run from 1 to 3. Headers kept
    // from the first attempt would repeat "token-1".
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(HeaderValue(upgrades[i], "authorization"), "token-" + std::to_string(i + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SocketIoLoss,
    ::testing::Values(LossCase{"server disconnects", [](TestSocketIoServer& s) { s.SendText("41"); }},
                      LossCase{"Engine.IO close", [](TestSocketIoServer& s) { s.SendText("1"); }},
                      LossCase{"connection dropped", [](TestSocketIoServer& s) { s.DropConnection(); }},
                      LossCase{"message over 1 MiB",
                               [](TestSocketIoServer& s) {
                                   // The text alone is exactly 1 MiB, and the twelve characters
                                   // around it push the message over the limit.
                                   s.SendText("42[\"big\",\"" + std::string(1024 * 1024, 'x') + "\"]");
                               }},
                      LossCase{"no ping in time", nullptr, 60, 60}),
    [](const auto& info) { return std::to_string(info.index); });

// --- Failed attempts ---------------------------------------------------------------------------------------

struct FailureCase {
    const char* label;
    Plan plan;
    std::vector<std::string> fragments; // all in the error text
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

Plan Refusing() {
    Plan p;
    p.kind = Plan::Kind::Refuse;
    return p;
}
Plan Silent() {
    Plan p;
    p.kind = Plan::Kind::Silent;
    return p;
}
Plan RefusingConnect() {
    Plan p;
    // 44 is a Socket.IO CONNECT_ERROR inside an Engine.IO message. The WebSocket is up at that
    // point, and it is the namespace that turns the client away.
    p.connectReply = R"(44{"message":"Not authorized"})";
    return p;
}
Plan BrokenOpen() {
    Plan p;
    // 0 is the Engine.IO open packet. This one is valid JSON but has no sid, so the client has no
    // session to go on with.
    p.openPacket = R"(0{"upgrades":[]})";
    return p;
}

class SocketIoFailedAttempt : public SocketIoClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SocketIoFailedAttempt, ReportsAnErrorAndTriesAgain) {
    const auto& c = GetParam();
    TestSocketIoServer server;
    // Queued for the first connection only. The second attempt meets the default plan and
    // succeeds.
    server.QueuePlan(c.plan);
    auto r = std::make_shared<Recorder>();
    auto options = FastOptions();
    // The row for a silent server expects this very number in its error text, "within 500 ms", so
    // the two have to change together.
    options.AttemptTimeout = 500ms;
    BeastSocketIoClient client(server.Address(), "", options);
    Watch(client, r);
    client.Open();

    ASSERT_TRUE(PumpUntil([&] { return client.IsConnected(); })) << testing::PrintToString(r->log);
    // Exactly three lines, so there is no "disconnect": a connection that was not established
    // cannot be lost.
    ASSERT_EQ(r->log.size(), 3u) << testing::PrintToString(r->log);
    for (const auto& fragment : c.fragments)
        EXPECT_NE(r->log[0].find(fragment), std::string::npos) << r->log[0];
    EXPECT_EQ(r->log[0].rfind("error:", 0), 0u);
    EXPECT_EQ(r->log[1], "reconnecting:1");
    // The server numbers its connections, the failed one included, so the first session that works
    // is the second.
    EXPECT_EQ(r->log[2], "connect:sio2");
    EXPECT_EQ(server.Upgrades().size(), 2u);
}

// The rows fail at successive stages: the HTTP answer to the upgrade, the CONNECT after it, no
// answer at all, and the open packet. For a refused upgrade the error must carry both the status
// and the text of the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketIoFailedAttempt,
    ::testing::Values(FailureCase{"upgrade refused", Refusing(), {"400", "unauthorized"}},
                      FailureCase{"CONNECT refused", RefusingConnect(), {"Not authorized"}},
                      FailureCase{"no answer to the upgrade", Silent(), {"within 500 ms"}},
                      FailureCase{"open packet without sid", BrokenOpen(), {"open"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(SocketIoClientTest, KeepsTryingWhileNothingListens) {
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client("ws://127.0.0.1:" + std::to_string(UnusedPort()), "", FastOptions());
    Watch(client, r);
    client.Open();

    // Without a success in between the count keeps rising, in contrast to the lost sessions above,
    // where it starts again at 1.
    ASSERT_TRUE(PumpUntil([&] { return r->Has("reconnecting:3"); }));
    client.Close();
    ASSERT_GE(r->log.size(), 5u);
    EXPECT_EQ(r->log[0].rfind("error:", 0), 0u);
    EXPECT_NE(r->log[0].find("refused"), std::string::npos) << r->log[0];
    EXPECT_EQ(r->log[1], "reconnecting:1");
    EXPECT_EQ(r->log[2].rfind("error:", 0), 0u);
    EXPECT_EQ(r->log[3], "reconnecting:2");
    EXPECT_EQ(r->Count("disconnect"), 0u) << "never connected, so never disconnected";
    EXPECT_EQ(r->Count("connect:"), 0u);
}

struct AddressCase {
    const char* label;
    std::string address;
    const char* fragment;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.label;
}

class SocketIoUnusableAddress : public SocketIoClientTest,
                                public ::testing::WithParamInterface<AddressCase> {};

// Nothing is sent anywhere: 0.0.0.0 would stay on this machine even if it were.
TEST_P(SocketIoUnusableAddress, ReportsOnceAndNeverConnects) {
    auto r = std::make_shared<Recorder>();
    {
        // The inner scope destroys the client before the queue is drained, so the single line in
        // the log also shows that nothing was left to report.
        BeastSocketIoClient client(GetParam().address, "", FastOptions());
        Watch(client, r);
        client.Open();
        EXPECT_TRUE(r->log.empty());
        ASSERT_TRUE(PumpUntil([&] { return !r->log.empty(); }));
    }
    DrainAll();
    // One error and no "reconnecting:" line, because trying again cannot mend an address. The
    // provider is not asked either, as there is no request to put headers on.
    ASSERT_EQ(r->log.size(), 1u) << testing::PrintToString(r->log);
    EXPECT_NE(r->log[0].find(GetParam().fragment), std::string::npos) << r->log[0];
    EXPECT_EQ(r->handshakes, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SocketIoUnusableAddress,
                         ::testing::Values(AddressCase{"ws off loopback", "ws://0.0.0.0:9", "loopback"},
                                           AddressCase{"not an address", "socket server", "invalid"},
                                           AddressCase{"other scheme", "ftp://127.0.0.1:9", "invalid"}),
                         [](const auto& info) { return std::to_string(info.index); });

// --- TLS ---------------------------------------------------------------------------------------------------

struct TlsCase {
    const char* label;
    bool trust;
    const char* host;
    const char* expected; // "connect:sio1", or a fragment of the error
};

void PrintTo(const TlsCase& c, std::ostream* os) {
    *os << c.label;
}

class SocketIoTls : public SocketIoClientTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(SocketIoTls, VerifiesTheServer) {
    const auto& c = GetParam();
    const auto& certs = TestCertificates::Get();
    TempFile ca(certs.local.certificatePem);
    TestSocketIoServer server(&certs.local);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(c.host), c.trust ? ca.Path() : std::string(), FastOptions());
    Watch(client, r);
    client.Open();

    // The first line decides: it is either the connect or the error. Close then ends the retries
    // that would otherwise go on in the row without trust.
    ASSERT_TRUE(PumpUntil([&] { return !r->log.empty(); }));
    client.Close();
    EXPECT_NE(r->log[0].find(c.expected), std::string::npos) << r->log[0];
    if (!c.trust) {
        EXPECT_TRUE(server.Upgrades().empty()) << "no upgrade request before the certificate is checked";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SocketIoTls,
                         ::testing::Values(TlsCase{"trusted, by address", true, "127.0.0.1", "connect:sio1"},
                                           TlsCase{"trusted, by name", true, "localhost", "connect:sio1"},
                                           TlsCase{"not trusted", false, "127.0.0.1",
                                                   "certificate verify failed"}),
                         [](const auto& info) { return std::to_string(info.index); });

// Frames of every size around the read sizes (1536 bytes at a time into the WebSocket stream, a TLS record
// of 16 kB under it), sent back to back so that several arrive in one read, each whole and in order.
class SocketIoFrameSizes : public SocketIoClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SocketIoFrameSizes, EveryEventArrivesWholeAndInOrder) {
    const bool tls = GetParam();
    const auto& certs = TestCertificates::Get();
    TempFile ca(certs.local.certificatePem);
    TestSocketIoServer server(tls ? &certs.local : nullptr);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), tls ? ca.Path() : std::string(), FastOptions());
    Watch(client, r);
    std::vector<std::string> got;
    client.On("text", [&](const nlohmann::ordered_json& a) { got.push_back(a.get<std::string>()); });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.IsConnected(); }));

    std::vector<std::string> sent;
    // The event adds 13 characters around the text and the frame header a few more, so the sizes
    // just below and above 1536 and 16384 put the end of a frame on either side of a read
    // boundary. The 0 and 1 cover empty and tiny texts.
    for (std::size_t size : {0, 1, 1500, 1520, 1521, 1522, 1536, 1600, 3072, 3100, 16370, 16384, 16400, 40000}) {
        std::string text;
        // Letters advance by 7 of 26, and the first one depends on the size: size 1 starts with
        // "b", size 1500 with "s" as 1500 % 26 is 18. A lost, doubled or swapped piece therefore
        // changes the text, which a run of one letter would hide.
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char>('a' + (i * 7 + size) % 26));
        // Replaces two bytes with two, so the length stays as listed. Texts of 0 and 1 bytes have
        // no room for it and are left alone.
        if (size > 2) text.replace(size / 2, 2, "\xc3\xa9"); // a two-byte character wherever a piece ends
        sent.push_back(text);
        server.SendText("42[\"text\",\"" + text + "\"]");
    }
    // Also stops on a lost connection, so that a damaged frame fails at once in the comparison
    // instead of waiting for the time to run out.
    ASSERT_TRUE(PumpUntil([&] { return got.size() == sent.size() || !client.IsConnected(); }));
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(r->log, (Log{"connect:sio1"}));
}

INSTANTIATE_TEST_SUITE_P(Transports, SocketIoFrameSizes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "tls" : "plain"; });

// --- Close, destruction, handler errors
// ---------------------------------------------------------------------

TEST_F(SocketIoClientTest, CloseSaysGoodbyeAndNothingRunsAfterIt) {
    TestSocketIoServer server;
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    client.On("ev", [r](const nlohmann::ordered_json& a) { r->log.push_back("ev:" + a.dump()); });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.IsConnected(); }));

    client.Close();
    // Checked without pumping: the state changes inside Close itself, not when the server answers.
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Sid(), "");
    // Reaches a client that has already said goodbye. The handler for "ev" is still bound, so it
    // is the closing that has to keep it from running.
    server.SendText(R"(42["ev",1])");
    // Closing happens on two levels: 41 leaves the Socket.IO namespace, and after it the WebSocket
    // gets its own close frame.
    ASSERT_TRUE(PumpUntil([&] { return Received(server, "41") && server.CloseFramesReceived() == 1; }));
    client.Open(); // closing is final
    DrainAll();

    EXPECT_EQ(server.ReceivedTexts(), (Log{"40", "41"}));
    EXPECT_EQ(r->log, (Log{"connect:sio1"}));
    EXPECT_EQ(server.Upgrades().size(), 1u);
}

TEST_F(SocketIoClientTest, CloseInsideAHandlerStopsTheRestOfTheDispatch) {
    TestSocketIoServer server;
    Plan plan;
    // Both events are sent as soon as the client has connected, so the second may already be on
    // its way to the handlers when the first one closes the client.
    plan.afterConnect = {R"(42["ev",1])", R"(42["ev",2])"};
    server.QueuePlan(plan);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    client.On("ev", [&, r](const nlohmann::ordered_json& a) {
        r->log.push_back("first:" + a.dump());
        client.Close();
    });
    client.On("ev", [r](const nlohmann::ordered_json& a) { r->log.push_back("second:" + a.dump()); });
    client.Open();

    ASSERT_TRUE(PumpUntil([&] { return Received(server, "41"); }));
    DrainAll();
    // "second:1" is missing because the close takes effect within the same event, and "first:2"
    // because the next event is dropped too.
    EXPECT_EQ(r->log, (Log{"connect:sio1", "first:1"}));
}

TEST_F(SocketIoClientTest, DestroyingTheClientClosesIt) {
    TestSocketIoServer server;
    auto r = std::make_shared<Recorder>();
    auto client = std::make_unique<BeastSocketIoClient>(server.Address(), "", FastOptions());
    Watch(*client, r);
    client->Open();
    ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));

    // The destructor has to do what Close does, as the test does not call it. The event sent
    // afterwards must find no handler.
    client.reset();
    server.SendText(R"(42["ev",1])");
    DrainAll();
    EXPECT_TRUE(Received(server, "41")) << "the goodbye goes out before the destructor returns";
    EXPECT_EQ(r->log, (Log{"connect:sio1"}));
}

TEST_F(SocketIoClientTest, DestroyingTheClientInsideAHandlerIsSafe) {
    TestSocketIoServer server;
    Plan plan;
    plan.afterConnect = {R"(42["ev",1])", R"(42["ev",2])"};
    server.QueuePlan(plan);
    auto r = std::make_shared<Recorder>();
    auto client = std::make_unique<BeastSocketIoClient>(server.Address(), "", FastOptions());
    Watch(*client, r);
    client->On("ev", [&, r](const nlohmann::ordered_json& a) {
        r->log.push_back("first:" + a.dump());
        // Destroys the client while its own dispatch is still on the stack. The dispatch may not
        // touch the client's members once this handler returns, and the log line is written first
        // for the same reason.
        client.reset();
    });
    client->On("ev", [r](const nlohmann::ordered_json& a) { r->log.push_back("second:" + a.dump()); });
    client->Open();

    // The pointer is empty only after the handler ran, and the pump has to survive the return from
    // it to get here.
    ASSERT_TRUE(PumpUntil([&] { return client == nullptr; }));
    DrainAll();
    EXPECT_EQ(r->log, (Log{"connect:sio1", "first:1"}));
    EXPECT_TRUE(Received(server, "41"));
}

TEST_F(SocketIoClientTest, AThrowingHandlerIsLoggedAndTheNextOneRuns) {
    TestSocketIoServer server;
    Plan plan;
    plan.afterConnect = {R"(42["ev",{"n":1}])"};
    server.QueuePlan(plan);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    // Added beside the callback from Watch and not in its place: the log still gets "connect:sio1"
    // while this one throws.
    client.OnConnect([](const std::string&) { throw std::runtime_error("connect handler exploded"); });
    client.On("ev",
              [](const nlohmann::ordered_json&) { throw std::runtime_error("event handler exploded"); });
    client.On("ev", [r](const nlohmann::ordered_json& a) { r->log.push_back("second:" + a.dump()); });

    Engine::Console::StartCapture();
    client.Open();
    // The result is kept and asserted after StopCapture, because an ASSERT at this point would
    // leave the function with the capture still running.
    bool done = PumpUntil([&] { return r->Has(R"(second:{"n":1})"); });
    bool loggedConnect = Engine::Console::CapturedContains("connect handler exploded");
    bool loggedEvent = Engine::Console::CapturedContains("event handler exploded");
    Engine::Console::StopCapture();

    ASSERT_TRUE(done);
    EXPECT_TRUE(loggedConnect);
    EXPECT_TRUE(loggedEvent);
    EXPECT_TRUE(client.IsConnected());
    // The second handler ran although the first threw on the same event, so an exception ends one
    // handler and not the dispatch.
    EXPECT_EQ(r->log, (Log{"connect:sio1", R"(second:{"n":1})"}));
}

TEST_F(SocketIoClientTest, HandlersBoundDuringADispatchWaitForTheNextEvent) {
    TestSocketIoServer server;
    Plan plan;
    plan.afterConnect = {R"(42["ev",1])", R"(42["ev",2])"};
    server.QueuePlan(plan);
    auto r = std::make_shared<Recorder>();
    BeastSocketIoClient client(server.Address(), "", FastOptions());
    Watch(client, r);
    bool bound = false;
    client.On("ev", [&, r](const nlohmann::ordered_json& a) {
        r->log.push_back("first:" + a.dump());
        // Binds once. Without the flag the second event would add another handler, and the number
        // of late ones would grow with each event.
        if (bound) return;
        bound = true;
        // Extends the list of handlers while it is being worked through, so the dispatch must not
        // be upset by the change or pick up the newcomer.
        client.On("ev", [r](const nlohmann::ordered_json& b) { r->log.push_back("late:" + b.dump()); });
    });
    client.Open();

    ASSERT_TRUE(PumpUntil([&] { return r->Has("late:2"); }));
    // Event 1 runs the first handler, which binds the late one, and "late:1" must not appear.
    // Event 2 then runs both in the order of binding.
    EXPECT_EQ(r->log, (Log{"connect:sio1", "first:1", "first:2", "late:2"}));
}

} // namespace
