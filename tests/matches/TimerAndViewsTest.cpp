/*
 * Drives a countdown timer and the in-game panels in a simulated engine, then reads back what a
 * player would hear or see. The timer tests move engine time by hand and compare the counts of
 * alert sounds, progress reports and end calls around a threshold. The view tests enter a game
 * through the match fixture, feed it start, turn or end packets, and look up texts, sprites and
 * visibility by object path. Order matters there: stored data such as the local player or the
 * level table goes in before the game is entered.
 */
#include "MatchFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "matches/GameManagerBaseView.h"
#include "matches/MatchTimer.h"
#include "matches/ResultsViews.h"
#include "network/settings/Models.h"
#include "engine/json/Json.h"

using Engine::Audio::AudioMonitor;
using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;

namespace {

struct Owner : Engine::Behaviour {};

// Timers are locals of the test bodies, so they are gone before the fixture fields that their
// callbacks write to.
class Timer : public ::testing::Test {
protected:
    Engine::Testing::TestEngine engine;
    // Each entry is one report. Its second value is the full length, 15 for a timer made with 15,
    // and its first is 0 when the timer is stopped.
    std::vector<std::pair<float, float>> updates;
    int ends = 0;
    Owner* owner = nullptr;
    void SetUp() override {
        Engine::Scenes::Register("T", [this] {
            auto& audio = Engine::SceneObject::Create("AudioManager").AddComponent<AudioManager>();
            // Alerts filters on this clip name; another clip here would leave its count at 0.
            audio.timerAlertSFX = {Engine::Audio::AudioClips::Get("timer_alert"), 1};
            owner = &Engine::SceneObject::Create("Owner").AddComponent<Owner>();
        });
        Engine::Scenes::LoadAsync("T");
        // The scene's function has to run before owner is set, so frames are stepped here, ahead
        // of the dereference in Make.
        engine.Step(2);
    }
    // Counts over the whole recorded list, not since the last call, so a test that runs the timer
    // twice sees 1 and then 2 plays.
    int Alerts(Engine::Audio::AudioEvent::Kind kind) const {
        int n = 0;
        for (const auto& e : AudioMonitor::Events())
            if (e.Clip == "timer_alert" && e.What == kind) ++n;
        return n;
    }
    // Both callbacks capture the fixture. An end adds 1 instead of setting a flag, so a second end
    // would show up as 2.
    std::unique_ptr<MatchTimer> Make(float seconds) {
        return std::make_unique<MatchTimer>(
            *owner, seconds, [this](float c, float t) { updates.emplace_back(c, t); }, [this] { ++ends; });
    }
};

// Checks both sides of the mark with a length of 15: after 11.9 there are 3.1 left and no sound,
// after 12.2 there are 2.8 left and one. The last 3 pass the end at 15.2, and the play count
// staying at 1 shows that the remaining frames do not start the alert again.
TEST_F(Timer, TheAlertStartsOnceWhenThreeSecondsAreLeftAndTheEndComesOnce) {
    auto timer = Make(15);
    timer->RestartTimer();
    engine.Advance(11.9);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 0);
    engine.Advance(0.3);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 1);
    engine.Advance(3);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 1);
    EXPECT_EQ(ends, 1);
    ASSERT_FALSE(updates.empty());
    EXPECT_FLOAT_EQ(updates.back().second, 15);
    // a completed countdown still stops its alert and reports 0
    updates.clear();
    timer->StopTimer();
    // The list was emptied just before, so this counts the reports of StopTimer alone.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FLOAT_EQ(updates[0].first, 0);
}

TEST_F(Timer, BigStepsStillAlertOnlyOnce) {
    auto timer = Make(15);
    timer->RestartTimer();
    // Sixty frames of 0.3 make 18, past the length of 15. Several frames fall within the last
    // three seconds (12.3, 12.6 and so on), and each could start the sound if the timer did not
    // keep track of having done so.
    engine.Step(60, 0.3);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 1);
    EXPECT_EQ(ends, 1);
}

// With a length of 10, running 8 leaves 2, so the alert has already started when the restart
// comes. The restart has to report 0, stop that sound and make the alert ready again. The second
// run of 8 also stays below 10, so no end is counted.
TEST_F(Timer, StopWithoutARunReportsNothingAndARestartReportsZeroFirst) {
    auto timer = Make(10);
    timer->StopTimer();
    // A timer that has not run makes no report when stopped, unlike the one stopped after a full
    // run in the first test.
    EXPECT_TRUE(updates.empty());
    timer->RestartTimer();
    engine.Advance(8);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 1);
    updates.clear();
    timer->RestartTimer();
    ASSERT_FALSE(updates.empty());
    EXPECT_FLOAT_EQ(updates.front().first, 0);
    EXPECT_GE(Alerts(Engine::Audio::AudioEvent::Kind::Stop), 1);
    engine.Advance(8);
    EXPECT_EQ(Alerts(Engine::Audio::AudioEvent::Kind::Play), 2); // a new turn alerts again
    EXPECT_EQ(ends, 0);
}

TEST_F(Timer, APausedTimerNeverEndsAndATimerOutlivedByItsOwnerIsHarmless) {
    auto timer = Make(5);
    timer->RestartTimer();
    engine.Advance(1);
    // Only 1 of 5 has run here. The 10 that follow would pass the end if the pause did not hold.
    timer->PauseTimer();
    engine.Advance(10);
    EXPECT_EQ(ends, 0);
    Engine::Destroy(owner->GameObject());
    // Steps frames so that the destruction has taken effect before the restart. The 6 after it
    // exceed the length of 5, yet no end may be counted.
    engine.Step(2);
    timer->RestartTimer();
    engine.Advance(6);
    EXPECT_EQ(ends, 0);
    // Destroys the timer while the engine still exists and the owner is already gone, so the
    // destructor is tried in that order too.
    timer.reset();
}

class Views : public MatchFixture {
protected:
    // The lookups are dereferenced unchecked, so the path has to exist and its object has to carry
    // an Image.
    static std::string Picture(const UiDriver& ui, const std::string& path) {
        return ui.Get(path)->GetComponent<Engine::Ui::Image>()->Sprite();
    }
};

TEST_F(Views, TheMyTurnNoticeShowsForItsLengthOnEveryOwnTurn) {
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema me;
    me.Id = "me";
    // The local player's record goes in before the game is entered; the turn packets below use the
    // same id.
    DataHolder::Instance().AddLoadedData<decltype(me)>(Engine::Json::ToText(me));
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make");
    EnterGame("MENCH", 0);
    UiDriver ui(engine);
    EXPECT_FALSE(ui.IsShown("myTurnText"));
    auto& socket = *Game::Network::NetworkClient::Instance().SocketHandler();
    socket.EmitOnTurnChanged({"me"});
    EXPECT_TRUE(ui.IsShown("myTurnText"));
    // 1.6 is longer than the notice lasts, so it has to hide without a further event.
    engine.Advance(1.6);
    EXPECT_FALSE(ui.IsShown("myTurnText"));
    socket.EmitOnTurnChanged({"someone"});
    EXPECT_FALSE(ui.IsShown("myTurnText"));
    // A second own turn after someone else's must bring the notice back; one that worked a single
    // time would fail here.
    socket.EmitOnTurnChanged({"me"});
    EXPECT_TRUE(ui.IsShown("myTurnText"));
}

TEST_F(Views, ResultsPanelsFillFromThePacket) {
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make");
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "Ann"), Profile("b", "Bob"), Profile("c", "Cy")});
    auto& manager = Manager();
    auto* four = Engine::Scenes::FindFirst<FourPlayerResultsView>();
    ASSERT_EQ(four, nullptr); // inactive until the end
    UiDriver ui(engine);

    struct Row {
        const char* id;
        int score;
        const char* result;
        int xp, coins;
    };
    // Builds an end packet from short rows. The result text goes through the JSON reader, so
    // "LOSE" becomes its enum value by the reader's own mapping.
    auto packet = [](std::vector<Row> rows) {
        GameManagerBase::MatchEndPacket p;
        for (const auto& r : rows) {
            GameManagerBase::MatchEndPacket::PlayerResult row;
            row.UserId = r.id;
            row.Score = r.score;
            row.ResultType =
                Engine::Json::FromJson<Game::Network::Rest::Services::Games::ResultType>(r.result);
            row.XP = r.xp;
            row.Coins = r.coins;
            p.Players.push_back(row);
        }
        return p;
    };
    auto& managerObject = manager.GameObject();
    // FindChild reaches the panel by name while it is inactive, which FindFirst above did not. It
    // is switched on by hand because this test emits no match end, and a frame passes before Setup
    // is called.
    auto* fourObject = managerObject.FindChild("fourPlayerResultsView");
    fourObject->SetActive(true);
    engine.Step(1);
    auto& view = *fourObject->GetComponent<FourPlayerResultsView>();

    // The local player's row supplies the result, coins and XP and takes no opponent slot, so a
    // lands in slot 1 and c in slot 2. The titles are names from the start packet, which is why
    // "c" shows as "Cy". XP of 10 gets a plus sign, while 0 coins stay a bare "0".
    view.Setup(packet({{"a", 3, "LOSE", 5, 0}, {"me", 2, "DRAW", 10, 0}, {"c", 1, "LOSE", 5, 0}}), manager);
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/resultText"), "It's a draw!");
    EXPECT_FALSE(ui.IsShown("fourPlayerResultsView/confettiParticle"));
    EXPECT_TRUE(ui.IsShown("fourPlayerResultsView/drawResultObj"));
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/coinPrizeText"), "0");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/xpPrizeText"), "+10");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent1ScoreTitleText"), "Ann");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent2ScoreTitleText"), "Cy");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent2ScoreText"), "1");
    const Engine::Color pink{1, 0, 1, 1};
    // Colours are set by user id. An unknown id must leave both titles alone; "c" then reaches
    // slot 2, where the last Setup put it.
    view.OverrideOpponentPlayerColor("nobody", pink);
    EXPECT_NE(view.opponent1ScoreTitleText->Color(), pink);
    EXPECT_NE(view.opponent2ScoreTitleText->Color(), pink);
    view.OverrideOpponentPlayerColor("c", pink);
    EXPECT_EQ(view.opponent2ScoreTitleText->Color(), pink);

    // a client left alone: three empty opponent titles with score 0
    view.Setup(packet({{"me", 4, "WIN", 0, 0},
                       {"notAvailable", 0, "LOSE", 0, 0},
                       {"notAvailable", 0, "LOSE", 0, 0},
                       {"notAvailable", 0, "LOSE", 0, 0}}),
               manager);
    // The same panel goes from a draw to a win, so Setup has to replace what the earlier call
    // left. The three other rows share one id that matches no profile, yet each fills a slot of
    // its own.
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/resultText"), "You won!");
    EXPECT_TRUE(ui.IsShown("fourPlayerResultsView/confettiParticle"));
    for (const char* slot : {"opponent1", "opponent2", "opponent3"}) {
        EXPECT_EQ(ui.TextOf(std::string("fourPlayerResultsView/") + slot + "ScoreTitleText"), "") << slot;
        EXPECT_EQ(ui.TextOf(std::string("fourPlayerResultsView/") + slot + "ScoreText"), "0") << slot;
    }

    // a packet without the local player leaves the panel as it was
    view.Setup(packet({{"a", 9, "WIN", 20, 100}}), manager);
    // This is still the text of the Setup before; the win in the last packet belongs to a.
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/resultText"), "You won!");
}

// Sends two end packets to one match. The first has no row for the local player: the match is
// over, but no coins are recorded. The second has that row and is still handled although the match
// is already over.
TEST_F(Views, ALoseShowsTheLossAndNoCoinsAreAddedWithoutTheLocalRow) {
    engine.Http().When(HttpMethod::Post, "/api/v1/dot-and-box/match-make");
    EnterGame("DOT_LINE", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "Ann")});
    Emit("match-ended",
         {{"players", {{{"id", "a"}, {"score", 3}, {"result", "WIN"}, {"xp", 20}, {"coins", 60}}}}});
    EXPECT_TRUE(Manager().IsMatchOver());
    EXPECT_TRUE(increased.empty());
    Emit("match-ended", {{"players",
                          {{{"id", "a"}, {"score", 3}, {"result", "WIN"}, {"xp", 20}, {"coins", 60}},
                           {{"id", "me"}, {"score", 1}, {"result", "LOSE"}, {"xp", 5}, {"coins", 0}}}}});
    UiDriver ui(engine);
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/resultText"), "You lost!");
    EXPECT_TRUE(ui.IsShown("twoPlayerResultsView/loseResultObj"));
    EXPECT_FALSE(ui.IsShown("twoPlayerResultsView/confettiParticle"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/opponentScoreText"), "3");
    // One entry of 0: the coins of the own row are passed on even when there are none, and the
    // winner's 60 are not.
    EXPECT_EQ(increased, (std::vector<int>{0}));
}

TEST_F(Views, APlayerPanelShowsTheProfilesAvatarFrameAndLevelAndTheDefaultsWhileWaiting) {
    Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse settings;
    // An XP of 150 has reached 0 and 100 but not 300, hence the level 2 expected for the rival.
    settings.XPLevels = {0, 100, 300};
    DataHolder::Instance().AddLoadedData<decltype(settings)>(Engine::Json::ToText(settings));
    engine.Http().When(HttpMethod::Post, "/api/v1/dot-and-box/match-make");
    EnterGame("DOT_LINE", 0);
    auto rival = Profile("a", "Ann");
    rival["xp"] = 150;
    rival["userProfile"] = {{"avatar", {{"clientKey", "avatar_03"}}},
                            {"avatarCover", {{"clientKey", "cover_02"}}}};
    // Kept out of the start packet and handed straight to the panel at the end, to try picture
    // keys that do not exist.
    auto stranger = Profile("b", "Bo");
    stranger["userProfile"] = {{"avatar", {{"clientKey", "no_such_avatar"}}},
                               {"avatarCover", {{"clientKey", "no_such_cover"}}}};
    EmitStart("m1", {Profile("me", "Me"), rival});
    UiDriver ui(engine);
    auto* panel = ui.Get("player1")->GetComponent<InGamePlayerInfoView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->UserId(), "a");
    EXPECT_EQ(Picture(ui, "player1/avatar/avatar"), "avatar_03");
    EXPECT_EQ(Picture(ui, "player1/avatar/cover"), "cover_02");
    EXPECT_EQ(ui.TextOf("player1/levelText/levelText"), "2");

    // an empty seat shows the catalogue's defaults and keeps the id it had
    panel->SetAsWaiting();
    EXPECT_EQ(Picture(ui, "player1/avatar/avatar"), "avatar_01");
    EXPECT_EQ(Picture(ui, "player1/avatar/cover"), "cover_01");
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Waiting for a player");
    EXPECT_EQ(ui.TextOf("player1/playerScoreHolder/playerScore"), "0");
    EXPECT_EQ(panel->UserId(), "a");

    // keys the catalogue lacks fall back to the defaults, with an error line
    panel->Setup(Engine::Json::FromJson<Game::Network::Socket::Match::Models::UserProfilePacket>(stranger),
                 Engine::Color{1, 0, 0, 1});
    EXPECT_EQ(panel->UserId(), "b");
    EXPECT_EQ(Picture(ui, "player1/avatar/avatar"), "avatar_01");
    EXPECT_EQ(Picture(ui, "player1/avatar/cover"), "cover_01");
    EXPECT_TRUE(engine.LogContains("no_such_avatar is not defined"));
    EXPECT_EQ(ui.TextOf("player1/levelText/levelText"), "2"); // 100 over 0, 100, 300
}

} // namespace
