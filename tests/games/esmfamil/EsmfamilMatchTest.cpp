/*
 * Plays matches of a four-field word game against canned HTTP replies, with the server's socket
 * events emitted by hand and time moved by engine.Advance and engine.Step. A round goes from
 * start-round through writing, the collecting of answers and voting to round-results, followed by
 * a pause. The first player in the start list acts as host and posts start-round and end-round,
 * while each client posts its own answers when the collect event arrives. The posts are counted
 * over the whole test, so the expected numbers grow from round to round.
 */
#include "../../matches/MatchFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "games/esmfamil/GameManager.h"
#include "games/esmfamil/GameManagerView.h"
#include "matches/ResultsViews.h"

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using Games::Esmfamil::Phase;

namespace {

const char* OK = R"({"message":"OK","data":true})";
// The match id m1 is part of the path, so StartMatch has to announce the same id or the posts
// would miss the prepared replies.
const std::string BASE = "/api/v1/esm-famil/m1/";

// The order here is not alphabetical, so the tests can tell that the view sorts by title: City,
// Country, Food and Name fill fields 1 to 4.
Engine::Json::Value Subjects() {
    return Engine::Json::Value::array({{{"id", "s-name"}, {"title", "NAME"}},
                                       {{"id", "s-city"}, {"title", "CITY"}},
                                       {{"id", "s-food"}, {"title", "FOOD"}},
                                       {{"id", "s-country"}, {"title", "COUNTRY"}}});
}

// The subject id built here, such as "s-CITY", differs in case from "s-city" in Subjects, so an
// answer fits its subject by exact title but not by exact id. The known flag decides whether the
// answer needs a vote.
Engine::Json::Value Answer(const std::string& id, const std::string& user, const std::string& subject,
                           const std::string& value, bool known, int score = 0) {
    return {{"id", id},
            {"user", {{"id", user}}},
            {"subject", {{"id", "s-" + subject}, {"title", subject}}},
            {"value", value},
            {"existsInDB", known},
            {"votes", 0},
            {"score", score}};
}

// One shape serves start-round, start-voting and round-results; only the answers differ. The key
// "latter" must keep this spelling, because the letter on screen is read from it.
Engine::Json::Value Round(int number, Engine::Json::Value answers = Engine::Json::Value::array()) {
    return {{"round",
             {{"id", "r" + std::to_string(number)},
              {"answers", answers},
              {"subjects", Subjects()},
              {"roundNum", number},
              {"latter", "ب"}}}};
}

class EsmfamilMatch : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/esm-famil/match-make").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/esm-famil/handle-end/m1").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, OK);
        for (const char* step : {"start-round", "answers/get-from-clients", "answers", "start-voting", "end-round"})
            http.When(HttpMethod::Post, BASE + step).Reply(200, OK);
        // Vote replies exist for these six ids only; a test that votes on another answer has to
        // add its id here.
        for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6"}) {
            http.When(HttpMethod::Post, std::string("/api/v1/esm-famil/accept-answer/") + id).Reply(200, OK);
            http.When(HttpMethod::Post, std::string("/api/v1/esm-famil/reject-answer/") + id).Reply(200, OK);
        }
    }

    // The cast to a reference throws std::bad_cast if another game's manager is running, so a
    // wrong setup fails at once.
    static Games::Esmfamil::GameManager& Esm() {
        return dynamic_cast<Games::Esmfamil::GameManager&>(Manager());
    }
    static Games::Esmfamil::GameManagerView& View() {
        return *Esm().GetComponent<Games::Esmfamil::GameManagerView>();
    }
    int Posts(const std::string& step) { return Count(HttpMethod::Post, BASE + step); }

    // Enters the mode and starts the match with the players in that order.
    void StartMatch(int mode, const std::vector<std::string>& ids) {
        // The order of the ids matters, as the first one becomes the host. The tests pair mode 0
        // with two players and mode 1 with four.
        EnterGame("FAMILY_NAME", mode);
        std::vector<Engine::Json::Value> users;
        for (const auto& id : ids)
            users.push_back(Profile(id, "name-" + id));
        EmitStart("m1", users);
    }

    // A round's start, its title shown until the answer fields come.
    void BeginRound(int number) {
        Emit("esm-famil:start-round", Round(number));
        // These 2.1 seconds outlast the title and bring the fields up, so text can be typed as
        // soon as this returns.
        engine.Advance(2.1);
    }

    // Fields count from 1 to 4. A 0 would turn into a huge index after the cast and read outside
    // the array.
    void Type(int field, const std::string& text) {
        std::array<Games::Esmfamil::Models::Field*, 4> f = {&View().field1, &View().field2, &View().field3,
                                                            &View().field4};
        f[static_cast<size_t>(field - 1)]->inputField.Get()->TypeText(text);
    }
    // Field 3, Food, gets blanks only, so a post made after this carries three answers, not four.
    void TypeAll() {
        Type(1, "بابل");
        Type(2, "برزیل");
        Type(3, "  ");
        Type(4, "بهار");
    }

    // An unset reference reads as empty text, so a missing label fails the comparison instead of
    // crashing.
    std::string Shown(const Engine::Ref<Engine::Ui::Text>& t) { return t.Get() ? t.Get()->ShownText() : ""; }
};

TEST_F(EsmfamilMatch, TheHostRunsAWholeMatchOfThreeRounds) {
    StartMatch(0, {"me", "you"});
    EXPECT_EQ(View().PlayerPanelCount(), 2);
    // The local player comes first in the list and is therefore the host, whose client asks for
    // the first round without any input.
    ASSERT_EQ(Posts("start-round"), 1);
    for (int round = 1; round <= 3; ++round) {
        BeginRound(round);
        EXPECT_EQ(Esm().CurrentPhase(), Phase::Main);
        EXPECT_TRUE(View().mainPanel.Get()->IsActiveSelf());
        EXPECT_EQ(Shown(View().letterText), "ب");
        // sorted subjects: City, Country, Food, Name
        EXPECT_EQ(Shown(View().field1.subjectTitle), "City");
        EXPECT_EQ(Shown(View().field4.subjectTitle), "Name");
        TypeAll();
        // the main timer runs out on the host: the filled fields only are posted
        engine.Advance(58);
        // The 2.1 seconds of title and 58 more carry the clock past the writing time. The count is
        // cumulative, so it equals the round number.
        ASSERT_EQ(Posts("answers/get-from-clients"), round);
        EXPECT_EQ(BodyOf(Sent(HttpMethod::Post, BASE + "answers/get-from-clients").back())["isFinisher"], false);
        // The timer only asks for the collection; the answers themselves go out, and the fields
        // lock, when this event comes back.
        Emit("esm-famil:get-answers-from-clients", {{"matchId", "m1"}, {"user", {{"id", "me"}}}});
        const auto body = BodyOf(Sent(HttpMethod::Post, BASE + "answers").back());
        EXPECT_EQ(body, Engine::Json::Parse(R"({"answers":[{"subjectId":"s-city","value":"بابل"},
            {"subjectId":"s-country","value":"برزیل"},{"subjectId":"s-name","value":"بهار"}]})"));
        EXPECT_FALSE(View().field1.inputField.Get()->IsInteractable());
        engine.Advance(3.1);
        // Voting is requested after a delay, within 3.1 seconds of the collect event, by the
        // client that event names.
        ASSERT_EQ(Posts("start-voting"), round);
        // the dictionary knows everything: the host ends the round at once, no voting panel
        Emit("esm-famil:start-voting", Round(round, Engine::Json::Value::array({
                                                        Answer("a1", "me", "CITY", "بابل", true),
                                                        Answer("a2", "you", "CITY", "بابل", true),
                                                        Answer("a3", "me", "NAME", "بهار", true)})));
        EXPECT_FALSE(View().votingPanel.Get()->IsActiveSelf());
        ASSERT_EQ(Posts("end-round"), round);
        Emit("esm-famil:round-results",
             Round(round, Engine::Json::Value::array({Answer("a1", "me", "CITY", "بابل", true, 5),
                                                      Answer("a2", "you", "CITY", "بابل", true, 5),
                                                      Answer("a3", "me", "NAME", "بهار", true, 10)})));
        EXPECT_EQ(Esm().CurrentPhase(), Phase::Results);
        // Scores add up over the rounds: 5 for City and 10 for Name make 15, 30 and 45 for the
        // local player, against 5, 10 and 15 for the opponent.
        EXPECT_EQ(Esm().Users()[0]->Score, 15 * round);
        EXPECT_EQ(Esm().Users()[1]->Score, 5 * round);
        // This outlasts the results pause, after which the host asks for the next round or, after
        // the third, reports the end of the match.
        engine.Advance(8.1);
    }
    EXPECT_EQ(Posts("start-round"), 3);
    const auto ends = Sent(HttpMethod::Post, "/api/v1/esm-famil/handle-end/m1");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(BodyOf(ends[0])["results"][0]["score"], 45);
    EXPECT_EQ(BodyOf(ends[0])["results"][0]["result"], "WIN");
    // The report alone does not finish the match; the results view and the 100 coins come with
    // this event.
    Emit("match-ended", {{"players", Engine::Json::Value::array({
                                         {{"id", "me"}, {"score", 45}, {"result", "WIN"}, {"xp", 20}, {"coins", 100}},
                                         {{"id", "you"}, {"score", 15}, {"result", "LOSE"}, {"xp", 5}, {"coins", 0}}})}});
    EXPECT_EQ(Esm().CurrentPhase(), Phase::Finished);
    EXPECT_TRUE(Esm().twoPlayerResultsView.Get()->GameObject().IsActiveSelf());
    EXPECT_EQ(increased, (std::vector<int>{100}));
}

TEST_F(EsmfamilMatch, AnotherPlayerFinishesEarlyOnceAndVotesOnTheOthersUnknownAnswers) {
    StartMatch(0, {"host", "me"});
    // The local player is second in the list, so starting rounds is left to the host.
    EXPECT_EQ(Posts("start-round"), 0);
    BeginRound(1);
    UiDriver ui(engine);
    Type(1, "بابل");
    Type(2, "برزیل");
    Type(3, "   ");
    Type(4, "بهار");
    // The button follows the fields on the next frame, so a step is needed between typing and
    // reading its state.
    engine.Step(1);
    EXPECT_FALSE(View().imDoneBtn.Get()->IsInteractable()); // a field of blanks counts as empty
    Type(3, "برنج‌ها ۲"); // a zero-width non-joiner and a Persian digit
    engine.Step(1);
    ASSERT_TRUE(View().imDoneBtn.Get()->IsInteractable());
    Esm().ImDone();
    // The second call must do nothing, since a repeated post would ask for the collection twice.
    Esm().ImDone();
    EXPECT_EQ(Posts("answers/get-from-clients"), 1);
    EXPECT_EQ(BodyOf(Sent(HttpMethod::Post, BASE + "answers/get-from-clients")[0])["isFinisher"], true);
    engine.Step(1);
    EXPECT_FALSE(View().imDoneBtn.Get()->IsInteractable());
    Emit("esm-famil:get-answers-from-clients", {{"matchId", "m1"}, {"user", {{"id", "me"}}}});
    // With all four fields filled, index 2 is Food, the third title in sorted order. The text has
    // to arrive with its non-joiner and Persian digit unchanged.
    EXPECT_EQ(BodyOf(Sent(HttpMethod::Post, BASE + "answers").back())["answers"][2]["value"], "برنج‌ها ۲");
    engine.Advance(3.1);
    EXPECT_EQ(Posts("start-voting"), 1);
    Emit("esm-famil:start-voting",
         Round(1, Engine::Json::Value::array({Answer("a1", "me", "FOOD", "برنج‌ها ۲", false),
                                              Answer("a2", "host", "NAME", "<b>بردیا</b>", false),
                                              Answer("a3", "host", "CITY", "بم", true),
                                              Answer("a4", "host", "FOOD", "برنج", false)})));
    // Two of the four answers are left to vote on: a1 is the player's own and a3 is known to the
    // dictionary. a2 comes up first, then a4.
    EXPECT_TRUE(View().votingPanel.Get()->IsActiveSelf());
    // a player's answer shows exactly as written, tags included
    EXPECT_EQ(Shown(View().voteAnswer), "<b>بردیا</b>");
    EXPECT_EQ(Shown(View().voteSubject), "Name");
    // two presses before the next answer shows vote once
    View().acceptBtn.Get()->OnClick().Invoke();
    View().acceptBtn.Get()->OnClick().Invoke();
    engine.Step(2);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/esm-famil/accept-answer/a2"), 1);
    EXPECT_EQ(Shown(View().voteAnswer), "برنج");
    ui.Click(Engine::Ref<Engine::SceneObject>(View().rejectBtn.Get()->GameObject()));
    engine.Step(2);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/esm-famil/reject-answer/a4"), 1);
    // After the last vote the panel stays open with placeholder texts and locked buttons until the
    // results arrive.
    EXPECT_EQ(Shown(View().voteSubject), "...");
    EXPECT_EQ(Shown(View().voteAnswer), "Waiting for the others...");
    EXPECT_FALSE(View().acceptBtn.Get()->IsInteractable());
    engine.Advance(25);
    // Ending the round is the host's task, so this client posts nothing however long the voting
    // lasts.
    EXPECT_EQ(Posts("end-round"), 0);
    Emit("esm-famil:round-results",
         Round(1, Engine::Json::Value::array({Answer("a1", "me", "FOOD", "برنج‌ها ۲", false, 10),
                                              Answer("a2", "host", "NAME", "<b>بردیا</b>", false, 10),
                                              Answer("a3", "host", "CITY", "بم", true, 10),
                                              Answer("a4", "host", "FOOD", "برنج", false, 0)})));
    engine.Advance(10);
    EXPECT_EQ(Posts("start-round"), 0);
    // the local row first in match order is the host's, from the opponents' template
    auto* holder = View().userRoundResultHolder.Get();
    ASSERT_EQ(holder->ChildCount(), 2);
    EXPECT_EQ(holder->GetChild(0)->Name(), "opponentPlayerRoundResult");
    EXPECT_EQ(holder->GetChild(1)->Name(), "localPlayerRoundResult");
    auto* mine = holder->GetChild(1)->GetComponent<Games::Esmfamil::UserRoundResultView>();
    // Field 3 is Food, the only subject with an answer of the local player in these results. City
    // has none and shows 0, so the total is 10.
    EXPECT_EQ(Shown(mine->field3Answer), "برنج‌ها ۲");
    EXPECT_EQ(Shown(mine->field1Score), "0");
    EXPECT_EQ(Shown(mine->totalScore), "10 points");
}

TEST_F(EsmfamilMatch, PacketsOutOfOrderOrBrokenAreWarnedAndChangeNothing) {
    StartMatch(0, {"me", "you"});
    // Voting and results have no round to belong to yet, so the phase must stay at Waiting.
    Emit("esm-famil:start-voting", Round(1));
    Emit("esm-famil:round-results", Round(1));
    EXPECT_EQ(Esm().CurrentPhase(), Phase::Waiting);
    EXPECT_TRUE(View().waitingPanel.Get()->IsActiveSelf());
    auto threeSubjects = Round(1);
    // Removing one subject leaves three for four fields, and the round is refused as a whole.
    threeSubjects["round"]["subjects"].erase(0);
    Emit("esm-famil:start-round", threeSubjects);
    // Here the round is a string and cannot be read; the log names the event, and the match keeps
    // running.
    Emit("esm-famil:start-round", {{"round", "not a round"}});
    EXPECT_EQ(Esm().CurrentPhase(), Phase::Waiting);
    EXPECT_TRUE(engine.LogContains("Ignored: the round does not have four subjects"));
    EXPECT_TRUE(engine.LogContains("socket event \"esm-famil:start-round\""));

    BeginRound(1);
    // While round 1 is being written, neither a new round nor early results may replace it.
    Emit("esm-famil:start-round", Round(2));
    Emit("esm-famil:round-results", Round(1));
    EXPECT_EQ(Esm().CurrentPhase(), Phase::Main);
    EXPECT_TRUE(View().mainPanel.Get()->IsActiveSelf());
    EXPECT_EQ(Esm().State().RoundNumber(), 1);
    Emit("esm-famil:get-answers-from-clients", {{"matchId", "m1"}});
    // A repeated collect event must not post the answers again.
    Emit("esm-famil:get-answers-from-clients", {{"matchId", "m1"}});
    EXPECT_EQ(Posts("answers"), 1);
    // An empty id and a subject outside the round's four both drop an answer from the voting, so
    // a6 is the first one shown.
    Emit("esm-famil:start-voting",
         Round(1, Engine::Json::Value::array({Answer("", "you", "CITY", "x", false),
                                              Answer("a5", "you", "COLOUR", "y", false),
                                              Answer("a6", "you", "NAME", "بهار", false)})));
    EXPECT_EQ(Shown(View().voteAnswer), "بهار");
    // A second start-voting with an empty list must not clear the vote in progress.
    Emit("esm-famil:start-voting", Round(1));
    EXPECT_EQ(Shown(View().voteAnswer), "بهار");
    // an answer the voting did not list scores nothing
    Emit("esm-famil:round-results",
         Round(1, Engine::Json::Value::array({Answer("a6", "you", "NAME", "بهار", false, 10),
                                              Answer("zz", "you", "CITY", "بم", true, 10)})));
    // The total stays at 10 and not 20, because "zz" was not among the answers put to the vote.
    EXPECT_EQ(Esm().Users()[1]->Score, 10);
    // Results sent again for the same round must not be added a second time.
    Emit("esm-famil:round-results", Round(1, Engine::Json::Value::array({Answer("a6", "you", "NAME", "x", true, 10)})));
    EXPECT_EQ(Esm().Users()[1]->Score, 10);
    // the match goes on
    engine.Advance(8.1);
    // One post came at the start of the match and one after the results pause, so the refused
    // packets did not stop the host's timers.
    EXPECT_EQ(Posts("start-round"), 2);
}

TEST_F(EsmfamilMatch, AForcedEndDuringWritingPostsNothingLater) {
    StartMatch(1, {"me", "p2", "p3", "p4"});
    EXPECT_EQ(View().PlayerPanelCount(), 4);
    BeginRound(1);
    Emit("user-left", {{"userId", "p3"}});
    // three players remain: every client reports, and the host's timer stays quiet
    ASSERT_EQ(Count(HttpMethod::Post, "/api/v1/esm-famil/handle-end/m1"), 1);
    // 70 seconds would have ended the writing time. The count of 1 for start-round is the post
    // from the start of the match.
    engine.Advance(70);
    EXPECT_EQ(Posts("answers/get-from-clients"), 0);
    EXPECT_EQ(Posts("start-round"), 1);
    Emit("match-ended", {{"players", Engine::Json::Value::array({
                                         {{"id", "me"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}},
                                         {{"id", "p2"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}},
                                         {{"id", "p4"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}}})}});
    // The view follows the mode, not the number of players listed: three results still open the
    // four-player view.
    EXPECT_TRUE(Esm().fourPlayerResultsView.Get()->GameObject().IsActiveSelf());
    EXPECT_FALSE(View().mainPanel.Get()->IsActiveSelf());
}

TEST_F(EsmfamilMatch, TheHostLeavingLeavesTheOtherPlayerToEndAlone) {
    StartMatch(0, {"host", "me"});
    BeginRound(1);
    Emit("user-left", {{"userId", "host"}});
    // nobody is left to report to: the match ends here, with the local player as the winner
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/esm-famil/handle-end/m1"), 0);
    EXPECT_EQ(Esm().CurrentPhase(), Phase::Finished);
    EXPECT_TRUE(Esm().twoPlayerResultsView.Get()->GameObject().IsActiveSelf());
    // The wait runs past the writing time to show that no timer of the ended match still posts,
    // and that the remaining client does not take over the host's requests.
    engine.Advance(70);
    EXPECT_EQ(Posts("start-round") + Posts("answers/get-from-clients") + Posts("end-round"), 0);
}

TEST_F(EsmfamilMatch, RoundTitlesNameTheFirstFiveRounds) {
    StartMatch(0, {"me", "you"});
    // Names exist up to five. Round 6 falls back to the bare prefix with its trailing blank,
    // without failing.
    const std::vector<std::pair<int, std::string>> cases = {{1, "Round one"}, {5, "Round five"}, {6, "Round "}};
    for (const auto& [round, text] : cases) {
        View().ShowRoundNumber(round);
        EXPECT_EQ(Shown(View().roundText), text);
    }
}

} // namespace
