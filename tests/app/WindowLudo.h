#pragma once
// A Ludo bot match in the test engine, for the window's tests and benchmark: the server answers what the
// match asks, and the match starts with the local player and its bots.
#include "games/ludo/GameManager.h"
#include "tests/matches/MatchFixture.h"

#include <string>

namespace AppTests {

class WindowLudoMatch : public MatchFixture {
public:
    // mode 0: two players, 1: four players.
    void StartBotMatch(int mode) {
        using Engine::Net::HttpMethod;
        const char* ok = R"({"message":"OK","data":true})";
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/ludo/match-make").Reply(200, ok);
        http.When(HttpMethod::Delete, "/api/v1/ludo/match-make").Reply(200, ok);
        http.When(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot").Reply(200, R"({"message":"OK","data":{}})");
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, ok);
        http.When(HttpMethod::Post, "/api/v1/ludo/handle-end/m1").Reply(200, ok);
        http.When(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice").Reply(200, ok);
        http.When(HttpMethod::Post, "/api/v1/ludo/m1/skip-turn").Reply(200, ok);
        Engine::Json::Value tokens = Engine::Json::Value::array();
        for (int k = 0; k < 4; ++k) {
            const std::string id = "t-me-" + std::to_string(k);
            tokens.push_back({{"id", id}, {"position", 0}});
            http.When(HttpMethod::Post, "/api/v1/ludo/m1/tokens/" + id + "/move").Reply(200, ok);
        }
        Engine::Json::Value players = Engine::Json::Value::array();
        players.push_back({{"userId", "me"}, {"tokens", tokens}});
        const Engine::Json::Value info = {{"players", players}, {"turnUserId", "somebody"}};
        http.When(HttpMethod::Get, "/api/v1/ludo/m1")
            .Reply(200, Engine::Json::Dump(Engine::Json::Value{{"message", "OK"}, {"data", info}}));
        EnterGame("MENCH", mode);
        engine.Advance(10.5); // alone for long enough: the bots come
        EmitStart("m1", {Profile("me", "Me")});
        engine.Step(2);
    }

    static Games::Ludo::GameManager& Ludo() { return dynamic_cast<Games::Ludo::GameManager&>(Manager()); }
};

} // namespace AppTests
