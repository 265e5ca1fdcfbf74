/*
 * Gives tests the app's own scenes on a test engine, with a driver for the widgets and a ready
 * reply for the settings call. Saved state is reset both before and after each test, so nothing
 * passes from one to the next.
 */
#pragma once
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "foundation/SaveManager.h"
#include "scenes/SceneRegistry.h"

#include <gtest/gtest.h>

// The app's builders on a test engine: fakes for the platform, virtual time, English.
struct AppFixture : ::testing::Test {
    // Declared before the driver that is built on it, so the driver is destroyed first.
    Engine::Testing::TestEngine engine;
    std::unique_ptr<Engine::Testing::UiDriver> ui;

    void SetUp() override {
        SaveManager::ResetForRestart();
        Builders::RegisterAll();
        ui = std::make_unique<Engine::Testing::UiDriver>(engine);
    }
    void TearDown() override { SaveManager::ResetForRestart(); }

    // The server answers the settings call as a fresh stand-in would.
    static constexpr const char* SETTINGS =
        R"({"message":"OK","data":{"lastVersion":"0.1.0","versionSupportedFrom":"0.1.0","lastVersionChangesEN":"notes",)"
        R"("lastVersionChangesFA":"یادداشت","xpLevels":[0,100,300,600],"createGroupCost":100,"privateMessageCost":5,)"
        R"("updateUsernameCost":50,"vipGroupLimit":10,"defaultGroupLimit":3,"vipFriendLimit":100,"defaultFriendLimit":30}})";

    // Returns the script so that a caller can go on changing the reply.
    Engine::Testing::FakeHttp::Script& ScriptSettings(const char* body = SETTINGS) {
        return engine.Http().When(Engine::Net::HttpMethod::Get, "/api/v1/settings/user").Reply(200, body);
    }
    // LoadAsync only begins the load, hence the frame stepped after it.
    void LoadInit() {
        Engine::Scenes::LoadAsync("Init");
        engine.Step();
    }
    std::string Scene() const { return Engine::Scenes::Active().Name(); }
};
