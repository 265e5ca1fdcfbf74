/*
 * Tracks one match through its rounds and decides which events and requests are due; it sends
 * nothing itself. StartRound, StartVoting and RoundResults move the phase from Main to Voting to
 * Results and back to Main, and a refused event leaves the state as it was. The methods returning
 * bool or RoundStep tell the caller whether to act, and flags keep most requests to one per round
 * until StartRound clears them. The round as started, the voting and the results are kept apart,
 * since later steps check against the earlier ones.
 */
#include "games/esmfamil/EsmfamilState.h"

#include <algorithm>
#include <set>

namespace Games::Esmfamil {

namespace {

// The first four sorted subjects, when the round has four with ids.
bool HasFourSubjects(const EsmfamilState::Round& round) {
    const auto sorted = round.GetSortedSubjects();
    // Must come before the range below, which would run past the end with fewer than four
    // subjects.
    if (sorted.size() < EsmfamilState::Round::SUBJECT_COUNT) return false;
    // An empty title sorts before all others, so it always falls into these four places and fails
    // the round, even when there are more than four subjects.
    return std::all_of(sorted.begin(), sorted.begin() + EsmfamilState::Round::SUBJECT_COUNT,
                       [](const EsmfamilState::Subject& s) { return !s.Id.empty() && !s.Title.empty(); });
}

// Looks at the same four places that are shown and scored; the title of a fifth sorted subject
// does not count.
bool IsSubjectOf(const EsmfamilState::Round& round, const std::string& title) {
    const auto sorted = round.GetSortedSubjects();
    const size_t places = std::min(sorted.size(), EsmfamilState::Round::SUBJECT_COUNT);
    return std::any_of(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(places),
                       [&](const EsmfamilState::Subject& s) { return s.Title == title; });
}

std::string Number(int n) {
    return std::to_string(n);
}

} // namespace

const char* PhaseName(Phase phase) {
    switch (phase) {
    case Phase::Waiting:
        return "Waiting";
    case Phase::Main:
        return "Main";
    case Phase::Voting:
        return "Voting";
    case Phase::Results:
        return "Results";
    case Phase::Finished:
        return "Finished";
    }
    return "?";
}

EsmfamilState::EsmfamilState(int playerCount, int roundCount)
    : _playerCount(playerCount), _roundCount(roundCount) {}

// Answers only the host of a full match. With three rounds, results of round 3 give EndMatch, and
// again on further calls until the match is over. After results of round 1 the first call gives
// StartRound and the next ones None, until a later round's results arrive.
EsmfamilState::RoundStep EsmfamilState::CheckForStartRound(bool isHost, int usersCount) {
    if (IsOver() || !_matchStarted) return RoundStep::None;
    if (!isHost || _playerCount <= 0 || usersCount != _playerCount) return RoundStep::None;
    // The first test keeps a match without any results from ending at once when the round count is
    // 0.
    if (_lastResultsRound > 0 && _lastResultsRound >= _roundCount) {
        _maxRoundReached = true;
        return RoundStep::EndMatch;
    }
    if (_maxRoundReached) return RoundStep::None;
    if (_phase != Phase::Waiting && _phase != Phase::Results) return RoundStep::None;
    if (_startRequestedAfter == _lastResultsRound) return RoundStep::None;
    // Remembers after which results the start was asked for, so repeated checks do not ask twice.
    _startRequestedAfter = _lastResultsRound;
    return RoundStep::StartRound;
}

Verdict EsmfamilState::StartRound(const Round& round) {
    if (IsOver()) return Verdict::Refused("the match is over");
    if (!_matchStarted) return Verdict::Refused("the match has not started");
    if (_phase != Phase::Waiting && _phase != Phase::Results)
        return Verdict::Refused("round " + Number(RoundNumber()) + " is still running");
    // The number must be higher, not the next one: after round 1, round 3 is taken and a repeated
    // round 1 is refused.
    if (round.RoundNumber <= RoundNumber())
        return Verdict::Refused("round " + Number(round.RoundNumber) + " does not follow round " +
                                Number(RoundNumber()));
    if (!HasFourSubjects(round)) return Verdict::Refused("the round does not have four subjects");
    // Nothing is changed before all checks have passed. _results is left alone, so RoundTotals
    // still gives the previous round's totals while the new one is played.
    _round = round;
    _voting.reset();
    _phase = Phase::Main;
    _canSayImDone = true;
    _collected = false;
    _answersRequested = false;
    _votingRequested = false;
    _endRequested = false;
    return Verdict::Taken();
}

// Closes the writing but keeps the phase at Main, because only StartVoting moves on.
Verdict EsmfamilState::AnswersCollected() {
    if (IsOver()) return Verdict::Refused("the match is over");
    if (_phase != Phase::Main) return Verdict::Refused("no round is being written");
    if (_collected) return Verdict::Refused("the answers of round " + Number(RoundNumber()) +
                                            " were already collected");
    _collected = true;
    _canSayImDone = false;
    return Verdict::Taken();
}

Verdict EsmfamilState::StartVoting(const Round& round) {
    if (IsOver()) return Verdict::Refused("the match is over");
    if (_phase != Phase::Main) return Verdict::Refused("no round is being written");
    if (round.RoundNumber != RoundNumber())
        return Verdict::Refused("round " + Number(round.RoundNumber) + " is not the running round " +
                                Number(RoundNumber()));
    _voting = round;
    _phase = Phase::Voting;
    _canSayImDone = false;
    // Voting can arrive without AnswersCollected having been called, so the collection is marked
    // as done here too.
    _collected = true;
    return Verdict::Taken();
}

// Own answers and those already in the dictionary are skipped silently; those without an id or a
// fitting subject are reported through dropped, which may be null.
std::vector<EsmfamilState::Answer> EsmfamilState::AnswersToVote(const std::string& localUserId,
                                                                std::vector<std::string>* dropped) const {
    std::vector<Answer> toVote;
    if (!_voting || !_round) return toVote;
    for (const auto& answer : _voting->Answers) {
        if (answer.User.Id == localUserId || answer.ExistsInDB) continue;
        if (answer.Id.empty()) {
            if (dropped) dropped->push_back("an answer without an id");
            continue;
        }
        // Checked against the round as it was started, not against the subjects the voting packet
        // brings.
        if (!IsSubjectOf(*_round, answer.Subject.Title)) {
            if (dropped) dropped->push_back("answer " + answer.Id + " is for no subject of the round");
            continue;
        }
        toVote.push_back(answer);
    }
    return toVote;
}

Verdict EsmfamilState::RoundResults(const Round& round, std::vector<std::string>* dropped) {
    if (IsOver()) return Verdict::Refused("the match is over");
    if (_phase != Phase::Voting || !_voting) return Verdict::Refused("no voting is running");
    if (round.RoundNumber != RoundNumber())
        return Verdict::Refused("round " + Number(round.RoundNumber) + " is not the running round " +
                                Number(RoundNumber()));
    Round taken = round;
    if (!HasFourSubjects(taken)) {
        if (dropped) dropped->push_back("the results do not have four subjects; the round's own are used");
        // StartRound took the stored round only with four valid subjects, so they can stand in
        // here.
        taken.Subjects = _round->Subjects;
    }
    // Ids of the voting decide which results count: with a and b voted on, results for a and c
    // keep a and drop c. Empty ids are not collected, so an answer without an id is dropped as
    // well.
    std::set<std::string> known;
    for (const auto& a : _voting->Answers)
        if (!a.Id.empty()) known.insert(a.Id);
    std::erase_if(taken.Answers, [&](const Answer& a) {
        if (known.contains(a.Id)) return false;
        if (dropped) dropped->push_back("answer " + (a.Id.empty() ? std::string("without an id") : a.Id) +
                                        " was not in the voting");
        return true;
    });
    _results = std::move(taken);
    // The new number lets CheckForStartRound ask for the next round or end the match.
    _lastResultsRound = round.RoundNumber;
    _phase = Phase::Results;
    return Verdict::Taken();
}

// Totals follow the order of userIds, with 0 for a user without answers or when no results are in
// yet. Each subject counts once: scores of 10 and 5 with two empty places give 15.
std::vector<int> EsmfamilState::RoundTotals(const std::vector<std::string>& userIds) const {
    std::vector<int> totals;
    totals.reserve(userIds.size());
    for (const auto& id : userIds) {
        int total = 0;
        if (_results)
            for (const auto& answer : _results->GetSortedUserAnswers(id))
                total += answer.Score;
        totals.push_back(total);
    }
    return totals;
}

bool EsmfamilState::ImDone(bool allFieldsFilled) {
    if (IsOver() || !_canSayImDone || !allFieldsFilled) return false;
    // A second press gives false until the next StartRound sets the flag again.
    _canSayImDone = false;
    return true;
}

// Changes nothing, so it may be true more than once; RequestAnswers is what limits the request to
// one per round.
bool EsmfamilState::MainTimerEnded(bool isHost) {
    return isHost && FieldsEditable() && !IsOver();
}

bool EsmfamilState::RequestAnswers() {
    if (IsOver() || _phase != Phase::Main || _answersRequested) return false;
    _answersRequested = true;
    return true;
}

// The round number rejects a late call: one meant for round 1 that comes during round 2 gives
// false and does not use up round 2's request.
bool EsmfamilState::VotingStartDue(int roundNumber) {
    if (IsOver() || _phase != Phase::Main || roundNumber != RoundNumber() || _votingRequested) return false;
    _votingRequested = true;
    return true;
}

// Only records the request; the phase stays Voting until RoundResults is taken.
bool EsmfamilState::EndRound(bool isHost) {
    if (IsOver() || !isHost || _phase != Phase::Voting || _endRequested) return false;
    _endRequested = true;
    return true;
}

} // namespace Games::Esmfamil
