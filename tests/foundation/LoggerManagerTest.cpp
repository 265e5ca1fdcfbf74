/*
 * Checks which console channel each log call writes to, that switched-off levels write nothing,
 * and that secret values are masked. A test calls Make first, since the logger pointer is null
 * until then, and afterwards reads back the captured console entries.
 */
#include "foundation/LoggerManager.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;
using Logger::LoggerManager;

namespace {
struct LoggerTest : ::testing::Test {
    Testing::TestEngine engine;
    LoggerManager* logger = nullptr;
    void Make(bool on) {
        // The builder can outlive this call in the registry, so it copies the flag instead of
        // referring to the parameter.
        Templates::Register("Logger", [on](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("LoggerManager", p);
            auto& l = o.AddComponent<LoggerManager>();
            l.logInfo = l.logWarning = l.logError = on;
            l.logNetworkInfo = l.logNetworkWarning = l.logNetworkError = on;
            return o;
        });
        Instantiate(Templates::Get("Logger"));
        logger = &LoggerManager::Instance();
        // Drops whatever was logged while the object was built, so the tests count only their own
        // lines.
        Console::ClearCaptured();
    }
    std::vector<LogEntry> Lines() { return Console::Captured(); }
};
} // namespace

TEST_F(LoggerTest, AllSwitchesOffWritesNothing) {
    Make(false);
    logger->LogInfo("a");
    logger->LogWarning("b");
    logger->LogError("c");
    logger->LogNetworkInfo("d", "{}");
    logger->LogNetworkWarning("e");
    logger->LogNetworkError("f");
    EXPECT_TRUE(Lines().empty());
}

// One call makes one entry, even when its text holds a line break. The network calls add the
// "Json: " label in any case; with no body, or with nullopt, nothing follows it.
TEST_F(LoggerTest, EachLevelGoesToItsChannel) {
    Make(true);
    struct Case {
        std::function<void()> call;
        LogChannel channel;
        std::string text;
    } cases[] = {
        {[&] { logger->LogInfo("Init:: Start:: hi"); }, LogChannel::Info, "Init:: Start:: hi"},
        {[&] { logger->LogWarning("w"); }, LogChannel::Warning, "w"},
        {[&] { logger->LogError("e"); }, LogChannel::Error, "e"},
        {[&] { logger->LogNetworkInfo("sent Data: {}"); }, LogChannel::Info, "sent Data: {}\nJson: "},
        {[&] { logger->LogNetworkWarning("m", "{\"a\":1}"); }, LogChannel::Warning, "m\nJson: {\"a\":1}"},
        {[&] { logger->LogNetworkError("m", std::nullopt); }, LogChannel::Error, "m\nJson: "},
    };
    for (auto& c : cases) {
        Console::ClearCaptured();
        c.call();
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].channel, c.channel) << c.text;
        EXPECT_EQ(lines[0].message, c.text);
    }
}

// Masking goes by the exact name of the field: tokenExpires keeps its 123, while the otp two
// objects down becomes three stars. The first input has words before its JSON, so masking can't
// rely on the whole message being valid JSON.
TEST_F(LoggerTest, SecretsAreMaskedInMessagesAndJsonAtAnyDepth) {
    Make(true);
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"(Refresh Data: {"token":"abc","refreshToken":"def","tokenExpires":123})",
         R"(Refresh Data: {"token":"***","refreshToken":"***","tokenExpires":123})"},
        {R"({"message":"OK","data":{"user":{"otp":"123456","id":"u1"}}})",
         R"({"message":"OK","data":{"user":{"otp":"***","id":"u1"}}})"},
        // the token of a piece is an object: left alone
        {R"({"token":{"id":"t1","position":5}})", R"({"token":{"id":"t1","position":5}})"},
    };
    for (auto& c : cases) {
        Console::ClearCaptured();
        logger->LogInfo(c.in);
        // The same text goes in again as the body, so both ways in must mask alike.
        logger->LogNetworkInfo("Body", c.in);
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].message, c.out);
        EXPECT_EQ(lines[1].message, "Body\nJson: " + c.out);
    }
}

TEST_F(LoggerTest, SystemInfoHasTenLines) {
    auto text = LoggerManager::GetSystemInfo();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("Client Version: ", 0), 0u);
    EXPECT_NE(text.find("Graphic Name: Unknown\n"), std::string::npos);
}
