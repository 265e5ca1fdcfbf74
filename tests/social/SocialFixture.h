#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"
#include "foundation/AudioManager.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/ChatService.h"
#include "social/FriendsService.h"
#include "network/socket/SocketHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A signed-in player ("me") with the network root, the sound manager and the logger, on the fakes: the
// socket is connected and its chat subscription answered.
struct SocialFixture : ::testing::Test {
    Engine::Testing::TestEngine engine;
    Engine::Testing::FakeSocket* socket = nullptr;

    void SetUp() override {
        SaveManager::Set<std::string>("user_id", "me");
        Game::Network::Rest::ServiceHandler::SetAccessToken("access-1");
        auto& logger = Engine::SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
        logger.logNetworkInfo = true;
        logger.logError = true;
        auto& audio = Engine::SceneObject::Create("AudioManager").AddComponent<AudioManager>();
        audio.messageSentSFX = Sound("message_sent");
        audio.messageCameSFX = Sound("message_came");
        Engine::SceneObject::Create("NetworkClient").AddComponent<Game::Network::NetworkClient>();
        engine.Http().When(Engine::Net::HttpMethod::Post, "/api/v1/chats/subscribe");
        socket = engine.LastSocket();
        ASSERT_NE(socket, nullptr);
        socket->Connect();
        engine.Step(2);
        engine.Http().ClearScripts();
        Engine::Audio::AudioMonitor::Clear();
    }

    static AudioManager::SFX Sound(const char* name) {
        return {std::make_shared<Engine::Audio::AudioClip>(Engine::Audio::AudioClip{name, 0.3}), 1};
    }
    static Game::Network::Rest::ServiceHandler& Handler() {
        return *Game::Network::NetworkClient::Instance().ServiceHandler();
    }
    // How many times a clip was played since the fixture was set up.
    static int Plays(const std::string& clip) {
        int n = 0;
        for (auto& e : Engine::Audio::AudioMonitor::Played())
            if (e.Clip == clip) ++n;
        return n;
    }
    // The server's envelope around a data text.
    static std::string Envelope(const std::string& data) { return R"({"message":"OK","data":)" + data + "}"; }

    // A chat message as the server pushes it.
    static Engine::Json::Value Message(const std::string& id, const std::string& chatId,
                                       const std::string& senderId, const std::string& text) {
        Engine::Json::Value m;
        m["id"] = id;
        m["text"] = text;
        m["chatId"] = chatId;
        m["sender"] = Engine::Json::Value{{"id", senderId}, {"username", "user-" + senderId}};
        m["match"] = nullptr;
        m["systemMessage"] = nullptr;
        return m;
    }
};
