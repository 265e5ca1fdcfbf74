/*
 * Runs a match by passing socket events, timer ends and button presses to EsmfamilState and acting
 * only on what it accepts. An accepted round event updates the view and, as a rule, replaces the
 * one phase timer. That timer's end asks for the next step: the answers after writing, the round's
 * end after voting, and the next round or the match end after the results. Those requests go out
 * over REST and do not switch panels themselves; the panels follow when the matching socket event
 * arrives. The state is built before the subscriptions are made, and they are removed on
 * destruction.
 */
#include "games/esmfamil/GameManager.h"
#include "engine/json/Json.h"
#include "engine/tween/Tweening.h"
#include "foundation/Log.h"
#include "games/esmfamil/EsmfamilGame.h"
#include "games/esmfamil/EsmfamilSocket.h"
#include "games/esmfamil/GameManagerView.h"
#include "matches/GameSelectionController.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

namespace Games::Esmfamil {

using Game::Network::NetworkClient;

namespace {

void NetworkWarn(const std::string& line) {
    Logger::Log::NetworkWarning(line);
}

// Null before the network client exists, so callers test it. The shared pointer keeps the handler
// alive only while the caller holds it.
std::shared_ptr<Game::Network::Socket::SocketHandler> Socket() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().SocketHandler();
}

// A refused event: the phase and the panels stay as they are.
void Refused(const char* handler, const std::string& reason, const std::string& packetJson) {
    NetworkWarn(std::string("Esmfamil:: GameManager:: ") + handler + ":: Ignored: " + reason +
                ". Data: " + packetJson);
}

} // namespace

// Looked up at each call instead of being stored. It is null without a network client or a service
// handler, and callers then send nothing.
Game::Network::Rest::Services::Games::Esmfamil::EsmfamilGame* GameManager::Client() const {
    if (!NetworkClient::HasInstance()) return nullptr;
    const auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().EsmfamilGame() : nullptr;
}

// The conversion to the base client needs the full EsmfamilGame type, which the header only
// forward-declares.
Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    return Client();
}

// Read from the current order of _users at each call, so the answer follows any change to that
// list. An empty list gives false.
bool GameManager::IsHost() const {
    return !_users.empty() && _users.front()->IsMe();
}

// The index is also the number of the player's panel in the view, so both must keep the same
// order.
int GameManager::IndexOfUser(const std::string& userId) const {
    for (size_t i = 0; i < _users.size(); ++i)
        if (_users[i]->Id == userId) return static_cast<int>(i);
    return -1;
}

// --- scene life ---

void GameManager::AwakeMethod() {
    OnlineGameManager::AwakeMethod();
    if (auto* view = GetComponent<GameManagerView>()) {
        _viewRef = Engine::Ref<GameManagerView>(*view);
        view->Init(*this);
    }
    // Stays 0 without a config or when it has neither definition; the view then builds no player
    // panels and the state starts no round.
    int players = 0;
    if (const auto& config = GameSelection::GameSelectionController::CURRENT_CONFIG) {
        if (config->HasDefinition("2PLAYER_CASUAL"))
            players = 2;
        else if (config->HasDefinition("4PLAYER_CASUAL"))
            players = 4;
    }
    // Replaces the state of 0 players and 3 rounds from the member initialiser. This comes before
    // the subscriptions below, so that every event reaches the state with the real counts.
    _state = std::make_unique<EsmfamilState>(players, roundCount);
    if (auto* view = _viewRef.Get()) view->InitPlayers(players);
    if (auto socket = Socket()) {
        _socket = socket;
        auto& esm = socket->EsmfamilSocket();
        _startRoundSub = esm.OnStartRound.Add(*this, [this](const StartRoundPacket& p) { OnStartRound(p); });
        // The coroutine takes its packet by value, because it can be suspended after the event's
        // reference has ended.
        _getAnswersSub = esm.GetAnswers.Add(*this, [this](const GetAnswersFromClientsPacket& p) {
            Engine::StartFlow(*this, GetAnswersAsync(p));
        });
        _startVotingSub = esm.OnStartVoting.Add(*this, [this](const StartVotingPacket& p) { OnStartVoting(p); });
        _resultsSub = esm.OnRoundResults.Add(*this, [this](const RoundResultPacket& p) { OnRoundResults(p); });
    }
}

void GameManager::OnDestroyMethod() {
    OnlineGameManager::OnDestroyMethod();
    // The weak pointer does not keep the socket handler alive; if the handler is already gone,
    // there is nothing left to unsubscribe from.
    if (auto socket = _socket.lock()) {
        auto& esm = socket->EsmfamilSocket();
        esm.OnStartRound.Remove(_startRoundSub);
        esm.GetAnswers.Remove(_getAnswersSub);
        esm.OnStartVoting.Remove(_startVotingSub);
        esm.OnRoundResults.Remove(_resultsSub);
    }
    _socket.reset();
    KillTimer();
}

void GameManager::StartMethod() {
    OnlineGameManager::StartMethod();
    StartWaitingPhase();
}

void GameManager::StartWaitingPhase() {
    if (auto* view = _viewRef.Get()) view->ShowWaitingPanel();
}

// Polling lets the button follow both the typed text and the state without either having to report
// a change.
void GameManager::Update() {
    if (auto* view = _viewRef.Get())
        view->SetImDoneInteraction(_state->CanSayImDone() && view->IsAllFieldsHaveSomethinInit());
}

// --- timers ---

void GameManager::KillTimer() {
    _timerTween.Kill();
    _timerTween = {};
}

// The value falls linearly from 1 to 0 whatever the duration, so the setter gets the share of time
// left: with 30 seconds it gets 0.5 after 15. Killing the old tween first keeps at most one phase
// timer running.
void GameManager::StartTimer(float duration, void (GameManagerView::*setter)(float),
                             std::function<void()> onComplete) {
    KillTimer();
    // The tween belongs to this manager and dies with it, so its callbacks never outlive it.
    _timerTween = Engine::Tweening::Float(*this, 1, 0, duration,
                                          [this, setter](float v) {
                                              if (auto* view = _viewRef.Get()) (view->*setter)(v);
                                          })
                      .SetEase(Engine::Tweening::Ease::Linear)
                      .OnComplete(std::move(onComplete));
}

// --- the match ---

void GameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    const bool wasStarted = IsMatchStarted();
    OnlineGameManager::OnMatchStartAsync(packet);
    // Goes on only when the base call turned the match from not started to started, so a repeated
    // packet does not fill the panels or ask for a round again.
    if (wasStarted || !IsMatchStarted()) return;
    for (const auto& profile : packet.Users) {
        const int index = IndexOfUser(profile.Id);
        if (index < 0) continue;
        // Opponents are coloured by their place in _opponentPlayers, while the panel is chosen by
        // the place in _users; the two indexes can differ for the same player.
        Engine::Color color = GetLocalPlayerColor();
        if (!_users[static_cast<size_t>(index)]->IsMe())
            for (size_t i = 0; i < _opponentPlayers.size(); ++i)
                if (_opponentPlayers[i]->Id == profile.Id) color = GetOpponentPlayerColor(static_cast<int>(i));
        if (auto* view = _viewRef.Get()) view->SetUserInfo(_users[static_cast<size_t>(index)]->Info, color, index);
    }
    _state->StartMatch();
    CheckForStartRound();
}

void GameManager::CheckForStartRound() {
    // Reached at the match start and at the end of the results timer. A StartRound step only sends
    // the request; the title and the writing timer wait for OnStartRound.
    switch (_state->CheckForStartRound(IsHost(), static_cast<int>(_users.size()))) {
    case EsmfamilState::RoundStep::None:
        return;
    case EsmfamilState::RoundStep::EndMatch:
        EndGame(false);
        return;
    case EsmfamilState::RoundStep::StartRound:
        if (auto* client = Client()) Engine::StartFlow(*this, client->StartRound(MatchId()));
        return;
    }
}

void GameManager::OnStartRound(const StartRoundPacket& packet) {
    if (auto verdict = _state->StartRound(packet.Round); !verdict)
        return Refused("OnStartRound", verdict.reason, Engine::Json::ToText(packet));
    if (auto* view = _viewRef.Get()) view->StartNewRound(packet.Round, showRoundNumberDuration);
    // The timer starts together with the round title, so the title uses up writing time: with a 60
    // second timer and a 2 second title, the fields show for 58. It also replaces a results timer
    // that is still running on this client.
    StartTimer(mainTimerDuration, &GameManagerView::SetMainTimerValue, [this] {
        // On other clients the end of the timer does nothing, and they wait for the event that
        // collects the answers.
        if (_state->MainTimerEnded(IsHost())) RequestToSendAnswers(false);
    });
}

void GameManager::ImDone() {
    auto* view = _viewRef.Get();
    if (_state->ImDone(view && view->IsAllFieldsHaveSomethinInit())) RequestToSendAnswers(true);
}

void GameManager::RequestToSendAnswers(bool isFinisher) {
    // The button and the host's timer both lead here, so this check keeps a host who pressed early
    // from asking again in the same round.
    if (!_state->RequestAnswers()) return;
    if (auto* client = Client()) Engine::StartFlow(*this, client->GetAnswers(MatchId(), isFinisher));
    // The number is captured now and compared three seconds later, so a call left over from round
    // 1 does not start the voting of round 2.
    const int round = _state->RoundNumber();
    ScheduleCall("StartVoting", 3.0, [this, round] { StartVoting(round); });
}

void GameManager::StartVoting(int roundNumber) {
    if (!_state->VotingStartDue(roundNumber)) return;
    if (auto* client = Client()) Engine::StartFlow(*this, client->StartVoting(MatchId()));
}

Engine::Task<> GameManager::GetAnswersAsync(GetAnswersFromClientsPacket packet) {
    if (auto verdict = _state->AnswersCollected(); !verdict) {
        Refused("GetAnswersAsync", verdict.reason, Engine::Json::ToText(packet));
        co_return;
    }
    // After an early finish the writing timer is still running and would move the slider away from
    // the 0 set below.
    KillTimer();
    auto* view = _viewRef.Get();
    std::vector<Game::Network::Rest::Services::Games::Esmfamil::Models::AnswerPacket> answers;
    if (view) {
        view->SetMainTimerValue(0);
        view->SetFieldsInteraction(false);
        answers = view->GetAnswers();
    }
    // The answers were read from the view before this wait and live in the coroutine's frame, so
    // they stay valid until the request ends.
    if (auto* client = Client()) co_await client->SendAnswers(MatchId(), answers);
}

void GameManager::OnStartVoting(const StartVotingPacket& packet) {
    if (auto verdict = _state->StartVoting(packet.Round); !verdict)
        return Refused("OnStartVoting", verdict.reason, Engine::Json::ToText(packet));
    // Voting can be accepted while the round is still being written, without the answers having
    // been collected here, so the fields are locked again.
    if (auto* view = _viewRef.Get()) view->SetFieldsInteraction(false);
    // With nothing to vote on, the host ends the round at once and the others wait for its
    // results.
    if (!_state->IsVotingNeeded()) {
        KillTimer();
        EndRound();
        return;
    }
    std::vector<std::string> dropped;
    auto answers = _state->AnswersToVote(LocalPlayerId(), &dropped);
    for (const auto& why : dropped)
        NetworkWarn("Esmfamil:: GameManager:: OnStartVoting:: Not put to the vote: " + why);
    if (auto* view = _viewRef.Get()) view->ShowVotingPanel(std::move(answers));
    // The timer runs even if this player has no answers to judge, since others may. Only the
    // host's timer end sends the request.
    StartTimer(votingTimerDuration, &GameManagerView::SetVotingTimerValue, [this] { EndRound(); });
}

void GameManager::Vote(const std::string& answerId, bool accept) {
    // Stops a vote pressed after the results or the match end have already moved the phase on.
    if (_state->CurrentPhase() != Phase::Voting) return;
    auto* client = Client();
    if (!client) return;
    Engine::StartFlow(*this, accept ? client->AcceptAnswer(answerId) : client->RejectAnswer(answerId));
}

void GameManager::EndRound() {
    if (!_state->EndRound(IsHost())) return;
    if (auto* client = Client()) Engine::StartFlow(*this, client->EndRound(MatchId()));
}

void GameManager::OnRoundResults(const RoundResultPacket& packet) {
    std::vector<std::string> dropped;
    if (auto verdict = _state->RoundResults(packet.Round, &dropped); !verdict)
        return Refused("OnRoundResults", verdict.reason, Engine::Json::ToText(packet));
    for (const auto& why : dropped)
        NetworkWarn("Esmfamil:: GameManager:: OnRoundResults:: Not scored: " + why);
    std::vector<std::string> ids;
    for (const auto& user : _users)
        ids.push_back(user->Id);
    // Totals come from the results the state kept, not from the raw packet, so dropped answers add
    // nothing. They follow the order of ids, which lets the loop below pair them by index.
    const auto totals = _state->RoundTotals(ids);
    for (size_t i = 0; i < ids.size(); ++i)
        IncreaseUserScore(ids[i], totals[i]);
    // Shown after the scores are raised, because the view copies each user's running score into
    // the player panels.
    if (auto* view = _viewRef.Get()) view->ShowRoundResults(_users, *_state->Results());
    StartTimer(resultsTimerDuration, &GameManagerView::SetResultsTimerValue, [this] { CheckForStartRound(); });
}

bool GameManager::EndGame(bool force) {
    // When the base refuses to end the match, the state and the timer are left running.
    if (!OnlineGameManager::EndGame(force)) return false;
    _state->EndMatch();
    KillTimer();
    return true;
}

void GameManager::OnMatchEnd(const MatchEndPacket& packet) {
    // Ending the state first makes it refuse round events and local steps from here on.
    _state->EndMatch();
    KillTimer();
    if (auto* view = _viewRef.Get()) view->HideAllPanels();
    // the results panel, the result sound and the coins
    OnlineGameManager::OnMatchEnd(packet);
}

void GameManager::OnLeaveUser(const UserLeavePacket& packet) {
    // The panel index depends on _users, so it is looked up before the base handles the leave.
    if (const int index = IndexOfUser(packet.UserId); index >= 0)
        if (auto* view = _viewRef.Get()) view->ClearUserInfo(index);
    OnlineGameManager::OnLeaveUser(packet);
}

} // namespace Games::Esmfamil
