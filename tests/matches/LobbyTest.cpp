/*
 * Drives the menu's game list and details view with scripted HTTP replies, a hand-operated socket
 * and simulated time, then checks what is shown, requested and stored. A typical test scripts the
 * games reply, loads the Menu scene, steps the engine until the buttons are built, and then calls
 * the controller or clicks UI objects by path. The outcome of a start or join is read back from
 * the controller's static CURRENT_GAME and CURRENT_CONFIG and from SaveManager keys. Catalogue
 * entries are shared objects that tests edit in place, so an edit has to come before the load or
 * call that should see it.
 */
#include "MatchFixture.h"
#include "account/AvatarView.h"
#include "account/LevelText.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "foundation/InfoPopup.h"
#include "matches/GameDetailsView.h"
#include "engine/json/Json.h"

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using GameSelection::GameSelectionController;

namespace {

// The server lists Dots and Boxes first, Morabaraba as unavailable, a game the client does not know, and
// Snakes and Ladders without a four-player reward.
const char* GAMES = R"({"message":"OK","data":[
  {"id":"g4","name":"DOT_LINE","isAvailable":true,"cost":30,"rewards":[{"id":"r","playersCount":2,"winnerCoinReward":60}]},
  {"id":"g1","name":"MENCH","isAvailable":true,"cost":50,"rewards":[{"id":"r1","playersCount":2,"winnerCoinReward":100},{"id":"r2","playersCount":4,"winnerCoinReward":200}]},
  {"id":"g3","name":"MORABARABA","isAvailable":false,"cost":50,"rewards":[]},
  {"id":"g9","name":"CHESS","isAvailable":true,"cost":10,"rewards":[]},
  {"id":"g2","name":"SNEKE_LADDER","isAvailable":true,"cost":0,"rewards":[{"id":"r3","playersCount":2,"winnerCoinReward":80}]},
  {"id":"g6","name":"TIC_TAC_TOE","isAvailable":true,"cost":0,"rewards":[]}]})";

// Adds a way into the menu and readers for its contents. Its coin check replaces the base
// fixture's counting one, so notEnoughPopups stays at zero here and a refusal is recognised by the
// popup.
class Lobby : public MatchFixture {
protected:
    // The base setup has to run first: it resets CoinMirror and installs its own hasEnoughCoins,
    // which would otherwise overwrite the one assigned here.
    void SetUp() override {
        MatchFixture::SetUp();
        // the wallet's test: on too few coins it shows its popup
        Matches::CoinMirror::hasEnoughCoins = [this](int amount) {
            // An exact balance is enough: 50 coins pay a cost of 50, 49 do not.
            if (coins >= amount) return true;
            Engine::Instantiate<InfoPopup>(Engine::Templates::Get("InfoPopup"))
                .Setup(Engine::L10n::Localization::GetString("Errors", "NOT_ENOUGH_COIN"), std::nullopt, "",
                       nullptr);
            return false;
        };
    }
    // The reply is scripted before the load because the menu asks for the list as it starts.
    // Passing false keeps a response the test has already scripted, such as a held one. A failed
    // ASSERT in here leaves this helper but does not stop the calling test.
    void OpenMenu(bool answerGames = true) {
        if (answerGames) engine.Http().When(HttpMethod::Get, "/api/v1/games/user").Reply(200, GAMES);
        Engine::Scenes::LoadAsync("Menu");
        ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
        // The scene being active does not mean its list is filled; these steps give the reply time
        // to arrive and the buttons time to be built.
        engine.Step(3);
    }
    // Looks the controller up afresh on each call, so it stays valid after the menu is reloaded.
    // The exception turns a missing lobby into a failed test instead of a null dereference.
    static GameSelectionController& Controller() {
        auto* c = Engine::Scenes::FindFirst<GameSelectionController>();
        if (!c) throw std::runtime_error("no lobby");
        return *c;
    }
    // Returns server ids in child order, so comparing the result checks the order as well as the
    // content. Children marked dead are skipped because they can still be in the holder, and
    // children without a SelectGameBtn are passed over. The menu's view must exist when this is
    // called.
    static std::vector<std::string> ShownButtons() {
        std::vector<std::string> ids;
        auto* view = Engine::Scenes::FindFirst<GameSelection::View::GameSelectionView>();
        for (const auto& child : view->gamesHolder->Children())
            if (!child->IsDead())
                if (auto* b = child->GetComponent<GameSelection::SelectGameBtn>())
                    ids.push_back(b->GetGameInfo()->ServerId());
        return ids;
    }
};

TEST_F(Lobby, ListsTheServersAvailableKnownGamesInCatalogueOrderWithMergedCostsAndPrizes) {
    OpenMenu();
    // The reply starts with DOT_LINE, so this order can only come from the catalogue. MORABARABA
    // drops out as unavailable and CHESS as unknown, while TIC_TAC_TOE stays although its rewards
    // are empty.
    EXPECT_EQ(ShownButtons(), (std::vector<std::string>{"MENCH", "SNEKE_LADDER", "DOT_LINE", "TIC_TAC_TOE"}));
    UiDriver ui(engine);
    EXPECT_FALSE(ui.IsShown("gamesTab/loading"));
    // The reply is merged into the catalogue entries themselves: cost 50, and for the mode at
    // index 1 the 200 of the reward whose playersCount is 4.
    EXPECT_EQ(Game("MENCH")->Cost(), 50);
    EXPECT_EQ(Game("MENCH")->GameConfigs()[1]->CoinPrize(), 200);
    EXPECT_EQ(Game("SNEKE_LADDER")->GameConfigs()[0]->CoinPrize(), 80);
    EXPECT_EQ(Game("SNEKE_LADDER")->GameConfigs()[1]->CoinPrize(), 0); // no four-player reward
    // An unlisted game keeps its catalogue entry and carries the flag the server sent.
    EXPECT_FALSE(Game("MORABARABA")->IsAvailable());
    EXPECT_EQ(Count(HttpMethod::Get, "/api/v1/games/user"), 1);
    // The id comes from the reply. An unknown name gives an empty optional and a log line, not an
    // exception.
    EXPECT_EQ(Controller().GetGameIdByName("DOT_LINE").value_or(""), "g4");
    EXPECT_FALSE(Controller().GetGameIdByName("NOPE").has_value());
    EXPECT_TRUE(
        engine.LogContains("GameSelectionController:: GetGameIdByName:: game with name NOPE not found!"));
}

TEST_F(Lobby, APreviewEntryIsListedWhateverTheServerSaysButOpensNothing) {
    // Set before the load because the list is filtered while it is built. GAMES still marks this
    // game unavailable, so the flag alone gets it listed, at its catalogue place between
    // SNEKE_LADDER and DOT_LINE.
    Game("MORABARABA")->onlyPreview = true;
    OpenMenu();
    EXPECT_EQ(ShownButtons(),
              (std::vector<std::string>{"MENCH", "SNEKE_LADDER", "MORABARABA", "DOT_LINE", "TIC_TAC_TOE"}));
    Controller().OpenDetails(Game("MORABARABA"));
    engine.Step(1);
    EXPECT_EQ(Engine::Scenes::FindFirst<GameDetailsView>(), nullptr);
    // an available game whose modes are all inactive is not listed
    Game("MORABARABA")->onlyPreview = false;
    // GAMES still marks MENCH available, so its absence after the reload can only come from its
    // modes.
    for (auto& mode : Game("MENCH")->gameConfigs)
        mode->isActive = false;
    // A new load asks for the list again and filters it with the changed flags. The reply scripted
    // by OpenMenu answers this second request too.
    Engine::Scenes::LoadAsync("Menu");
    engine.Step(4);
    EXPECT_EQ(ShownButtons(), (std::vector<std::string>{"SNEKE_LADDER", "DOT_LINE", "TIC_TAC_TOE"}));
}

TEST_F(Lobby, TheListWaitsForTheSocketAndAFailedListKeepsTheLoadingIndicator) {
    // Dropped before the menu opens, so the list must stay empty even though its HTTP reply is
    // already scripted.
    engine.LastSocket()->Disconnect();
    OpenMenu();
    UiDriver ui(engine);
    engine.Advance(2);
    EXPECT_TRUE(ShownButtons().empty());
    EXPECT_TRUE(ui.IsShown("gamesTab/loading"));
    // The reconnect alone has to bring the list; the test makes no other call for it.
    engine.LastSocket()->Connect();
    engine.Step(2);
    EXPECT_EQ(ShownButtons().size(), 4u);

    // A later script for the same route takes over from the one OpenMenu set, so the reload below
    // gets the error.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/games/user")
        .Reply(500, R"({"message":"internalError","data":null})");
    Engine::Scenes::LoadAsync("Menu");
    engine.Step(5);
    EXPECT_TRUE(ShownButtons().empty());
    EXPECT_TRUE(ui.IsShown("gamesTab/loading"));
}

TEST_F(Lobby, TooFewCoinsShowTheWalletsPopupAndChangeNothing) {
    OpenMenu();
    // MENCH costs 50 in the reply, so 20 coins fail the check. The saved join id is planted as a
    // marker: a start that got past the check would have cleared it.
    coins = 20;
    SaveManager::Set<std::string>("join_match_id", "old,MENCH");
    UiDriver ui(engine);
    Controller().OpenDetails(Game("MENCH"));
    engine.Step(1);
    auto* details = Controller().DetailsView();
    ASSERT_NE(details, nullptr);
    // Clicks the row's own button instead of calling StartGame, so the wiring from the row to the
    // controller is tested as well.
    ui.Click(Engine::Ref<Engine::SceneObject>(
        details->modesHolder->GetChild(0)->GetComponent<GameModeItemView>()->startGame->GameObject()));
    ASSERT_TRUE(ui.IsShown("InfoPopup"));
    EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "You do not have enough coins.");
    // A refused start must leave no pending state behind, since a choice made while another is
    // pending is ignored and the retry below would do nothing.
    EXPECT_FALSE(Controller().IsPending());
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, nullptr);
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "old,MENCH");
    // Gives a scene change that was started by mistake time to show itself.
    engine.Advance(1);
    EXPECT_EQ(Engine::Scenes::Active().Name(), "Menu");
    // with enough coins a new attempt goes through
    coins = 1000;
    ui.Click("InfoPopup/btn");
    Controller().StartGame(Game("MENCH"), Game("MENCH")->GameConfigs()[0], false);
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, Game("MENCH"));
    // A start overwrites the old join id with an empty one. If "old,MENCH" stayed, the game scene
    // would try to join that match instead of searching for a new one.
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "");
    EXPECT_TRUE(SaveManager::Get<bool>("move_to_games_list"));
}

TEST_F(Lobby, EachModesStartButtonHasANameOfItsOwnAndStartsThatMode) {
    OpenMenu();
    UiDriver ui(engine);
    Controller().OpenDetails(Game("MENCH"));
    engine.Step(1);
    // Resolve returns an object or an error text, which the asserts print. The names come from the
    // modes' tags, because both labels read "Start" and cannot tell the buttons apart.
    const auto two = Engine::Ui::UiTree::Resolve("startGame_2PLAYER_CASUAL");
    const auto four = Engine::Ui::UiTree::Resolve("startGame_4PLAYER_CASUAL");
    ASSERT_TRUE(two.object) << two.error;
    ASSERT_TRUE(four.object) << four.error;
    EXPECT_NE(two.object.Get(), four.object.Get());
    EXPECT_EQ(ui.TextOf("startGame_2PLAYER_CASUAL"), "Start");
    EXPECT_EQ(ui.TextOf("startGame_4PLAYER_CASUAL"), "Start");
    // the shared label alone names no single button
    EXPECT_FALSE(Engine::Ui::UiTree::Resolve("Start").object);
    ui.Click("startGame_4PLAYER_CASUAL");
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, Game("MENCH"));
    // Index 1 is the four-player mode, so the click has passed on its own row's mode and not
    // simply the first one.
    EXPECT_EQ(GameSelectionController::CURRENT_CONFIG, Game("MENCH")->GameConfigs()[1]);
}

TEST_F(Lobby, ModesThatShareATagGetStartButtonsNamedByTheirPlaces) {
    // Gives the second mode the tag of the first, before the details view builds its rows and
    // names their buttons.
    Game("MENCH")->gameConfigs[1]->configDefinitions = {"2PLAYER_CASUAL"};
    OpenMenu();
    Controller().OpenDetails(Game("MENCH"));
    engine.Step(1);
    auto* details = Controller().DetailsView();
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->modesHolder->ChildCount(), 2);
    auto name = [&](int place) {
        return details->modesHolder->GetChild(place)
            ->GetComponent<GameModeItemView>()
            ->startGame->GameObject()
            .Name();
    };
    // The first row keeps the plain name and the second gets "_2" added. With equal names a path
    // could not tell the two buttons apart.
    EXPECT_EQ(name(0), "startGame_2PLAYER_CASUAL");
    EXPECT_EQ(name(1), "startGame_2PLAYER_CASUAL_2");
    EXPECT_TRUE(Engine::Ui::UiTree::Resolve("startGame_2PLAYER_CASUAL_2").object);
}

// StartButtonName is static and is called here with no engine or scene. An empty tag counts as no
// tag: {""} with LUDO_2PLAYER falls through to the description, and with both empty the name ends
// in "mode". In "a/b c.d-e" the slash, the space and the dot turn into underscores while the
// hyphen stays, which gives a_b_c_d-e. A slash must not survive because it separates the parts of
// a UI path.
TEST(GameModeItemViewNames, ComeFromTheFirstTagElseTheDescriptionAndHoldOnlyPathSafeCharacters) {
    struct Case {
        std::vector<std::string> tags;
        std::string description;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"4PLAYER_CASUAL", "OTHER"}, "LUDO_4PLAYER", "startGame_4PLAYER_CASUAL"},
        {{}, "TICTACTOE_VS_COMPUTER", "startGame_TICTACTOE_VS_COMPUTER"},
        {{""}, "LUDO_2PLAYER", "startGame_LUDO_2PLAYER"},
        {{}, "", "startGame_mode"},
        {{"a/b c.d-e"}, "", "startGame_a_b_c_d-e"},
    };
    for (const auto& c : cases) {
        GameConfig mode;
        mode.configDefinitions = c.tags;
        mode.description = c.description;
        EXPECT_EQ(GameModeItemView::StartButtonName(mode), c.expected) << c.description;
    }
}

TEST_F(Lobby, StartAndJoinStoreTheChoiceAndASecondOneIsIgnored) {
    OpenMenu();
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make/friendly/join");
    SaveManager::Set<bool>("is_friendly_match", true);
    auto ludo = Game("MENCH");
    Controller().JoinGame("m5", ludo, ludo->GameConfigs()[0]);
    // The match id and the game's server id are kept in one string with a comma between them; the
    // game scene later takes the id out of it for its join request.
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "m5,MENCH");
    EXPECT_TRUE(SaveManager::Get<bool>("is_friendly_match")); // not written by a join
    EXPECT_TRUE(Controller().IsPending());
    // The join is still pending, so this start is dropped although it names another game, and
    // CURRENT_GAME below is still the first choice.
    Controller().StartGame(Game("DOT_LINE"), Game("DOT_LINE")->GameConfigs()[0], false);
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, ludo);
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Ludo"; }, 3));
    engine.Step(2);
    // Shows that the scene read the stored id and joined with it, once.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/friendly/join"), 1);
}

TEST_F(Lobby, DetailsShowModesCostsPrizesTutorialAndTheLeaderboardOnce) {
    OpenMenu();
    // With bounds 0, 100 and 300, an XP of 150 has reached the first two, which makes level 2 with
    // a range of 100 to 300.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/settings/user")
        .Reply(200, R"({"message":"OK","data":{"xpLevels":[0,100,300]}})");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/user")
        .Reply(
            200,
            R"({"message":"OK","data":[{"totalWins":2,"totalLoses":1,"xp":150,"game":{"id":"g1","name":"MENCH"}}]})");
    // The second user has an empty userProfile, so that row has to fall back to default pictures.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/leaderboard/g1")
        .Reply(
            200,
            R"({"message":"OK","data":[{"user":{"username":"ace","userProfile":{"avatar":{"clientKey":"avatar_04"},"avatarCover":{"clientKey":"cover_05"}}},"xp":250},{"user":{"username":"bee","userProfile":{}},"xp":80}]})");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/rank/g1")
        .Reply(200, R"({"message":"OK","data":{"rank":7,"xp":150}})");
    // The rank reply holds just a rank and an XP value, so the name and pictures of the player's
    // own row have to come from this stored profile.
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema me;
    me.Id = "me";
    me.Username = "myself";
    me.Details.Avatar.ClientKey = "avatar_02";
    me.Details.AvatarCover.ClientKey = "cover_03";
    DataHolder::Instance().AddLoadedData<decltype(me)>(Engine::Json::ToText(me));
    UiDriver ui(engine);
    Controller().OpenDetails(Game("MENCH"));
    engine.Step(3);
    auto* details = Controller().DetailsView();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(ui.TextOf("GameDetailsView/gameTitle"), "Ludo");
    EXPECT_EQ(details->modesHolder->ChildCount(), 2);
    auto* first = details->modesHolder->GetChild(0)->GetComponent<GameModeItemView>();
    EXPECT_EQ(first->costText->GetText(), "<sprite index=0>50");
    EXPECT_EQ(first->prizeText->GetText(), "<sprite index=0>100");
    EXPECT_EQ(first->modeDescription->ShownText(), "Two players");
    EXPECT_TRUE(ui.IsShown("GameDetailsView/tutorialTabBtn"));
    EXPECT_EQ(ui.TextOf("GameDetailsView/level/levelText"), "2");
    EXPECT_EQ(ui.TextOf("GameDetailsView/level/xpText"), "150/300");
    // the bar runs over the current level's bounds
    auto* bar = ui.Get("GameDetailsView/level/currentLevelProgress")->GetComponent<Engine::Ui::Slider>();
    EXPECT_FLOAT_EQ(bar->MinValue(), 100);
    EXPECT_FLOAT_EQ(bar->MaxValue(), 300);
    // (150 - 100) / (300 - 100) puts the bar at a quarter; a bar running from zero would stand at
    // half.
    EXPECT_FLOAT_EQ(bar->Value(), 150);
    // a change of language renames the title; the mode rows keep the language they were made in
    Engine::L10n::Localization::SetSelectedLocale("fa");
    engine.Step(1);
    EXPECT_EQ(ui.TextOf("GameDetailsView/gameTitle"), "منچ");
    EXPECT_EQ(first->modeDescription->ShownText(), "Two players");
    // Switched back because texts checked further down are expected in English.
    Engine::L10n::Localization::SetSelectedLocale("en");
    engine.Step(1);

    ui.Click("GameDetailsView/leaderboardTabBtn");
    engine.Step(3);
    auto& board = *details->leaderboardHolder;
    // Two titles, the player's own row and two top players make five. The own row takes rank 7
    // from the rank reply, while the leaderboard reply carries no ranks, so those rows are
    // numbered by their place.
    ASSERT_EQ(board.ChildCount(), 5);
    EXPECT_EQ(board.GetChild(0), details->playerRankTitle.Get());
    EXPECT_EQ(board.GetChild(1)->GetComponent<LeaderboardItemView>()->usernameText->GetText(), "myself");
    EXPECT_EQ(board.GetChild(1)->GetComponent<LeaderboardItemView>()->rankText->GetText(), "7");
    EXPECT_EQ(board.GetChild(2), details->topPlayersTitle.Get());
    EXPECT_EQ(board.GetChild(3)->GetComponent<LeaderboardItemView>()->rankText->GetText(), "1");
    EXPECT_EQ(board.GetChild(4)->GetComponent<LeaderboardItemView>()->usernameText->GetText(), "bee");
    // each row's avatar widget shows the avatar and frame, its level widget the level of the row's XP
    struct RowCase {
        int child;
        const char *avatar, *cover, *level;
    } rows[] = {{1, "avatar_02", "cover_03", "2"},
                {3, "avatar_04", "cover_05", "2"},
                {4, "avatar_01", "cover_01", "1"}};
    // The rows hold 150, 250 and 80 XP. The first two lie between 100 and 300 and give level 2,
    // the last is below 100 and gives level 1. The last one also has no pictures in the reply,
    // hence avatar_01 and cover_01.
    for (const auto& r : rows) {
        auto* item = board.GetChild(r.child)->GetComponent<LeaderboardItemView>();
        EXPECT_EQ(item->avatar->avatar->Sprite(), r.avatar) << r.child;
        EXPECT_EQ(item->avatar->cover->Sprite(), r.cover) << r.child;
        EXPECT_EQ(item->levelText->levelText->GetText(), r.level) << r.child;
    }
    ui.Click("GameDetailsView/leaderboardTabBtn");
    engine.Step(2);
    // The second press on the tab must not ask the server again.
    EXPECT_EQ(Count(HttpMethod::Get, "/api/v1/game-stats/leaderboard/g1"), 1);

    // a free game without a tutorial page; as a preview entry it opens nothing
    Game("TIC_TAC_TOE")->onlyPreview = true;
    Controller().OpenDetails(Game("TIC_TAC_TOE"));
    engine.Step(1);
    // Still the same view: the refused entry neither opens a new one nor closes the one on show.
    EXPECT_EQ(Controller().DetailsView(), details);
    Game("TIC_TAC_TOE")->onlyPreview = false;
    Controller().OpenDetails(Game("TIC_TAC_TOE"));
    engine.Step(2);
    auto* ttt = Controller().DetailsView();
    ASSERT_NE(ttt, details);
    EXPECT_FALSE(ttt->tutorialTabBtn->IsActiveSelf());
    auto* row = ttt->modesHolder->GetChild(0)->GetComponent<GameModeItemView>();
    // The reply gives this game a cost of 0, which is shown as a word and not as a number.
    EXPECT_EQ(row->costText->GetText(), "Free");
}

} // namespace

namespace {

TEST_F(Lobby, AnotherLoadWhileNothingIsShownSendsASecondRequestAndOnlyItCallsBack) {
    // Held before the menu opens so that the menu's own request stays unanswered. OpenMenu gets
    // false because its ready reply would take over from this script.
    engine.Http().When(HttpMethod::Get, "/api/v1/games/user").Hold();
    OpenMenu(false);
    int calls = 0;
    size_t shown = 0;
    Controller().LoadGames([&](const std::vector<std::shared_ptr<GameInfo>>& games) {
        ++calls;
        shown = games.size();
    });
    engine.Step(2);
    // The first request is still open and nothing is shown, so the second call cannot be answered
    // from a finished list and sends its own request.
    EXPECT_EQ(Count(HttpMethod::Get, "/api/v1/games/user"), 2);
    engine.Http().ReleaseHeld(200, GAMES);
    engine.Step(3);
    // Two requests were open but one callback runs, and the buttons are not doubled. Six entries
    // less MORABARABA and CHESS give four.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(ShownButtons().size(), 4u);
    // once something is shown the callback gets the list at once
    Controller().LoadGames([&](const std::vector<std::shared_ptr<GameInfo>>&) { ++calls; });
    // No step lies between the call and this check, so the callback ran before LoadGames returned,
    // and no third request went out.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Count(HttpMethod::Get, "/api/v1/games/user"), 2);
}

} // namespace
