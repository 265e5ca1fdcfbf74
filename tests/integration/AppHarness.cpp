#include "AppHarness.h"
#include "engine/net/BeastHttpTransport.h"

Engine::Json::Value AppHarness::StandInCall(const std::string& method, const std::string& path,
                                            const std::string& body) {
    Engine::Net::BeastHttpTransport http(StandIn::CaFile());
    Engine::Net::HttpRequest req;
    req.Method = method == "POST"    ? Engine::Net::HttpMethod::Post
                 : method == "PATCH" ? Engine::Net::HttpMethod::Patch
                                     : Engine::Net::HttpMethod::Get;
    req.Url = StandIn::Base() + path;
    req.Headers = {{"Content-Type", "application/json"}};
    if (!body.empty()) req.Body = body;
    std::optional<Engine::Net::HttpResponse> got;
    http.Send(req, [&](Engine::Net::HttpResponse r) { got = std::move(r); });
    StandIn::PumpUntil([&] { return got.has_value(); });
    if (!got || got->State != Engine::Net::HttpState::Finished) return {};
    auto parsed = Engine::Json::TryParse(got->BodyText);
    return parsed ? (*parsed)["data"] : Engine::Json::Value{};
}
