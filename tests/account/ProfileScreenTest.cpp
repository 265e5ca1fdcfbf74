/*
 * Checks the profile panel of the menu and the profile popup by running the app on a stepped
 * engine with scripted HTTP answers and reading the texts on screen. A test first changes the
 * fixture's JSON records, then OpenMenu turns them into the server's replies; a record changed
 * after that needs another ScriptServer and a reload to reach the screen. Step and RunUntil give
 * requests and flows time to finish before the expectations run. The failure tests also look at
 * the log, the wallet and the saved user id.
 */
#include "AccountWorld.h"
#include "account/AvatarView.h"
#include "account/ExpLevelView.h"
#include "account/PlayerProfileController.h"
#include "account/PlayerProfileView.h"
#include "engine/core/Console.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/SaveManager.h"
#include "matches/GameDetailsView.h"

namespace {
using namespace AccountTesting;
using Game::Network::Rest::Services::Authentication::Models::PlayerSchema;

struct ProfileScreenTest : AccountWorld {
    // Looks the controller up at each call and dereferences the result, so a scene that holds one
    // must be loaded first; the tests call it only after OpenMenu.
    PlayerProfileController& Controller() { return *Engine::Scenes::FindFirst<PlayerProfileController>(); }
    // The wins text of each statistics row, in order, with the row's level and its bar's bounds.
    std::vector<std::string> Rows(const std::string& view) {
        // One string per row, such as "Ludo: 3 wins, level 2 100..150..300", lets a single
        // comparison of vectors check the number, the order and the content of the rows.
        std::vector<std::string> out;
        for (auto* row : ui.Get(view + "/gameStatsHolder")->GetComponentsInChildren<GameStatView>(true)) {
            const auto& level = *row->expLevelView;
            const auto& bar = *level.currentLevelProgress;
            // The casts cut the bar's numbers to whole ones, so the expected strings need no
            // decimals.
            out.push_back(row->gameNameText->ShownText() + ": " + row->totalWinsText->ShownText() +
                          ", level " + level.levelText->GetText() + " " +
                          std::to_string(static_cast<int>(bar.MinValue())) + ".." +
                          std::to_string(static_cast<int>(bar.Value())) + ".." +
                          std::to_string(static_cast<int>(bar.MaxValue())));
        }
        return out;
    }
};
} // namespace

TEST_F(ProfileScreenTest, MenuShowsNameLevelAndCoinsOfTheAccount) {
    OpenMenu();
    EXPECT_EQ(ui.TextOf("accountHeader/coinText"), "500");
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "player1");
    // 210 points have passed the step at 100 but not the one at 300, hence level 2 with 300 as the
    // next goal.
    EXPECT_EQ(ui.TextOf("profilePanel/info/level/levelText"), "2"); // 150 + 60 over 0, 100, 300
    EXPECT_EQ(ui.TextOf("profilePanel/info/level/xpText"), "210/300");
    EXPECT_EQ(ui.TextOf("profilePanel/info/totalWinsText"), "5");
    EXPECT_EQ(ui.TextOf("profilePanel/info/accountAgeText"), "2 days"); // 48 h
    EXPECT_EQ(ui.TextOf("profilePanel/info/bioText"), "No bio yet.");
    // Loading also has effects outside the panel: the id is saved under user_id and the profile is
    // kept in DataHolder.
    EXPECT_EQ(SaveManager::Get<std::string>("user_id"), "user-1");
    PlayerSchema cached;
    ASSERT_TRUE(DataHolder::Instance().GetLoadedData(cached));
    EXPECT_EQ(cached.Username, "player1");
    EXPECT_EQ(ui.Get("accountHeader/avatarView")->GetComponent<AvatarView>()->avatar->Sprite(), "avatar_02");
    // These buttons belong to the player's own profile; the test of another player's popup expects
    // the same ones hidden.
    for (auto* b : {"updateIdBtn", "updateBioBtn", "customizeAvatarBtn", "openOptionsBtn"})
        EXPECT_TRUE(ui.IsShown(std::string("profilePanel/info/") + b)) << b;
    // A single request shows that opening the menu does not load the profile twice.
    ASSERT_EQ(Sent(HttpMethod::Get, "/api/v1/profile/user-1").size(), 1u);
}

// Calls the static formatter directly, so no scene is needed. Below 24 hours the hours are cut
// down: 23 h 59 min gives 23, and 30 min gives 0. From 24 hours on, days are rounded with ties
// going to the even number: 36 h is 1.5 and gives 2, 60 h is 2.5 and also gives 2, 84 h is 3.5 and
// gives 4. The unit stays plural even for one day.
TEST_F(ProfileScreenTest, AccountAgeInHoursUnderADayThenDaysRoundedHalfToEven) {
    using Engine::Text::TimeSpan;
    struct Case {
        TimeSpan age;
        const char* text;
    } cases[] = {{TimeSpan::FromMinutes(23 * 60 + 59), "23 hours"},
                 {TimeSpan::FromHours(36), "2 days"},
                 {TimeSpan::FromHours(60), "2 days"},
                 {TimeSpan::FromMinutes(30), "0 hours"},
                 {TimeSpan::FromHours(24), "1 days"},
                 {TimeSpan::FromHours(84), "4 days"}};
    for (auto& c : cases)
        EXPECT_EQ(PlayerProfileView::AccountAgeText(c.age), c.text);
}

TEST_F(ProfileScreenTest, WhatPlayersWroteIsShownAsPlainText) {
    // Typed tags must come out letter by letter, while the badge the code adds for a VIP is a real
    // sprite, which TextOf reports as [sprite 1].
    profile["username"] = "a<b>c<sprite index=0>";
    profile["isVip"] = true;
    profile["userProfile"]["bio"] = "<sprite index=1> <color=#ff0000>hi</color>";
    OpenMenu();
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "a<b>c<sprite index=0>[sprite 1]");
    EXPECT_EQ(ui.TextOf("profilePanel/info/bioText"), "<sprite index=1> <color=#ff0000>hi</color>");

    // a bio of one blank is shown as it is
    profile["userProfile"]["bio"] = " ";
    // The replies were scripted from the old record, so they are scripted again before the reload.
    // RunUntil then waits for the new text instead of a fixed number of steps.
    ScriptServer();
    Engine::StartFlow(Controller(), Controller().ReloadProfileAsync());
    ASSERT_TRUE(engine.RunUntil([&] { return ui.TextOf("profilePanel/info/bioText") == " "; }, 3));
}

TEST_F(ProfileScreenTest, StatisticsOfPreviewAndUnavailableGames) {
    // the catalogue shows TIC_TAC_TOE as a preview and does not list UNLISTED
    stats = Json::array({Stat("MENCH", 3, 150), Stat("TIC_TAC_TOE", 4, 200), Stat("DOT_LINE", 9, 900, false),
                         Stat("UNLISTED", 1, 10)});
    // Boot comes first because the catalogue must be loaded before a game in it can be marked as a
    // preview. The menu opens after the mark, so that the rows are built with it.
    Boot();
    std::shared_ptr<GameInfo> preview;
    ASSERT_TRUE(DataHolder::Instance().gamesSO->GetGameInfoByServerId("TIC_TAC_TOE", preview));
    preview->onlyPreview = true;
    OpenMenu();
    // Both totals leave out DOT_LINE, whose record is marked unavailable: 3 + 4 + 1 gives 8 wins,
    // and 150 + 200 + 10 gives 360 points, which lie between the steps at 300 and 600.
    EXPECT_EQ(ui.TextOf("profilePanel/info/totalWinsText"), "8"); // the preview counts, the unavailable not
    EXPECT_EQ(ui.TextOf("profilePanel/info/level/xpText"), "360/600");
    // the unlisted game's row has no name or wins text, but its level bar is set
    const std::vector<std::string> rows{"Ludo: 3 wins, level 2 100..150..300", ": , level 1 0..10..100"};
    // Four records give two rows: the preview adds to the totals but gets no row, and the
    // unavailable game does neither.
    EXPECT_EQ(Rows("Menu/tabs/profileTab/profilePanel"), rows);
    // a reload replaces the rows
    Engine::StartFlow(Controller(), Controller().ReloadProfileAsync());
    engine.Step(10);
    // Rows left over from the first load would make this list longer than two.
    EXPECT_EQ(Rows("Menu/tabs/profileTab/profilePanel"), rows);
}

TEST_F(ProfileScreenTest, AnotherPlayersProfileOpensByNameWithoutEditButtons) {
    OpenMenu();
    auto& http = engine.Http();
    // The name is looked up first, and the id it yields is used in the two requests after it. The
    // blank in the name travels as %20, so the scripted path has to be written that way.
    http.When(HttpMethod::Get, "/api/v1/users/username/sara%20k/id").Reply(200, Ok(Json{{"id", "user-9"}}));
    http.When(HttpMethod::Get, "/api/v1/profile/user-9").Reply(200, Ok(Profile("user-9", "sara k", true)));
    http.When(HttpMethod::Get, "/api/v1/game-stats/user/user-9")
        .Reply(200, Ok(Json::array({Stat("MENCH", 7, 700)})));
    Controller().OpenUserProfile("sara k");
    ASSERT_TRUE(engine.RunUntil([&] { return !Controller().IsOpening(); }, 3)) << ui.Dump();
    engine.Step();
    EXPECT_EQ(ui.TextOf("PlayerProfileView/info/usernameText"), "sara k[sprite 1]");
    EXPECT_EQ(ui.TextOf("PlayerProfileView/info/totalWinsText"), "7");
    EXPECT_FALSE(ui.IsShown("PlayerProfileView/loadingPanel"));
    for (auto* b : {"updateIdBtn", "updateBioBtn", "customizeAvatarBtn", "openOptionsBtn"})
        EXPECT_FALSE(ui.IsShown(std::string("PlayerProfileView/info/") + b)) << b;
    // the own panel is untouched
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "player1");
}

TEST_F(ProfileScreenTest, AnUnknownNameLeavesTheLoadingPopupUntilItIsClosed) {
    OpenMenu();
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/users/username/ghost/id")
        .Reply(404, Refused("userNotFound"));
    // The 404 ends the lookup but not the opening: the popup keeps its loading panel and the "..."
    // placeholder, and the controller still counts as busy, which is why the second call sends no
    // request.
    Controller().OpenUserProfile("ghost");
    engine.Step(5);
    EXPECT_TRUE(ui.IsShown("PlayerProfileView/loadingPanel"));
    EXPECT_EQ(ui.TextOf("PlayerProfileView/info/usernameText"), "...");
    Controller().OpenUserProfile("ghost"); // still busy: dropped
    engine.Step(5);
    EXPECT_EQ(Sent(HttpMethod::Get, "/api/v1/users/username/ghost/id").size(), 1u);
    // Closing the popup frees the controller, so the next opening goes through; being the own
    // profile, it shows the edit buttons.
    ui.Click("PlayerProfileView/closeBtn");
    engine.Step();
    EXPECT_FALSE(ui.IsShown("PlayerProfileView"));
    Controller().OpenProfile();
    ASSERT_TRUE(engine.RunUntil([&] { return !Controller().IsOpening(); }, 3));
    EXPECT_EQ(ui.TextOf("PlayerProfileView/info/usernameText"), "player1");
    EXPECT_TRUE(ui.IsShown("PlayerProfileView/info/updateIdBtn"));
}

TEST_F(ProfileScreenTest, TappingTheOwnProfileTwiceWhileItLoadsOpensOnePopup) {
    OpenMenu();
    // Holding the answer keeps the first opening unfinished while the second tap arrives. The hold
    // is set after OpenMenu because the menu needs an answer to the same request.
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/user-1").Hold();
    ui.Click("accountHeader/avatarView");
    ui.Click("accountHeader/avatarView");
    engine.Step(3);
    EXPECT_EQ(Engine::Scenes::FindAll<PlayerProfileView>().size(), 2u); // the panel and one popup
    engine.Http().ReleaseHeld(200, Ok(profile));
    ASSERT_TRUE(engine.RunUntil([&] { return !Controller().IsOpening(); }, 3));
    EXPECT_EQ(ui.TextOf("PlayerProfileView/info/usernameText"), "player1");
    // a later opening replaces the popup
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/user-1").Reply(200, Ok(profile));
    // The reply scripted just above takes the place of the hold; otherwise this opening would wait
    // for an answer that is not released.
    ui.Click("accountHeader/avatarView");
    ASSERT_TRUE(engine.RunUntil([&] { return !Controller().IsOpening(); }, 3));
    // One more step lets the replaced popup go before the views are counted.
    engine.Step();
    EXPECT_EQ(Engine::Scenes::FindAll<PlayerProfileView>().size(), 2u);
}

TEST_F(ProfileScreenTest, AClosedPopupsLateAnswerChangesNothing) {
    OpenMenu();
    // Holds the name lookup, the first request of the opening, so that the popup can be closed
    // while it waits.
    engine.Http().When(HttpMethod::Get, "/api/v1/users/username/late/id").Hold();
    Controller().OpenUserProfile("late");
    engine.Step();
    ui.PressBack();
    engine.Step();
    EXPECT_FALSE(ui.IsShown("PlayerProfileView"));
    EXPECT_FALSE(Controller().IsOpening());
    // Scripted so that a flow which wrongly went on would find a normal answer; the empty list
    // from Sent then shows that it stopped after the lookup.
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/user-5").Reply(200, Ok(Profile("user-5", "late")));
    engine.Http().ReleaseHeld(200, Ok(Json{{"id", "user-5"}}));
    engine.Step(5);
    EXPECT_TRUE(Sent(HttpMethod::Get, "/api/v1/profile/user-5").empty());
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ProfileScreenTest, AnAccountRecordWithoutIdEndsTheReloadWithALoggedError) {
    // Without an id the whole record is refused: the wallet stays at 0, user_id is not saved and
    // the panel keeps its placeholder. OpenMenu gets false here and in the next test, where the
    // profile does not load either, and both step the engine themselves.
    account.erase("id");
    OpenMenu(false);
    engine.Step(10);
    EXPECT_TRUE(
        engine.LogContains("PlayerProfileController:: ReloadProfileAsync:: the account record has no id"));
    EXPECT_FALSE(SaveManager::HasKey("user_id"));
    EXPECT_EQ(Wallet().CurrentCoins(), 0);
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "...");
    EXPECT_FALSE(Controller().CurrentProfile());
}

TEST_F(ProfileScreenTest, MalformedAnswersEndTheirFlowWithoutChangingTheScreen) {
    // a profile without a creation time
    profile["userProfile"].erase("createdAt");
    OpenMenu(false);
    engine.Step(10);
    // The missing field reaches the parser as an empty text, as the quotes in the message show.
    // The profile is then not shown at all, rather than shown without its age.
    EXPECT_TRUE(engine.LogContains("PlayerSchema:: GetCreatedAt:: '' can't parse created time."));
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "...");
    EXPECT_EQ(ui.TextOf("accountHeader/coinText"), "500"); // the account itself was fine

    // an account whose coins are no number
    auto broken = account;
    // Only a copy is damaged, so the fixture's account stays usable. When the coins cannot be
    // read, the wallet keeps its 500 instead of dropping to 0.
    broken["coins"] = "lots";
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Reply(200, Ok(broken));
    Engine::StartFlow(Controller(), Controller().ReloadProfileAsync());
    engine.Step(10);
    EXPECT_EQ(Wallet().CurrentCoins(), 500);
    EXPECT_TRUE(engine.LogContains("coins"));
    // the app keeps running
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Reply(200, Ok(Account("user-1", "player1", 321)));
    // 321 differs from the 500 shown before, so seeing it proves that a fresh answer got through
    // after the two failures.
    Wallet().UpdateWealth();
    engine.Step(5);
    EXPECT_EQ(ui.TextOf("accountHeader/coinText"), "321");
}

TEST_F(ProfileScreenTest, AFailedAccountRequestLeavesEverythingAsItWas) {
    OpenMenu();
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Reply(500, Refused("internalError"));
    // Makes the wallet differ from the 500 coins it loaded. If it still holds 400 afterwards, the
    // failed reload has neither restored the old balance nor cleared it.
    Wallet().DecreaseCoins(100);
    Engine::StartFlow(Controller(), Controller().ReloadProfileAsync());
    engine.Step(10);
    EXPECT_EQ(Wallet().CurrentCoins(), 400);
    EXPECT_EQ(SaveManager::Get<std::string>("user_id"), "user-1");
    EXPECT_EQ(ui.TextOf("profilePanel/info/usernameText"), "player1");
}

TEST_F(ProfileScreenTest, OptionsButtonOpensTheOptions) {
    OpenMenu();
    ui.Click("profilePanel/info/openOptionsBtn");
    engine.Step();
    EXPECT_TRUE(ui.IsShown("OptionsMainView")) << ui.Dump();
}

TEST_F(ProfileScreenTest, TextsTheCodeBuildsFollowALanguageSwitchAtOnce) {
    // Set before the menu opens, because the reward popup checked below comes up on its own,
    // without a click.
    daily = {{"coinReward", 50}, {"lastCoinAt", "2025-12-31T00:00:00.000Z"}};
    OpenMenu();
    ASSERT_TRUE(ui.IsShown("InfoPopup")) << ui.Dump(); // the daily reward
    ui.Click("profilePanel/info/updateIdBtn");
    ASSERT_TRUE(ui.IsShown("ChangeIDView")) << ui.Dump();
    using Engine::L10n::Localization;
    // Both lambdas work anew at each call: this one reads the screen, and the next builds the same
    // texts from the strings of the locale selected at that moment. One comparison therefore
    // serves both languages.
    auto shown = [&] {
        return std::vector<std::string>{
            ui.TextOf("profilePanel/info/bioText"), ui.TextOf("profilePanel/info/accountAgeText"),
            ui.TextOf("ChangeIDView/costText"), ui.TextOf("InfoPopup/infoText"), ui.TextOf("InfoPopup/btn")};
    };
    auto expected = [] {
        return std::vector<std::string>{Localization::GetString("Profile_UI", "BIO_PLACEHOLDER"),
                                        "2 " + Localization::GetString("Shared", "DAY"),
                                        Localization::GetString("Shared", "COST") + ": " +
                                            Localization::GetString("Shared", "FREE"),
                                        Localization::GetString("SingleFieldPopups", "COIN_DAILY_REWARD"),
                                        "50[sprite 0]\r\n" + Localization::GetString("Shared", "CLAIM")};
    };
    EXPECT_EQ(shown(), expected());
    const auto english = shown();
    // No engine step stands between the switch and the reading, so the texts must already follow
    // when this call returns.
    Localization::SetSelectedLocale("fa");
    EXPECT_EQ(shown(), expected());
    // Guards against a match that holds only because both languages return the same strings.
    EXPECT_NE(shown(), english);
    Localization::SetSelectedLocale("en");
    EXPECT_EQ(shown(), english);
    // a text written over a built one is not rebuilt
    profile["userProfile"]["bio"] = "my bio";
    ScriptServer();
    Engine::StartFlow(Controller(), Controller().ReloadProfileAsync());
    ASSERT_TRUE(engine.RunUntil([&] { return ui.TextOf("profilePanel/info/bioText") == "my bio"; }, 3));
    // The placeholder followed the language, but the player's own bio has replaced it, and this
    // switch must not bring the placeholder back.
    Localization::SetSelectedLocale("fa");
    EXPECT_EQ(ui.TextOf("profilePanel/info/bioText"), "my bio");
    // Puts the locale back to English. Only a non-fatal expectation stands between the switch and
    // this line, so a mismatch cannot skip it.
    Localization::SetSelectedLocale("en");
}

TEST_F(ProfileScreenTest, StatisticsForAHiddenProfileTabAreLaidOutWhenTheTabIsShown) {
    // Capturing starts before Boot, so warnings logged while loading are kept too.
    Engine::Console::StartCapture(false);
    Boot();
    ScriptServer();
    // Loaded directly rather than through OpenMenu, because the tab has to be hidden before the
    // engine steps and the statistics arrive.
    Engine::Scenes::LoadNow("Menu");
    ui.Get("Menu/tabs/profileTab")->SetActive(false); // another tab is shown while the profile loads
    engine.Step(60);
    // Searches everything captured so far, so the second check covers the hidden phase as well as
    // the moment the tab is shown.
    auto warned = [] {
        for (auto& e : Engine::Console::Captured())
            if (e.message.find("Routine couldn't be started") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(warned());
    ui.Get("Menu/tabs/profileTab")->SetActive(true);
    engine.Step(3);
    EXPECT_FALSE(warned());
    // Shows that the statistics did arrive, so the absence of a warning is not due to an absence
    // of data.
    EXPECT_EQ(ui.TextOf("profilePanel/info/totalWinsText"), "5");
    Engine::Console::StopCapture();
}
