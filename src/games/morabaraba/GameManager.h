#pragma once
#include "engine/core/Event.h"
#include "games/morabaraba/BoardPieces.h"
#include "games/morabaraba/MorabarabaPackets.h"
#include "games/morabaraba/MorabarabaState.h"
#include "games/shared/OnlineGameManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games {
class MorahbarabaGame;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::Morabaraba {

class GameManagerView;

// The match manager of Morabaraba: placements, moves and shots of the local player (posted, or raised on
// the phone in a bot match), the opponent's relayed ones, mills, scores, phases and the ends. The rules are
// the board-independent MorabarabaState (seat 0 the local player, seat 1 the opponent); this class keeps
// the scene's points and cows in step with it.
class GameManager : public Shared::OnlineGameManager {
public:
    using Phase = Enums::Phase;
    using AddCowPacket = Game::Network::Socket::Games::Morabaraba::Models::AddCowPacket;
    using MoveCowPacket = Game::Network::Socket::Games::Morabaraba::Models::MoveCowPacket;
    using DropCowPacket = Game::Network::Socket::Games::Morabaraba::Models::DropCowPacket;
    static constexpr int DEFAULT_OPPONENT_COWS = 12;

    GameManager() : OnlineGameManager(Rules{true, false, ResultsPanel::TwoPlayer, true, false}) {}

    // Editor fields.
    std::string playerCowTemplate, opponentCowTemplate;
    Engine::Ref<Engine::SceneObject> playerCowsBase, opponentCowsBase;
    // Every point, in wire order (point 1 first).
    std::vector<Engine::Ref<Position>> positions;
    // Every mill line, in the order they are tested.
    std::vector<MillCheck> mills;

    Phase CurrentPhase() const { return _state ? _state->CurrentPhase() : Phase::Waiting; }
    const std::string& MillCreatedBy() const { return _millCreatedBy; }
    bool CanShoot() const { return _canShoot; }
    int ThreeCowsMoveCount() const { return _state ? _state->ThreeCowsMoveCount() : 0; }
    const MorabarabaState* State() const { return _state.get(); }
    bool IsPending() const { return _pending; }
    // A cow is gliding or fading: taps wait until it has arrived.
    bool IsAnimating() const;
    // The first opponent's id; empty before the match.
    std::string OpponentId() const;
    Position* FindPosition(int wireId) const;

    // Taps from the board.
    void OnSelectCowAsync(Cow& cow);
    void OnSelectPosition(Position& point);
    // The channel's events, relayed by the server or raised on the phone.
    void OnAddCow(const AddCowPacket& packet);
    void OnMoveCow(const MoveCowPacket& packet);
    void OnDropCow(const DropCowPacket& packet);

    // Board queries. A user's side is the local player's for the local id, else the opponent's.
    std::vector<Position*> GetAvailableAdjacentIntersections() const;
    std::vector<Cow*> GetMovableCows(const std::string& userId) const;
    std::vector<Cow*> GetBeatableCows(const std::string& userId) const;
    bool IsAnyCriticalMills(std::vector<const MillCheck*>& lines) const;
    Position* GetRandomEmptyPosition() const;
    const std::vector<Engine::Ref<Cow>>& GetCows(const std::string& userId) const;
    // The points of the side's cows on the board, in the order the cows were made.
    std::vector<int> CowPoints(const std::string& userId) const;
    // The bot's shot found no target: its mill is spent.
    void ForgetShot();
    // Raises the channel's events on the phone (bot matches).
    void EmitAddCow(const AddCowPacket& packet);
    void EmitMoveCow(const MoveCowPacket& packet);
    void EmitDropCow(const DropCowPacket& packet);
    void EmitTurn(const std::string& userId);

protected:
    void AwakeMethod() override;
    void OnDestroyMethod() override;
    void StartWithBot() override;
    void OnLeaveUser(const UserLeavePacket& packet) override;
    void OnTurnChanged(const UserTurnPacket& packet) override;
    void OnMatchStartAsync(const MatchStartPacket& packet) override;
    void OnMatchEnd(const MatchEndPacket& packet) override;
    void EndTurnTime() override;
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;

private:
    Game::Network::Rest::Services::Games::MorahbarabaGame* Client() const;
    Engine::Task<> MatchStartFlow(std::string matchId);
    Engine::Task<> PostFlow(Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> post);
    void StartWaitingPhase();
    void StartPlacingPhase(int myCows, int opponentCows);
    void AddCowToBase(bool mine);
    void DestroyBases();
    bool AddCowToBoard(Cow& cow, Position& point);
    bool MoveCowToPosition(Cow& cow, Position& point);
    void IsMillCreated(const MoveOutcome& outcome);
    bool ShootCow(Cow& cow);
    void CheckForChangePhase();
    bool CanMoveAnyCow() const;
    void ClearMarks(bool selection);
    void ShowTurnText();
    void ShowScores();
    int SeatOf(const std::string& userId) const { return userId == _localPlayerId ? 0 : 1; }
    std::vector<Engine::Ref<Cow>>& SideCows(int seat) { return seat == 0 ? _playerCows : _opponentCows; }
    std::vector<Engine::Ref<Cow>>& SideBase(int seat) { return seat == 0 ? _playerCowsInBase : _opponentCowsInBase; }
    void Remove(std::vector<Engine::Ref<Cow>>& list, const Cow& cow);
    void BadPacket(const std::string& handler, const std::string& why, const std::string& json);

    std::shared_ptr<const MorabarabaBoard> _board;
    std::unique_ptr<MorabarabaState> _state;
    std::vector<Engine::Ref<Cow>> _playerCows, _opponentCows, _playerCowsInBase, _opponentCowsInBase;
    std::vector<Engine::Ref<Cow>> _shotCows; // fading out
    std::string _millCreatedBy;
    bool _canShoot = false;
    Engine::Ref<Cow> _selectedCow;
    int _pendingPosts = 0;
    int _madeCows = 0;
    std::unique_ptr<MatchTimer> _matchTimer;
    Engine::Ref<GameManagerView> _view;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _addSub, _moveSub, _dropSub;
};

} // namespace Games::Morabaraba
