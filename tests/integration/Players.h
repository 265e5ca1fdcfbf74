#pragma once
#include "AppHarness.h"
#include "engine/core/Scenes.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/ui/Button.h"
#include "matches/GameDetailsView.h"
#include "matches/GameSelectionController.h"
#include "network/rest/ServiceHandler.h"
#include <gtest/gtest.h>

#include <optional>
#include <string>

// What the match tests share: accounts made through the stand-in's test API, authorised calls of a second
// player, and the app signed in up to its menu.
namespace Players {

struct Account {
    std::string id, token, refresh;
};

inline Account NewAccount(const std::string& name) {
    auto made = AppHarness::StandInCall("POST", "/__test/users", R"({"username":")" + name + R"("})");
    return {made["user"].value("id", ""), made.value("token", ""), made.value("refreshToken", "")};
}

// A REST call with the player's bearer token; the whole answer (envelope included), null when none came.
inline Engine::Json::Value AuthorisedCall(const std::string& token, Engine::Net::HttpMethod method,
                                          const std::string& path, const std::string& body) {
    Engine::Net::BeastHttpTransport http(StandIn::CaFile());
    Engine::Net::HttpRequest req;
    req.Method = method;
    req.Url = StandIn::Base() + path;
    req.Headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
    if (!body.empty()) req.Body = body;
    std::optional<Engine::Net::HttpResponse> got;
    http.Send(req, [&](Engine::Net::HttpResponse r) { got = std::move(r); });
    StandIn::PumpUntil([&] { return got.has_value(); });
    if (!got) return {};
    auto parsed = Engine::Json::TryParse(got->BodyText);
    return parsed ? *parsed : Engine::Json::Value{};
}

// Signs the app in as the account and waits for the menu with its games listed.
inline bool OpenMenuAs(AppHarness& app, const Account& a) {
    Game::Network::Rest::ServiceHandler::SetAccessToken(a.token);
    Game::Network::Rest::ServiceHandler::SetRefreshToken(a.refresh);
    SaveManager::Set<std::string>("user_id", a.id);
    return app.RunUntil([] {
        if (AppHarness::Scene() != "Menu") return false;
        auto* lobby = Engine::Scenes::FindFirst<GameSelection::GameSelectionController>();
        return lobby && !lobby->LoadedGamesInfo().empty();
    });
}

// Opens Ludo's details in the app's lobby and taps the start button of the mode at that place.
inline void StartLudo(int mode = 0) {
    auto* lobby = Engine::Scenes::FindFirst<GameSelection::GameSelectionController>();
    ASSERT_NE(lobby, nullptr);
    for (const auto& info : lobby->LoadedGamesInfo())
        if (info->ServerId() == "MENCH") lobby->OpenDetails(info);
    auto* details = lobby->DetailsView();
    ASSERT_NE(details, nullptr);
    details->modesHolder->GetChild(mode)->GetComponent<GameModeItemView>()->startGame->OnClick().Invoke();
}

// How many requests with this method and path the stand-in logged, of this user only when one is given.
inline int CountRequests(const std::string& method, const std::string& path, const std::string& userId = "") {
    auto log = AppHarness::ServerLog();
    int n = 0;
    if (log.contains("requests"))
        for (const auto& r : log["requests"])
            if (r.value("method", "") == method && r.value("path", "") == path &&
                (userId.empty() ||
                 (r.contains("userId") && r["userId"].is_string() && r["userId"] == userId)))
                ++n;
    return n;
}

} // namespace Players
