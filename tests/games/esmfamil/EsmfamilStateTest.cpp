/*
 * Drives EsmfamilState through a match: its start, then for each round the start, the collected
 * answers, the voting and the results, until the match ends. The flows are tables of steps; Apply
 * turns each step into one call and its answer into an int, which is compared with the expected
 * one before the final phase is checked. The random test reuses Apply with drawn steps and checks
 * rules that hold in any order. The other tests call the state directly, where the content of
 * answers and scores matters.
 */
#include "games/esmfamil/EsmfamilState.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

using namespace Games::Esmfamil;
namespace M = Game::Network::Rest::Services::Games::Esmfamil::Models;

namespace {

M::Subject S(const std::string& id, const std::string& title) {
    M::Subject s;
    s.Id = id;
    s.Title = title;
    return s;
}

// Only the subject's title is set, not its id, so the tests built on this rely on answers being
// matched to subjects by title. Passing false for known is what makes a vote necessary.
M::Answer A(const std::string& id, const std::string& user, const std::string& title, const std::string& value,
            bool known, int score = 0) {
    M::Answer a;
    a.Id = id;
    a.User.Id = user;
    a.Subject.Title = title;
    a.Value = value;
    a.ExistsInDB = known;
    a.Score = score;
    return a;
}

// A round as the server sends it: the four subjects, out of order.
M::Round R(int number, std::vector<M::Answer> answers = {}) {
    M::Round r;
    r.Id = "r" + std::to_string(number);
    r.RoundNumber = number;
    r.Letter = "b";
    // Four subjects are required: the state refuses a round that brings three.
    r.Subjects = {S("s-name", "NAME"), S("s-city", "CITY"), S("s-food", "FOOD"), S("s-country", "COUNTRY")};
    r.Answers = std::move(answers);
    return r;
}

// One step of a table: what is done, with its argument, and what it must answer.
enum class Op {
    // The random test draws an op as a number from 0 to 12, so adding or removing an entry here
    // means changing the 13 there as well.
    Check,         // arg: 1 host, 0 not; answers the RoundStep as an int
    CheckFewUsers, // the host, one player short
    StartRound,    // arg: round number
    StartRoundThreeSubjects,
    Collected,
    Voting,  // arg: round number
    Results, // arg: round number
    ImDone,  // arg: 1 all fields filled
    MainTimer, // arg: 1 host
    RequestAnswers,
    VotingDue, // arg: round number
    EndRound,  // arg: 1 host
    EndMatch,
};

struct Step {
    Op op;
    int arg;
    int expect; // 1/0 for taken or allowed; a RoundStep for checks; ignored for EndMatch
};

// The round steps as ints, so that one expect field can hold them as well as the 1/0 answers.
constexpr int NONE = static_cast<int>(EsmfamilState::RoundStep::None);
constexpr int START = static_cast<int>(EsmfamilState::RoundStep::StartRound);
constexpr int END = static_cast<int>(EsmfamilState::RoundStep::EndMatch);

// Makes one call on the state per step. Calls that return a result object are reduced to its
// accepted flag, so a table sees 1 for taken and 0 for refused.
int Apply(EsmfamilState& s, const Step& step) {
    switch (step.op) {
    case Op::Check:
        return static_cast<int>(s.CheckForStartRound(step.arg == 1, s.PlayerCount()));
    case Op::CheckFewUsers:
        // With the two players used in the tables this reports one present, which must hold the
        // host back.
        return static_cast<int>(s.CheckForStartRound(true, s.PlayerCount() - 1));
    case Op::StartRound:
        return s.StartRound(R(step.arg)).accepted;
    case Op::StartRoundThreeSubjects: {
        auto r = R(step.arg);
        // Removes COUNTRY, the last one in the list, and leaves three.
        r.Subjects.pop_back();
        return s.StartRound(r).accepted;
    }
    case Op::Collected:
        return s.AnswersCollected().accepted;
    case Op::Voting:
        return s.StartVoting(R(step.arg)).accepted;
    case Op::Results:
        return s.RoundResults(R(step.arg)).accepted;
    case Op::ImDone:
        return s.ImDone(step.arg == 1);
    case Op::MainTimer:
        return s.MainTimerEnded(step.arg == 1);
    case Op::RequestAnswers:
        return s.RequestAnswers();
    case Op::VotingDue:
        return s.VotingStartDue(step.arg);
    case Op::EndRound:
        return s.EndRound(step.arg == 1);
    case Op::EndMatch:
        // There is no answer to compare, so the step's own expect is handed back and the
        // comparison passes. The effect shows in the steps that follow and in the final phase.
        s.EndMatch();
        return step.expect;
    }
    // Reached only for a value outside Op; -1 differs from both 1 and 0.
    return -1;
}

// A round of the host from its start to its results, the writing ended by its own timer.
std::vector<Step> HostRound(int n) {
    // The order matters. The timer must end before the answers are collected, VotingDue is
    // answered with 1 only until the voting has begun, and both EndRound and Results are refused
    // before the voting. The state is left in the Results phase, ready for the next Check.
    return {{Op::StartRound, n, 1},     {Op::MainTimer, 1, 1}, {Op::RequestAnswers, 0, 1},
            {Op::Collected, 0, 1},      {Op::VotingDue, n, 1}, {Op::Voting, n, 1},
            {Op::EndRound, 1, 1},       {Op::Results, n, 1}};
}

// Lets whole rounds from HostRound stand between single steps in one table.
std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Case {
    const char* name;
    int roundCount;
    std::vector<Step> steps;
    Phase finalPhase;
};

} // namespace

TEST(EsmfamilStateTest, TableOfFlows) {
    // Whether the match goes on depends on the number of the last results: with three rounds,
    // results 1 and 2 make the next Check answer START, while results 3 or 5 make it answer END.
    // Once a Check has answered START, the next ones answer NONE until new results arrive. Several
    // cases send the same step twice and expect 1, then 0, because a repeat must not lead to a
    // second request.
    const std::vector<Case> cases = {
        {"the host plays three rounds and ends the match after the third results", 3,
         Concat({{{Op::Check, 1, START}}, HostRound(1), {{Op::Check, 1, START}}, HostRound(2),
                 {{Op::Check, 1, START}}, HostRound(3), {{Op::Check, 1, END}}}),
         Phase::Results},
        {"results numbered above the round count end the match too", 3,
         Concat({{{Op::Check, 1, START}, {Op::StartRound, 5, 1}, {Op::Collected, 0, 1}, {Op::Voting, 5, 1},
                  {Op::Results, 5, 1}, {Op::Check, 1, END}}}),
         Phase::Results},
        {"a lower round number starts the next round", 3,
         Concat({{{Op::Check, 1, START}}, HostRound(1), {{Op::Check, 1, START}}}), Phase::Results},
        {"another player never starts or ends a round, and its timer asks for nothing", 3,
         {{Op::Check, 0, NONE},
          {Op::StartRound, 1, 1},
          {Op::MainTimer, 0, 0},
          {Op::Collected, 0, 1},
          {Op::Voting, 1, 1},
          {Op::EndRound, 0, 0},
          {Op::Results, 1, 1},
          {Op::Check, 0, NONE}},
         Phase::Results},
        {"the host waits for all the mode's players", 3, {{Op::CheckFewUsers, 0, NONE}}, Phase::Waiting},
        {"a round check repeated before new results asks once", 3,
         {{Op::Check, 1, START}, {Op::Check, 1, NONE}, {Op::StartRound, 1, 1}, {Op::Check, 1, NONE}},
         Phase::Main},
        {"a finisher's double press asks once and starts the voting once", 3,
         {{Op::StartRound, 1, 1},
          {Op::ImDone, 1, 1},
          {Op::RequestAnswers, 0, 1},
          {Op::ImDone, 1, 0},
          {Op::RequestAnswers, 0, 0},
          {Op::Collected, 0, 1},
          {Op::VotingDue, 1, 1},
          {Op::VotingDue, 1, 0}},
         Phase::Main},
        {"I'm done needs all four fields and counts only before the answers are collected", 3,
         {{Op::StartRound, 1, 1}, {Op::ImDone, 0, 0}, {Op::Collected, 0, 1}, {Op::ImDone, 1, 0},
          {Op::MainTimer, 1, 0}},
         Phase::Main},
        {"a delayed voting start after the voting began, or for an older round, posts nothing", 3,
         Concat({HostRound(1), {{Op::VotingDue, 1, 0}, {Op::StartRound, 2, 1}, {Op::VotingDue, 1, 0}}}),
         Phase::Main},
        {"events out of order are refused and change nothing", 3,
         {{Op::Voting, 1, 0},
          {Op::Results, 1, 0},
          {Op::Collected, 0, 0},
          {Op::StartRound, 1, 1},
          {Op::StartRound, 2, 0},
          {Op::Results, 1, 0},
          {Op::Voting, 2, 0},
          {Op::Collected, 0, 1},
          {Op::Collected, 0, 0},
          {Op::Voting, 1, 1},
          {Op::Voting, 1, 0},
          {Op::StartRound, 2, 0},
          {Op::Results, 1, 1},
          {Op::Results, 1, 0},
          {Op::StartRound, 1, 0}},
         Phase::Results},
        {"a round without four subjects is refused", 3,
         {{Op::StartRoundThreeSubjects, 1, 0}, {Op::StartRound, 1, 1}}, Phase::Main},
        {"the voting start may come before the collection", 3,
         {{Op::StartRound, 1, 1}, {Op::Voting, 1, 1}, {Op::Collected, 0, 0}, {Op::ImDone, 1, 0}},
         Phase::Voting},
        {"the host ends each round once", 3,
         {{Op::StartRound, 1, 1}, {Op::Collected, 0, 1}, {Op::EndRound, 1, 0}, {Op::Voting, 1, 1},
          {Op::EndRound, 1, 1}, {Op::EndRound, 1, 0}},
         Phase::Voting},
        {"after the end nothing is asked and nothing is taken", 3,
         {{Op::StartRound, 1, 1},
          {Op::EndMatch, 0, 0},
          {Op::MainTimer, 1, 0},
          {Op::ImDone, 1, 0},
          {Op::RequestAnswers, 0, 0},
          {Op::VotingDue, 1, 0},
          {Op::Collected, 0, 0},
          {Op::Voting, 1, 0},
          {Op::EndRound, 1, 0},
          {Op::Results, 1, 0},
          {Op::StartRound, 2, 0},
          {Op::Check, 1, NONE}},
         Phase::Finished},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh state with two players, so no case depends on another. StartMatch
        // has to come first, since a waiting match takes no round.
        EsmfamilState s(2, c.roundCount);
        s.StartMatch();
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Apply(s, c.steps[i]), c.steps[i].expect) << c.name << ", step " << i;
        // Checking the phase as well as the answers catches a step that was refused but still
        // moved the state.
        EXPECT_EQ(s.CurrentPhase(), c.finalPhase) << c.name;
    }
}

TEST(EsmfamilStateTest, NoRoundBeforeTheMatchStartsOrWithoutAPlayerCount) {
    EsmfamilState waiting(2, 3);
    // Both players are present here, so only the missing StartMatch holds the round back.
    EXPECT_EQ(waiting.CheckForStartRound(true, 2), EsmfamilState::RoundStep::None);
    EXPECT_FALSE(waiting.StartRound(R(1)));
    // Zero players present would equal a required count of zero, so a plain comparison would let
    // the round start; the check must still answer None.
    EsmfamilState noMode(0, 3);
    noMode.StartMatch();
    EXPECT_EQ(noMode.CheckForStartRound(true, 0), EsmfamilState::RoundStep::None);
}

TEST(EsmfamilStateTest, TheVoteSkipsOwnKnownAndBrokenAnswers) {
    EsmfamilState s(2, 3);
    s.StartMatch();
    ASSERT_TRUE(s.StartRound(R(1)));
    // For the voter "me", a1 is left out as their own and a2 as known, neither of them reported.
    // The FOOD answer has an empty id and a5 has a title outside the four subjects; these are the
    // two entries in dropped. Only a3 remains.
    ASSERT_TRUE(s.StartVoting(R(1, {A("a1", "me", "CITY", "x", false), A("a2", "you", "CITY", "y", true),
                                    A("a3", "you", "NAME", "z", false), A("", "you", "FOOD", "w", false),
                                    A("a5", "you", "COLOUR", "v", false)})));
    std::vector<std::string> dropped;
    const auto vote = s.AnswersToVote("me", &dropped);
    ASSERT_EQ(vote.size(), 1u);
    EXPECT_EQ(vote[0].Id, "a3");
    EXPECT_EQ(dropped.size(), 2u);
    EXPECT_TRUE(s.IsVotingNeeded());
}

TEST(EsmfamilStateTest, OnlyOwnUnknownAnswersStillNeedAVoteButOfferNone) {
    EsmfamilState s(2, 3);
    s.StartMatch();
    ASSERT_TRUE(s.StartRound(R(1)));
    // IsVotingNeeded looks at the answers of all players, while AnswersToVote removes those of the
    // asking user. A caller must therefore expect an empty list even when a vote is needed.
    // Passing nullptr is allowed when the dropped entries are of no interest.
    ASSERT_TRUE(s.StartVoting(R(1, {A("a1", "me", "CITY", "x", false), A("a2", "you", "CITY", "y", true)})));
    EXPECT_TRUE(s.IsVotingNeeded());
    EXPECT_TRUE(s.AnswersToVote("me", nullptr).empty());
}

TEST(EsmfamilStateTest, RoundTotalsSumTheAlignedScoresAndSkipUnknownAnswers) {
    EsmfamilState s(2, 3);
    s.StartMatch();
    ASSERT_TRUE(s.StartRound(R(1)));
    const std::vector<M::Answer> posted = {A("a1", "me", "CITY", "x", true), A("a2", "me", "NAME", "y", false),
                                           A("a3", "you", "CITY", "x", true)};
    ASSERT_TRUE(s.StartVoting(R(1, posted)));
    // The results bring back the posted answers under the same ids, now with scores. "me" gets 5 +
    // 10 = 15, so an answer that was not in the database still counts with the score it was given.
    auto scored = posted;
    scored[0].Score = 5;
    scored[1].Score = 10;
    scored[2].Score = 5;
    // This id was not among the answers when the voting started, so its 10 points are not added
    // and "you" stays at 5.
    scored.push_back(A("a9", "you", "FOOD", "smuggled", true, 10));
    auto results = R(1, scored);
    results.Subjects.clear(); // read with the round's own subjects
    std::vector<std::string> dropped;
    ASSERT_TRUE(s.RoundResults(results, &dropped));
    // Of the four answers only a9 is missing from the totals, yet there are two entries, so this
    // size is not the number of answers left out.
    EXPECT_EQ(dropped.size(), 2u);
    EXPECT_EQ(s.RoundTotals({"me", "you", "nobody"}), (std::vector<int>{15, 5, 0}));
    EXPECT_EQ(s.Results()->Subjects.size(), 4u);
}

// Random events and steps, in any order: every request is made at most once per round and none after the
// end; the phase moves only along the flow.
TEST(EsmfamilStateTest, RandomStepsNeverRepeatARequestInARound) {
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing run comes
    // back the same each time.
    std::mt19937 rng(7);
    for (int run = 0; run < 300; ++run) {
        const bool host = run % 2 == 0;
        EsmfamilState s(2, 3);
        s.StartMatch();
        std::map<std::tuple<int, Op>, int> requests;
        int starts = 0;
        bool over = false;
        for (int i = 0; i < 60; ++i) {
            // Gives the round before the current one, the current one or the next, so that stale
            // and early numbers are tried too. The cast comes before the subtraction because rng()
            // is unsigned and the result may be negative.
            const int n = s.RoundNumber() + static_cast<int>(rng() % 3) - 1;
            const Phase before = s.CurrentPhase();
            const auto op = static_cast<Op>(rng() % 13);
            // Keeps about one in eight of the drawn match ends; otherwise many runs would be over
            // before several rounds had been played.
            if (op == Op::EndMatch && rng() % 8 != 0) continue;
            const int got = Apply(s, {op, op == Op::Check || op == Op::MainTimer || op == Op::EndRound
                                            ? (host ? 1 : 0)
                                        : op == Op::ImDone ? 1
                                                           : n,
                                    0});
            const Phase after = s.CurrentPhase();
            if (op == Op::EndMatch) over = true;
            if (over) {
                EXPECT_EQ(after, Phase::Finished);
                // The two checks answer with a RoundStep, where 0 does not stand for a refusal, so
                // they are left out here.
                if (op != Op::EndMatch && op != Op::Check && op != Op::CheckFewUsers) {
                    EXPECT_EQ(got, 0);
                }
                continue;
            }
            // Leaving for Finished is handled above, so a single step may only move one place
            // along the flow. Results leads back to Main for the next round.
            if (before != after) {
                const bool forward = (before == Phase::Waiting && after == Phase::Main) ||
                                     (before == Phase::Main && after == Phase::Voting) ||
                                     (before == Phase::Voting && after == Phase::Results) ||
                                     (before == Phase::Results && after == Phase::Main);
                EXPECT_TRUE(forward) << PhaseName(before) << " -> " << PhaseName(after);
            }
            if (op == Op::Check && got == START) ++starts;
            if ((op == Op::RequestAnswers || op == Op::VotingDue || op == Op::EndRound) && got == 1) {
                // The key joins the round and the request, so a request may succeed again in the
                // next round but not twice in the same one. Refused attempts are not counted.
                EXPECT_EQ(++requests[std::make_tuple(s.RoundNumber(), op)], 1);
            }
            if (!host) {
                // For other ops NONE is put in place of the answer, because a plain 1 could have
                // the same int value as START.
                EXPECT_NE(op == Op::Check ? got : NONE, START);
                EXPECT_FALSE(op == Op::EndRound && got == 1);
            }
        }
        // One START is possible before any results, then one after each results: once round 2 has
        // its results, at most three.
        EXPECT_LE(starts, s.LastResultsRound() + 1);
    }
}
