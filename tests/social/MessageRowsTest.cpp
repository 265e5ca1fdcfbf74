/*
 * Checks how chat rows turn incoming packets into visible text. Each test instantiates a row from
 * a named template, feeds it a packet parsed from JSON, and reads back the shown text and id; the
 * timed-removal test instead advances the engine's clock and watches the row's alpha. Templates
 * have to be registered before a row can be made, which the fixture does ahead of each test.
 */
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/localization/Localization.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/SaveManager.h"
#include "scenes/ChatTemplates.h"
#include "social/MessageInstanceView.h"
#include "social/SystemMessageView.h"

#include <gtest/gtest.h>

using Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;
using Game::Network::Socket::Match::Models::InGameChatMessagePacket;
using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;

namespace {

// Records what the row asked its avatar widget to show.
class RecordingAvatar : public IAvatarView {
public:
    // One entry per Setup call, avatar key first and cover key second, so the size also tells how
    // often the row called.
    std::vector<std::pair<std::string, std::string>> shown;
    void Setup(const AssetPacket& avatar, const AssetPacket& cover) override {
        shown.emplace_back(avatar.ClientKey, cover.ClientKey);
    }
};

struct MessageRowsTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    void SetUp() override { Builders::RegisterChatTemplates(); }

    MessageInstanceView& MakeRow(const char* templateName = "OthersMessageInstance") {
        return Engine::Instantiate<MessageInstanceView>(Engine::Templates::Get(templateName));
    }
    // A row without a CanvasGroup counts as fully opaque, so the helper also works before a fade
    // has begun.
    static float Alpha(const MessageInstanceView& row) {
        auto* group = row.GameObject().GetComponent<Engine::Ui::CanvasGroup>();
        return group ? group->Alpha() : 1.0f;
    }
};

} // namespace

TEST_F(MessageRowsTest, AChatMessageShowsTheSendersNameAvatarAndTheTextAsReceived) {
    auto& row = MakeRow();
    auto& avatar = row.GameObject().AddComponent<RecordingAvatar>();
    // Has to be assigned before Setup, since the recorder only sees calls made through this field.
    row.avatar = Engine::Ref<IAvatarView>(avatar);
    auto packet = Engine::Json::FromText<ChatMessagePacket>(
        R"({"id":"m1","text":"  two  spaces ","chatId":"c","sender":{"id":"u","username":"Sara",
            "userProfile":{"avatar":{"clientKey":"fox"},"avatarCover":{"clientKey":"gold"}}}})");
    row.Setup(packet);
    EXPECT_EQ(row.Id(), "m1");
    EXPECT_EQ(row.usernameText->ShownText(), "Sara");
    EXPECT_EQ(row.messageText->ShownText(), "  two  spaces "); // not trimmed
    // Stops the test here on a wrong count, so that the index below stays in range.
    ASSERT_EQ(avatar.shown.size(), 1u);
    EXPECT_EQ(avatar.shown[0], (std::pair<std::string, std::string>{"fox", "gold"}));
    EXPECT_TRUE(row.ViewObject().IsSameAs(&row.GameObject()));
}

TEST_F(MessageRowsTest, AMessageWithoutASenderShowsNoNameAndLeavesTheAvatarToItsDefaults) {
    auto& row = MakeRow();
    auto& avatar = row.GameObject().AddComponent<RecordingAvatar>();
    row.avatar = Engine::Ref<IAvatarView>(avatar);
    row.Setup(Engine::Json::FromText<ChatMessagePacket>(R"({"id":"m1","text":"hi","sender":null})"));
    EXPECT_EQ(row.usernameText->ShownText(), "");
    EXPECT_EQ(row.messageText->ShownText(), "hi");
    // A null sender must not reach the avatar widget at all, not even with empty keys.
    EXPECT_TRUE(avatar.shown.empty());
}

TEST_F(MessageRowsTest, AnInMatchLineIsTrimmedShownLiterallyAndKeepsNoId) {
    auto& row = MakeRow("MyMessageInstance");
    // The doubled backslashes leave \t and \n for the JSON parser, so the content arrives with a
    // real tab and newline around the text.
    auto line = Engine::Json::FromText<InGameChatMessagePacket>(
        "{\"content\":\" \\t<sprite index=1> hi\\n \",\"user\":{\"id\":\"u\",\"username\":\"a<b>c\"}}");
    row.Setup(line);
    EXPECT_FALSE(row.Id().has_value());
    EXPECT_EQ(row.messageText->ShownText(), "<sprite index=1> hi");
    // No sprite was parsed out, so the tag stayed plain text.
    EXPECT_TRUE(row.messageText->Sprites().empty());
    EXPECT_EQ(row.usernameText->ShownText(), "a<b>c");
}

TEST_F(MessageRowsTest, DestroyTimedHoldsThenFadesForHalfASecondThenDestroysTheRow) {
    const struct {
        float delay;
        double fullyVisibleUntil;
    } cases[] = {{2.0f, 1.95}, {0.0f, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        auto& row = MakeRow();
        // Tracks the object's lifetime: it tests false once the row is destroyed, when the row
        // reference may no longer be used.
        Engine::Ref<Engine::SceneObject> object(row.GameObject());
        row.DestroyTimed(c.delay);
        if (c.fullyVisibleUntil > 0) {
            engine.Advance(c.fullyVisibleUntil);
            EXPECT_FLOAT_EQ(Alpha(row), 1.0f);
        }
        // Lands 0.25 s into the fade for either delay: 1.95 + 0.30 = 2.25 for a delay of 2, and
        // 0.25 for a delay of 0.
        engine.Advance(c.delay - c.fullyVisibleUntil + 0.25);
        ASSERT_TRUE(object);
        EXPECT_GT(Alpha(row), 0.0f);
        EXPECT_LT(Alpha(row), 1.0f);
        // Reaches delay + 0.60 s, just past the end of the half-second fade.
        engine.Advance(0.35);
        EXPECT_FALSE(object);
    }
}

TEST_F(MessageRowsTest, ASystemLineShowsTheTextOfItsTypeWithTheUsersName) {
    Engine::L10n::Localization::SetSelectedLocale("en");
    const struct {
        // Ids 0 and 5 sit just outside the known range 1 to 4 and must give the fallback text.
        int type;
        std::string shown;
    } cases[] = {
        {1, "a<b>c joined the group"},
        {2, "a<b>c left the group"},
        {3, "a<b>c was removed from the group"},
        {4, "a<b>c was invited to the group"},
        {0, "not defined"},
        {5, "not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& row = Engine::Instantiate<SystemMessageView>(Engine::Templates::Get("SystemMessage"));
        // The type's name "N" appears in no expected text, so the wording has to come from the id.
        Engine::Json::Value packet = {
            {"id", "s1"},
            {"systemMessage",
             {{"id", "x"}, {"type", {{"id", c.type}, {"name", "N"}}}, {"user", {{"username", "a<b>c"}}}}}};
        row.Setup(Engine::Json::FromJson<ChatMessagePacket>(packet));
        EXPECT_EQ(row.text->ShownText(), c.shown);
        EXPECT_EQ(row.Id(), "s1");
    }
}
