#include "StandIn.h"
#include "engine/json/Json.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"

#include <gtest/gtest.h>

using namespace Engine::Net;

namespace {
// Makes the asynchronous Send blocking. If no answer comes within PumpUntil's ten seconds, a
// failure is recorded and a default response is returned.
HttpResponse Send(BeastHttpTransport& http, HttpRequest req) {
    std::optional<HttpResponse> got;
    http.Send(std::move(req), [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(StandIn::PumpUntil([&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
}

// Makes an account through the server's test endpoint. The name goes into the JSON unescaped, so
// it must hold no quotes or backslashes. Without a token in the answer the result is empty and a
// failure is recorded.
std::string GuestToken(BeastHttpTransport& http, const std::string& name) {
    HttpRequest req;
    req.Method = HttpMethod::Post;
    req.Url = StandIn::Base() + "/__test/users";
    req.Headers = {{"Content-Type", "application/json"}};
    req.Body = R"({"username":")" + name + R"("})";
    auto r = Send(http, req);
    auto j = Engine::Json::Parse(r.BodyText);
    EXPECT_TRUE(j["data"].contains("token")) << r.BodyText;
    return j["data"].value("token", std::string());
}
} // namespace

TEST(Transport, VerifiedHttpsReachesTheServerAndAnUntrustedCertificateDoesNot) {
    BeastHttpTransport trusted(StandIn::CaFile());
    HttpRequest req;
    req.Url = StandIn::Base() + "/api/v1/settings/user";
    auto ok = Send(trusted, req);
    ASSERT_EQ(ok.State, HttpState::Finished) << ok.ErrorText;
    EXPECT_EQ(ok.StatusCode, 200);
    EXPECT_EQ(Engine::Json::Parse(ok.BodyText)["message"], "OK");

    // No CA file is given here, and the request is the same as above, so the trust setting alone
    // makes the difference.
    BeastHttpTransport untrusted;
    auto refused = Send(untrusted, req);
    EXPECT_EQ(refused.State, HttpState::Error);
}

TEST(Transport, SocketHandshakeTakesThePlainTokenAndRefusesABearerPrefix) {
    BeastHttpTransport http(StandIn::CaFile());
    const std::string token = GuestToken(http, "sockettester1");
    const std::string address = "wss://127.0.0.1:" + StandIn::Port();

    struct Probe {
        std::shared_ptr<BeastSocketIoClient> client;
        bool connected = false;
        std::vector<std::string> errors;
    };
    auto open = [&](const std::string& header) {
        auto p = std::make_shared<Probe>();
        p->client = std::make_shared<BeastSocketIoClient>(address, StandIn::CaFile());
        p->client->SetHeaderProvider([header] { return HttpHeaders{{"authorization", header}}; });
        // The callbacks take a plain pointer because the probe owns the client: a shared pointer
        // here would make a cycle that keeps both alive.
        p->client->OnConnect([p = p.get()](const std::string&) { p->connected = true; });
        p->client->OnError([p = p.get()](const std::string& e) { p->errors.push_back(e); });
        p->client->Open();
        return p;
    };
    auto good = open(token);
    EXPECT_TRUE(StandIn::PumpUntil([&] { return good->connected; }));
    auto bad = open("Bearer " + token);
    EXPECT_TRUE(StandIn::PumpUntil([&] { return !bad->errors.empty(); }));
    EXPECT_FALSE(bad->connected);
    good->client->Close();
    bad->client->Close();
}
