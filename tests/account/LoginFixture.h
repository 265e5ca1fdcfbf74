#pragma once
#include "../foundation/Fixture.h"
#include "engine/core/Clock.h"
#include "engine/core/UnhandledErrors.h"
#include "network/rest/ServiceHandler.h"

#include <string>

// The app started by the fakes up to the scene "Login", as on a fresh install.
struct LoginFixture : AppFixture {
    // The server's assets: two avatars, three frames (the default one second), a group avatar.
    static constexpr const char* ASSETS =
        R"({"message":"OK","data":[)"
        R"({"id":"a1","clientKey":"avatar_01","type":{"id":1,"name":"avatar"}},)"
        R"({"id":"a2","clientKey":"avatar_02","type":{"id":1,"name":"avatar"}},)"
        R"({"id":"c2","clientKey":"cover_02","type":{"id":2,"name":"avatarCover"}},)"
        R"({"id":"c1","clientKey":"cover_01","type":{"id":2,"name":"avatarCover"}},)"
        R"({"id":"c3","clientKey":"cover_03","type":{"id":2,"name":"avatarCover"}},)"
        R"({"id":"g1","clientKey":"group_01","type":{"id":3,"name":"groupAvatar"}}]})";
    static constexpr const char* TRUE_ANSWER = R"({"message":"OK","data":true})";

    void SetUp() override {
        AppFixture::SetUp();
        ScriptSettings();
    }
    static std::string Error(const std::string& code) {
        return R"({"message":")" + code + R"(","data":null})";
    }
    static std::string Pair(const std::string& access) {
        return R"({"message":"OK","data":{"token":")" + access + R"(","refreshToken":"r-)" + access +
               R"(","tokenExpires":)" + std::to_string(Engine::Clock::UtcNowMs() + 3600000) + "}}";
    }
    void StartAtLogin(const char* assets = ASSETS) {
        engine.Http().When(Engine::Net::HttpMethod::Get, "/api/v1/assets/user").Reply(200, assets);
        LoadInit();
        ASSERT_TRUE(engine.RunUntil([&] { return Scene() == "Login"; })) << ui->Dump();
        engine.Step(5); // the scene starts and its asset lists come
    }
    // Runs frames until the scene is the menu.
    bool ReachesMenu() {
        return engine.RunUntil([&] { return Scene() == "Menu"; }, 10);
    }
    // The "authorization" header of the newest socket's last handshake.
    std::string SocketAuthorization() {
        auto* socket = engine.LastSocket();
        if (!socket || socket->handshakes.empty()) return {};
        for (const auto& [name, value] : socket->handshakes.back())
            if (name == "authorization") return value;
        return {};
    }
    std::string LastBody(const std::string& path) {
        auto all = engine.Http().RequestsTo(path);
        return all.empty() ? std::string() : all.back().body.value_or("");
    }
};

// The app started by the fakes with a saved pair, up to the menu.
struct MenuFixture : LoginFixture {
    void StartInMenu() {
        Game::Network::Rest::ServiceHandler::SetAccessToken("old-token");
        Game::Network::Rest::ServiceHandler::SetRefreshToken("r-old-token");
        engine.Http()
            .When(Engine::Net::HttpMethod::Post, "/api/v1/auth/refresh")
            .Reply(200, Pair("menu-token"));
        LoadInit();
        ASSERT_TRUE(ReachesMenu()) << ui->Dump();
        engine.Step(3);
    }
};
