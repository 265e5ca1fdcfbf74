/*
 * Parses JSON text into the round models and checks what they work out from it. Most tests read
 * the same ROUND text, then ask the round for its subjects by title, for one user's answers in
 * that order, or whether a vote is needed. Subjects and answers belong together by index: the
 * answer at index i is for the sorted subject at index i, whatever order the JSON used. One test
 * goes the other way and writes an answer as text.
 */
#include "games/esmfamil/EsmfamilModels.h"

#include <gtest/gtest.h>

namespace M = Game::Network::Rest::Services::Games::Esmfamil::Models;
namespace P = Game::Network::Socket::Games::Esmfamil::Models;

namespace {

// Subjects in the order the server happens to send them.
const char* ROUND = R"({"round":{"id":"r1","roundNum":2,"latter":"ب","subjects":[
    {"id":"s-name","title":"NAME"},{"id":"s-city","title":"CITY"},
    {"id":"s-food","title":"FOOD"},{"id":"s-country","title":"COUNTRY"}],
  "answers":[
    {"id":"a1","user":{"id":"u1"},"subject":{"id":"s-name","title":"NAME"},"value":"بهار","existsInDB":true,"votes":0,"score":10},
    {"id":"a2","user":{"id":"u2"},"subject":{"id":"s-city","title":"CITY"},"value":"بم","existsInDB":true,"votes":0,"score":5},
    {"id":"a3","user":{"id":"u1"},"subject":{"id":"s-city","title":"CITY"},"value":"بابل","existsInDB":true,"votes":0,"score":5},
    {"id":"a4","user":{"id":"u1"},"subject":{"id":"s-x","title":"COLOUR"},"value":"بنفش","existsInDB":true,"votes":0,"score":10}]}})";

} // namespace

TEST(EsmfamilModelsTest, RoundReadsItsWireKeys) {
    const auto packet = Engine::Json::FromText<P::StartRoundPacket>(ROUND);
    EXPECT_EQ(packet.Round.Id, "r1");
    EXPECT_EQ(packet.Round.RoundNumber, 2);
    EXPECT_EQ(packet.Round.Letter, "ب");
    ASSERT_EQ(packet.Round.Answers.size(), 4u);
    EXPECT_EQ(packet.Round.Answers[0].User.Id, "u1");
    EXPECT_EQ(packet.Round.Answers[0].Subject.Title, "NAME");
    EXPECT_EQ(packet.Round.Answers[0].Score, 10);
}

// Letter is filled from the key "latter", as ROUND spells it. A value under "letter" is passed
// over without an error and the field stays empty.
TEST(EsmfamilModelsTest, ALetterUnderTheKeyLetterIsNotRead) {
    const auto round = Engine::Json::FromText<M::Round>(R"({"roundNum":1,"letter":"س"})");
    EXPECT_EQ(round.Letter, "");
}

TEST(EsmfamilModelsTest, SubjectsSortByTitleWhateverTheirOrder) {
    const auto round = Engine::Json::FromText<P::StartRoundPacket>(ROUND).Round;
    std::vector<std::string> titles;
    for (const auto& s : round.GetSortedSubjects())
        titles.push_back(s.Title);
    EXPECT_EQ(titles, (std::vector<std::string>{"CITY", "COUNTRY", "FOOD", "NAME"}));
}

TEST(EsmfamilModelsTest, UserAnswersAlignWithTheSortedSubjects) {
    const auto round = Engine::Json::FromText<P::StartRoundPacket>(ROUND).Round;
    struct Case {
        const char* user;
        std::array<const char*, 4> values;
        std::array<int, 4> scores;
    };
    // The slots are CITY, COUNTRY, FOOD, NAME. For u1, a3 fills slot 0 with score 5 and a1 fills
    // slot 3 with score 10. A user without answers still gets four empty ones with score 0, so
    // callers can index all four.
    const std::vector<Case> cases = {
        {"u1", {"بابل", "", "", "بهار"}, {5, 0, 0, 10}}, // two of four; the unknown subject is left out
        {"u2", {"بم", "", "", ""}, {5, 0, 0, 0}},
        {"nobody", {"", "", "", ""}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto aligned = round.GetSortedUserAnswers(c.user);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(aligned[i].Value, c.values[i]) << c.user << " " << i;
            EXPECT_EQ(aligned[i].Score, c.scores[i]) << c.user << " " << i;
        }
    }
}

TEST(EsmfamilModelsTest, ALaterAnswerForTheSameSubjectReplacesTheEarlier) {
    auto round = Engine::Json::FromText<P::StartRoundPacket>(ROUND).Round;
    // This copies u1's CITY answer. The copy goes to the end of the list under a new id, so the
    // position in the list decides which of the two slot 0 shows.
    auto again = round.Answers[2];
    again.Id = "a5";
    again.Value = "بوشهر";
    round.Answers.push_back(again);
    EXPECT_EQ(round.GetSortedUserAnswers("u1")[0].Value, "بوشهر");
}

TEST(EsmfamilModelsTest, VotingIsNeededWhenAnyAnswerIsUnknown) {
    auto round = Engine::Json::FromText<P::StartRoundPacket>(ROUND).Round;
    EXPECT_FALSE(round.IsVotingNeeded());
    round.Answers[1].ExistsInDB = false; // only one player's
    EXPECT_TRUE(round.IsVotingNeeded());
}

TEST(EsmfamilModelsTest, AnAnswerPostsItsSubjectIdAndValue) {
    // The whole text is compared, so the order of the keys and the absence of other fields count
    // too.
    EXPECT_EQ(Engine::Json::ToText(M::AnswerPacket("s-city", "بابل")), R"({"subjectId":"s-city","value":"بابل"})");
}
