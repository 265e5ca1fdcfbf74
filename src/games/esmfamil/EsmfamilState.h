#pragma once
#include "games/esmfamil/EsmfamilModels.h"

#include <optional>
#include <string>
#include <vector>

namespace Games::Esmfamil {

// Phases of a match on one client.
enum class Phase { Waiting = 0, Main = 1, Voting = 2, Results = 3, Finished = 4 };

// Whether a received round event was taken; when it was not, why (the text of a warning line).
struct Verdict {
    bool accepted = true;
    std::string reason;
    static Verdict Taken() { return {}; }
    static Verdict Refused(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return accepted; }
};

// The rounds of an Esm-Famil match as one client follows them, without views, sockets or timers.
//
// The server holds the round; the client sees it through four events (a round starts, the answers are
// collected, the voting starts, the round is scored) and asks for the next step by REST. The first player
// of the match hosts: it alone starts rounds, collects the answers when its writing timer runs out, ends the
// voting and ends the match after the last round. Any player may finish the writing early; the client that
// asked for the answers also starts the voting a little later.
//
// Every operation is a step of that flow. An event that does not fit the phase or the running round is
// refused and changes nothing; a local step that would repeat a request already made for the round, or that
// comes after the end of the match, answers false and changes nothing. The caller makes the requests that
// the steps allow.
class EsmfamilState {
public:
    using Round = Game::Network::Rest::Services::Games::Esmfamil::Models::Round;
    using Answer = Game::Network::Rest::Services::Games::Esmfamil::Models::Answer;
    using Subject = Game::Network::Rest::Services::Games::Esmfamil::Models::Subject;

    // playerCount: players the mode needs (0 when the mode names none: no round ever starts).
    EsmfamilState(int playerCount, int roundCount);

    int PlayerCount() const { return _playerCount; }
    int RoundCount() const { return _roundCount; }
    Phase CurrentPhase() const { return _phase; }
    bool IsOver() const { return _phase == Phase::Finished; }
    bool IsMatchStarted() const { return _matchStarted; }
    // The running round as its start announced it; none before the first.
    const std::optional<Round>& CurrentRound() const { return _round; }
    int RoundNumber() const { return _round ? _round->RoundNumber : 0; }
    // The local player may still finish the writing early.
    bool CanSayImDone() const { return _canSayImDone; }
    // The answer fields take text: from a round's start until its answers are collected.
    bool FieldsEditable() const { return _phase == Phase::Main && !_collected; }
    bool MaxRoundReached() const { return _maxRoundReached; }
    // The number of the latest scored round; 0 before the first.
    int LastResultsRound() const { return _lastResultsRound; }

    // The match has its players ("match-started").
    void StartMatch() { _matchStarted = true; }
    // The match is over (its end was reported or received); every later step does nothing.
    void EndMatch() { _phase = Phase::Finished; }

    enum class RoundStep { None, StartRound, EndMatch };
    // At the match start and when the results of a round have shown long enough. Only the host acts, and
    // only with all the mode's players present: after the last round it ends the match, otherwise it asks
    // for the next round, once per scored round.
    RoundStep CheckForStartRound(bool isHost, int usersCount);

    // "esm-famil:start-round": taken before any round runs or after a scored round, for a later round
    // number, with at least four subjects that have ids.
    Verdict StartRound(const Round& round);
    // "esm-famil:get-answers-from-clients": taken once while the running round is written; the fields lock
    // and the client posts its answers.
    Verdict AnswersCollected();
    // "esm-famil:start-voting": taken once for the running round while it is written or collected.
    Verdict StartVoting(const Round& round);
    // The voting round kept from the voting start (all answers, with "existsInDB").
    const std::optional<Round>& VotingRound() const { return _voting; }
    // Whether the kept voting round puts anything to the vote.
    bool IsVotingNeeded() const { return _voting && _voting->IsVotingNeeded(); }
    // The answers this player votes on, in the packet's order: not the player's own, unknown to the
    // dictionary, with an id and for one of the round's subjects. `dropped` gets one reason per answer
    // left out for bad data.
    std::vector<Answer> AnswersToVote(const std::string& localUserId, std::vector<std::string>* dropped) const;
    // "esm-famil:round-results": taken once, for the running round, while its voting runs. Answers that
    // the voting did not list are left out (one reason each in `dropped`); a packet without four subjects
    // is read with the subjects of the round's start.
    Verdict RoundResults(const Round& round, std::vector<std::string>* dropped = nullptr);
    // The latest scored round as it was taken.
    const std::optional<Round>& Results() const { return _results; }
    // The round totals of the latest scored round for the users, in their order (the sum of their
    // answers' scores over the four subjects; a subject without an answer counts 0).
    std::vector<int> RoundTotals(const std::vector<std::string>& userIds) const;

    // The I'm-done press, with whether all four fields hold text: true once per round, while the local
    // player may still finish early; the client then asks for the answers as the finisher.
    bool ImDone(bool allFieldsFilled);
    // The writing timer ran out: true on the host while the round is still written; the client then asks
    // for the answers, not as the finisher.
    bool MainTimerEnded(bool isHost);
    // Asking for the answers: true at most once per round from this client and never after the end. The
    // client then posts the request and, a little later, calls VotingStartDue with the round number.
    bool RequestAnswers();
    // The delayed voting start of this client: true when the match goes on, the round is still the one
    // asked for and its voting has not started.
    bool VotingStartDue(int roundNumber);
    // Ending the round (the voting timer ran out, or the voting start put nothing to the vote): true on the
    // host, once per round, while the round's voting runs.
    bool EndRound(bool isHost);

private:
    int _playerCount;
    int _roundCount;
    Phase _phase = Phase::Waiting;
    bool _matchStarted = false;
    bool _canSayImDone = false;
    bool _collected = false;
    bool _answersRequested = false;
    bool _votingRequested = false;
    bool _endRequested = false;
    bool _maxRoundReached = false;
    int _lastResultsRound = 0;
    int _startRequestedAfter = -1; // the scored round after which a start was asked for
    std::optional<Round> _round;
    std::optional<Round> _voting;
    std::optional<Round> _results;
};

const char* PhaseName(Phase phase);

} // namespace Games::Esmfamil
