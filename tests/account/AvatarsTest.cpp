/*
 * Checks the avatar catalogues, the look-ups that link them to the server's assets, and the
 * widgets that draw them. A catalogue item and a server asset are matched by client key: the
 * catalogue supplies the picture and the order, the server its own id. Items are shared
 * references, so many checks compare identity instead of content. Unknown keys lead to a default
 * item when something has to be drawn, but to no result when an id is needed for a request.
 */
#include "AccountWorld.h"
#include "account/AvatarView.h"
#include "account/AvatarsSO.h"
#include "account/GroupAvatarView.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/json/Json.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {
using namespace AccountTesting;
using AssetPacket = AvatarsSO::AssetPacket;

struct AvatarsTest : AccountWorld {
    // Boots the game before each test, as the helpers below dereference the catalogues held by
    // DataHolder.
    void SetUp() override {
        AccountWorld::SetUp();
        Boot();
    }
    const AvatarsSO& Players() { return *DataHolder::Instance().AvatarSO(); }
    const AvatarsSO& Groups() { return *DataHolder::Instance().GroupAvatarSO(); }
    // Sets the client key and nothing else, which is enough for look-ups and widgets, as they do
    // not need the server's id.
    static AssetPacket Packet(const std::string& key) {
        AssetPacket p;
        p.ClientKey = key;
        return p;
    }
    static std::vector<std::string> Keys(const std::vector<AvatarItemRef>& items) {
        std::vector<std::string> out;
        for (auto& i : items)
            out.push_back(i->ClientKey);
        return out;
    }
    // Hands back the completed task instead of its result, so that a caller can chain Result() on
    // it.
    template <class T>
    Engine::Task<T> Run(Engine::Task<T> t) {
        EXPECT_TRUE(engine.RunUntil([&] { return t.IsCompleted(); }, 5));
        return t;
    }
};
} // namespace

TEST_F(AvatarsTest, CatalogueKeysMatchTheServersAssets) {
    // every asset of the stand-in's data has its picture, and every picture is offered by the stand-in
    std::ifstream file(std::filesystem::path(Engine::Resources::Assets::DefaultFolder()).parent_path() /
                       "server" / "data" / "assets.json");
    std::stringstream text;
    text << file.rdbuf();
    auto assets = Engine::Json::Parse(text.str());
    ASSERT_FALSE(assets.empty());
    // One set for each asset type. Type ids start at 1, so id 1 (avatars) goes to index 0, id 2
    // (frames) to 1 and id 3 (group avatars) to 2. An id outside 1 to 3 would index past the
    // array.
    std::set<std::string> server[3];
    for (auto& a : assets)
        server[a["type"]["id"].get<int>() - 1].insert(a["clientKey"].get<std::string>());
    std::set<std::string> avatars, covers, groups;
    for (auto& i : Players().avatars)
        avatars.insert(i->ClientKey);
    for (auto& i : Players().avatarsCover)
        covers.insert(i->ClientKey);
    for (auto& i : Groups().avatars)
        groups.insert(i->ClientKey);
    // Equality of the sets checks both directions at once: a picture without an asset fails just
    // like an asset without a picture.
    EXPECT_EQ(avatars, server[0]);
    EXPECT_EQ(covers, server[1]);
    EXPECT_EQ(groups, server[2]);
    EXPECT_EQ(Players().GetDefaultAvatar()->ClientKey, "avatar_01");
    EXPECT_EQ(Players().GetDefaultAvatarCover()->ClientKey, "cover_01");
    for (auto& i : Players().avatars)
        EXPECT_TRUE(Engine::Resources::Sprites::Has(i->Sprite)) << i->Sprite;
}

TEST_F(AvatarsTest, LookUpsAreExactAndFallBackToTheDefault) {
    auto first = Players().GetAvatar("avatar_05");
    // Repeated look-ups return the same shared item, which is what lets other code compare items
    // directly.
    EXPECT_EQ(first, Players().GetAvatar("avatar_05")); // the very same item
    // Keys are case sensitive. A miss is logged and answered with the default instead of null, so
    // a widget still has something to draw.
    EXPECT_EQ(Players().GetAvatar("AVATAR_05"), Players().GetDefaultAvatar());
    EXPECT_TRUE(
        engine.LogContains("AvatarsSO:: GetAvatar:: avatar with clientKey AVATAR_05 is not defined!"));
    EXPECT_EQ(Players().GetAvatarCover("cover_09"), Players().GetDefaultAvatarCover());
    EXPECT_TRUE(engine.LogContains(
        "AvatarsSO:: GetAvatarCover:: avatar cover with clientKey cover_09 is not defined!"));
    // The two catalogues do not share keys, so a player's avatar is unknown among the groups and
    // gives the group default.
    EXPECT_EQ(Groups().GetAvatar("avatar_01"), Groups().GetDefaultAvatar());
}

TEST_F(AvatarsTest, AvailableItemsFollowTheCatalogueOrder) {
    // Out of order, with one unknown key and one duplicate: four packets come out as two items,
    // sorted as in the catalogue.
    std::vector<AssetPacket> server{Packet("avatar_09"), Packet("avatar_02"), Packet("nope"),
                                    Packet("avatar_02")};
    EXPECT_EQ(Keys(Players().GetAvailableAvatars(server)),
              (std::vector<std::string>{"avatar_02", "avatar_09"}));
    EXPECT_TRUE(Players().GetAvailableAvatars({}).empty());
    auto covers = Players().GetAvailableAvatarCovers({Packet("cover_06"), Packet("cover_01")});
    ASSERT_EQ(covers.size(), 2u);
    EXPECT_EQ(covers[0]->ClientKey, "cover_01");
}

TEST_F(AvatarsTest, RandomPicksComeFromTheLists) {
    std::set<std::string> seen;
    // The picks are random, so the limit is loose: 200 draws only have to give at least seven
    // different avatars.
    for (int i = 0; i < 200; ++i)
        seen.insert(Players().GetRandomAvatar()->ClientKey);
    EXPECT_GT(seen.size(), 6u);
    for (auto& k : seen)
        EXPECT_NE(Players().GetAvatar(k), nullptr);
    EXPECT_NE(Players().GetRandomAvatarCover(), nullptr);
}

TEST_F(AvatarsTest, ServerLookUpTurnsAnItemIntoTheServersAsset) {
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(AllAssets()));
    // Goes from the catalogue to the server: the item's key is looked for in the fetched asset
    // list and the matching asset brings the id that requests need.
    auto found = Run(AvatarsSO::GetAvatarServerResponse(Players().GetAvatar("avatar_03"))).Result();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, AvatarId(3));
    auto frame = Run(AvatarsSO::GetAvatarFrameServerResponse(Players().GetAvatarCover("cover_04"))).Result();
    EXPECT_EQ(frame.value().Id, CoverId(4));
    auto group = Run(AvatarsSO::GetGroupAvatarServerResponse(Groups().GetAvatar("group_08"))).Result();
    EXPECT_EQ(group.value().Id, GroupId(8));

    // the server lists only some avatars
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/assets/user")
        .Reply(200, Ok(Json::array({Asset("x", "avatar_01", 1, "avatar")})));
    // Earlier lines are thrown away so that the count below covers this look-up alone.
    Engine::Console::ClearCaptured();
    // There is no default here, unlike in the catalogue look-ups: another avatar's id would save
    // something the user did not choose.
    EXPECT_FALSE(Run(AvatarsSO::GetAvatarServerResponse(Players().GetAvatar("avatar_03"))).Result());
    int lines = 0;
    for (auto& e : Engine::Console::Captured())
        if (e.message.find("AvatarsSO:: GetAvatarServerId:: avatar_03 is not defined on server") !=
            std::string::npos)
            ++lines;
    // The miss is reported exactly once, so the caller need not log it again.
    EXPECT_EQ(lines, 1);
    // a failed request counts as an empty list
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(503, Refused("down"));
    // A 503 does not throw; it ends in the same empty result and the same log line as a missing
    // item.
    EXPECT_FALSE(Run(AvatarsSO::GetAvatarFrameServerResponse(Players().GetAvatarCover("cover_02"))).Result());
    EXPECT_TRUE(engine.LogContains("AvatarsSO:: GetAvatarFrameServerId:: cover_02 is not defined on server"));
}

TEST_F(AvatarsTest, WidgetsShowTheirSetupOrTheDefaults) {
    auto& a = Builders::BuildAvatarView(nullptr, "early");
    auto& early = *a.GetComponent<AvatarView>();
    // The values have to survive the widget's own start, which would otherwise put the defaults
    // over them.
    early.Setup(Packet("avatar_07"), Packet("cover_03")); // right after creation, before it starts
    auto& lone = *Builders::BuildAvatarView(nullptr, "lone").GetComponent<AvatarView>();
    auto& unknown = *Builders::BuildAvatarView(nullptr, "unknown").GetComponent<AvatarView>();
    // An empty avatar key and an unknown frame key take the same path, and each part falls back to
    // its own default.
    unknown.Setup(Packet(""), Packet("cover_77"));
    engine.Step(2);
    EXPECT_EQ(early.avatar->Sprite(), "avatar_07");
    EXPECT_EQ(early.cover->Sprite(), "cover_03");
    EXPECT_EQ(early.CurrentAvatar, Players().GetAvatar("avatar_07"));
    EXPECT_EQ(lone.CurrentAvatar, Players().GetDefaultAvatar());
    EXPECT_EQ(lone.cover->Sprite(), "cover_01");
    EXPECT_EQ(unknown.avatar->Sprite(), "avatar_01");
    EXPECT_EQ(unknown.cover->Sprite(), "cover_01");

    // the frame's own picture even when its picker cell shows a localised one
    early.Setup(Players().GetAvatar("avatar_02"), Players().GetAvatarCover("cover_06"));
    // No step is taken after Setup: once the widget has started, the pictures change at once.
    EXPECT_EQ(early.cover->Sprite(), "cover_06");
}

TEST_F(AvatarsTest, GroupWidgetUsesTheGroupCatalogue) {
    auto& o = Builders::Widgets::Panel(nullptr, "group");
    auto& view = o.AddComponent<GroupAvatarView>();
    // The widget is put together by hand, so its picture has to be assigned before it is set up.
    view.avatar = Builders::Widgets::Picture(&o, "avatar");
    auto& other = Builders::Widgets::Panel(nullptr, "group2");
    auto& lone = other.AddComponent<GroupAvatarView>();
    lone.avatar = Builders::Widgets::Picture(&other, "avatar");
    view.Setup(Packet("avatar_03")); // a player avatar: unknown here
    engine.Step(2);
    // The key is valid for players but not for groups, which shows that the widget asks the group
    // catalogue.
    EXPECT_EQ(view.CurrentAvatar, Groups().GetDefaultAvatar());
    EXPECT_EQ(view.avatar->Sprite(), "group_01");
    EXPECT_EQ(lone.avatar->Sprite(), "group_01");
    view.Setup(Packet("group_05"));
    EXPECT_EQ(view.avatar->Sprite(), "group_05");
}

// Needs no fixture, as the catalogues are parsed straight from JSON built here. Refused are an
// empty avatar list, a repeated key, and a default avatar or frame that is not in its list.
TEST(AvatarsCatalogue, MalformedCataloguesAreRefused) {
    using J = nlohmann::ordered_json;
    // A minimal entry that uses its key as the sprite name too.
    auto item = [](const char* k) { return J{{"clientKey", k}, {"sprite", k}}; };
    EXPECT_THROW(AvatarsSO::FromJson(J{{"avatars", J::array()}, {"defaultAvatar", "a"}}), std::exception);
    EXPECT_THROW(AvatarsSO::FromJson(J{{"avatars", {item("a"), item("a")}}, {"defaultAvatar", "a"}}),
                 std::exception);
    EXPECT_THROW(AvatarsSO::FromJson(J{{"avatars", {item("a")}}, {"defaultAvatar", "b"}}), std::exception);
    EXPECT_THROW(AvatarsSO::FromJson(J{{"avatars", {item("a")}},
                                       {"avatarsCover", {item("c")}},
                                       {"defaultAvatar", "a"},
                                       {"defaultAvatarCover", "d"}}),
                 std::exception);
    // Frames are optional. Without them the catalogue still loads and a random frame is null, so
    // callers have to allow for that. The default is the second item here, to show that it is
    // found by key and not by position.
    auto groups = AvatarsSO::FromJson(J{{"avatars", {item("a"), item("b")}}, {"defaultAvatar", "b"}});
    EXPECT_EQ(groups.GetDefaultAvatar(), groups.avatars[1]);
    EXPECT_EQ(groups.GetRandomAvatarCover(), nullptr);
}
