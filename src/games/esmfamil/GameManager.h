#pragma once
#include "engine/tween/Tween.h"
#include "games/esmfamil/EsmfamilModels.h"
#include "games/esmfamil/EsmfamilState.h"
#include "games/shared/OnlineGameManager.h"

#include <memory>
#include <string>

namespace Game::Network::Rest::Services::Games::Esmfamil {
class EsmfamilGame;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::Esmfamil {

class GameManagerView;

// The match manager of Esm-Famil: rounds of writing, voting and results, no turns and no bots. The first
// player of the match hosts the rounds. The flow itself is EsmfamilState; this class feeds it the channel's
// events and the phase timers, makes the requests it allows and keeps the view in step.
class GameManager : public Shared::OnlineGameManager {
public:
    using StartRoundPacket = Game::Network::Socket::Games::Esmfamil::Models::StartRoundPacket;
    using StartVotingPacket = Game::Network::Socket::Games::Esmfamil::Models::StartVotingPacket;
    using RoundResultPacket = Game::Network::Socket::Games::Esmfamil::Models::RoundResultPacket;
    using GetAnswersFromClientsPacket = Game::Network::Socket::Games::Esmfamil::Models::GetAnswersFromClientsPacket;

    GameManager() : OnlineGameManager(Rules{false, false, ResultsPanel::ByRows, false, false}) {}

    // Editor fields.
    int roundCount = 3;
    float mainTimerDuration = 0;
    float votingTimerDuration = 0;
    float resultsTimerDuration = 0;
    float showRoundNumberDuration = 0;

    const EsmfamilState& State() const { return *_state; }
    Phase CurrentPhase() const { return _state->CurrentPhase(); }
    // The local player hosts: the first of the match's players.
    bool IsHost() const;

    // Handlers of the channel's four events.
    void OnStartRound(const StartRoundPacket& packet);
    Engine::Task<> GetAnswersAsync(GetAnswersFromClientsPacket packet);
    void OnStartVoting(const StartVotingPacket& packet);
    void OnRoundResults(const RoundResultPacket& packet);

    // The I'm-done button.
    void ImDone();
    // A vote of the local player on another player's answer.
    void Vote(const std::string& answerId, bool accept);

    void CheckForStartRound();
    void RequestToSendAnswers(bool isFinisher);
    void StartVoting(int roundNumber);
    void EndRound();
    void StartWaitingPhase();

    void Update() override;

protected:
    void AwakeMethod() override;
    void OnDestroyMethod() override;
    void StartMethod() override;
    void OnLeaveUser(const UserLeavePacket& packet) override;
    void OnMatchStartAsync(const MatchStartPacket& packet) override;
    void OnMatchEnd(const MatchEndPacket& packet) override;
    bool EndGame(bool force) override;
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;

private:
    Game::Network::Rest::Services::Games::Esmfamil::EsmfamilGame* Client() const;
    void KillTimer();
    void StartTimer(float duration, void (GameManagerView::*setter)(float), std::function<void()> onComplete);
    int IndexOfUser(const std::string& userId) const;

    Engine::Ref<GameManagerView> _viewRef;
    std::unique_ptr<EsmfamilState> _state = std::make_unique<EsmfamilState>(0, 3);
    Engine::Tweening::Tween _timerTween;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _startRoundSub, _getAnswersSub, _startVotingSub, _resultsSub;
};

} // namespace Games::Esmfamil
