#include "AppHarness.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/json/Json.h"

Engine::Json::Value StandIn::Call(const std::string& base, const std::string& caFile,
                                  const std::string& method, const std::string& path,
                                  const std::string& body) {
    using Engine::Net::HttpMethod;
    Engine::Net::BeastHttpTransport http(caFile);
    Engine::Net::HttpRequest req;
    // A method name other than these three goes out as a GET.
    req.Method = method == "POST"     ? HttpMethod::Post
                 : method == "PATCH"  ? HttpMethod::Patch
                 : method == "DELETE" ? HttpMethod::Delete
                                      : HttpMethod::Get;
    req.Url = base + path;
    req.Headers = {{"Content-Type", "application/json"}};
    if (!body.empty()) req.Body = body;
    std::optional<Engine::Net::HttpResponse> got;
    http.Send(req, [&](Engine::Net::HttpResponse r) { got = std::move(r); });
    StandIn::PumpUntil([&] { return got.has_value(); });
    // The wait can end with no response, so got is tested before its State is read; that case and
    // an unfinished request both give an empty value.
    if (!got || got->State != Engine::Net::HttpState::Finished) return {};
    auto parsed = Engine::Json::TryParse(got->BodyText);
    return parsed ? (*parsed)["data"] : Engine::Json::Value{};
}

Engine::Json::Value AppHarness::StandInCall(const std::string& method, const std::string& path,
                                            const std::string& body) {
    return StandIn::Call(StandIn::Base(), StandIn::CaFile(), method, path, body);
}
