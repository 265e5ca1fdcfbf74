#pragma once
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/tween/Tween.h"
#include "games/shared/Dice.h"
#include "games/shared/IDicable.h"
#include "games/shared/OnlineGameManager.h"
#include "games/snakes_and_ladders/BoardControllers.h"
#include "games/snakes_and_ladders/SnakeLadderPackets.h"
#include "games/snakes_and_ladders/SnakeLadderState.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games::SnakeLadder {
class SnakeLadderGame;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::SnakeAndLadder {

namespace View {
class GameManagerView;
}

enum class Phase { Waiting = 0, InGame = 1, Finished = 2 };

// A layout of snakes and ladders in the scene: its id (the server's "boardPreset") and the object that
// shows it and carries its snakes and ladders.
struct BoardPreset {
    std::string Id;
    Engine::Ref<Engine::SceneObject> Object;
    std::vector<IAction*> GetActions() const;
};

// The match manager of Snakes and Ladders: turns, roll requests, the rules for every roll, walks, snakes
// and ladders, scores and the end. The rules are SnakeLadderState; this class keeps the pawns of the scene
// in step with it and talks to the server or, in a bot match, raises every move and turn on the phone.
class GameManager : public Shared::OnlineGameManager, public Shared::Interfaces::IDicable {
public:
    using RollDicePacket = Game::Network::Socket::Games::SnakeLadder::Models::RollDicePacket;
    using MoveTokenPacket = Game::Network::Socket::Games::SnakeLadder::Models::MoveTokenPacket;

    GameManager() : OnlineGameManager(Rules{true, false, ResultsPanel::ByRows, false, false}) {
        timePerTurn = 15;
    }

    // Editor fields.
    Engine::Ref<BlockController> initBlock;
    Engine::Ref<BlockController> waitingBlock;
    // The 100 squares in board order.
    std::vector<Engine::Ref<BlockController>> blocks;
    // Pawn templates: the local player's first, then the opponents' in opponent order.
    std::array<std::string, SnakeLadderBoard::MAX_PAWNS> nuts;
    std::vector<BoardPreset> presets;
    Engine::Ref<Shared::Dice> dice;
    // The message shown when the server names a board this client does not have.
    Engine::Template infoPopup;

    bool PlayerGotSix() const { return _playerGotSix; }
    bool IsMovingNut() const { return _walks > 0; }
    void StartMovingNut() { ++_walks; }
    void DoneMovingNut() {
        if (_walks > 0) --_walks;
    }
    bool IsPending() const { return _isPending; }
    Phase CurrentPhase() const { return _phase; }
    NutController* MyNut() const { return _myNut.Get(); }
    const std::vector<Engine::Ref<NutController>>& OpponentNuts() const { return _opponentNuts; }
    const std::vector<Engine::Ref<BlockController>>& Blocks() const { return blocks; }
    const std::vector<UserRef>& GetUsers() const { return _users; }
    const SnakeLadderState* State() const { return _state.get(); }
    const BoardPreset* CurrentPreset() const { return _currentPreset; }

    // A roll of any player, from the server or raised on the phone.
    void OnDiceRolled(const RollDicePacket& packet);
    // A move relayed by the server, or raised on the phone in a bot match.
    void OnMoveToken(const MoveTokenPacket& packet);
    // Raises a bot's roll on the phone.
    void EmitRoll(const RollDicePacket& packet);

    // IDicable
    bool RollDice() override;
    void OnRollDiceFinish(int value) override;

protected:
    void AwakeMethod() override;
    void OnDestroyMethod() override;
    void StartWithBot() override;
    void OnLeaveUser(const UserLeavePacket& packet) override;
    void OnTurnChanged(const UserTurnPacket& packet) override;
    void OnMatchStartAsync(const MatchStartPacket& packet) override;
    void OnMatchEnd(const MatchEndPacket& packet) override;
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;

private:
    Game::Network::Rest::Services::Games::SnakeLadder::SnakeLadderGame* Client() const;
    Engine::Task<> MatchStartFlow(std::string matchId);
    void MakeNuts();
    NutController* NutOf(const std::string& userId) const;
    int SeatOf(const NutController& nut) const;
    BlockController* SquareAt(int number) const;
    BlockController* BlockHolding(const NutController& nut) const;
    int UserIndex(const std::string& userId) const;
    int OpponentIndex(const std::string& userId) const;

    void AnotherRoll();
    void SkipTurn();
    Engine::Task<> SkipTurnFlow();
    // The turn owner's own move: applied here, then posted or, in a bot match, raised.
    void MoveNutToBlock(NutController& nut, BlockController& block);
    Engine::Task<> MoveNutFlow(Engine::Ref<NutController> nut, int square);
    // Applies a walk on this client: the pawn walks, then snakes and ladders act a second later.
    void OnMoveNutToBlock(NutController& nut, BlockController& block);
    Engine::Task<> ApplyWalkFlow(Engine::Ref<NutController> nut, int square);
    void ChangeTurnToNext(const std::string& currentUserId);
    void RaiseTurn(const std::string& userId);
    void EmitMove(const std::string& userId, int square);
    void UpdateScores();
    void ApplyJumps();
    void ShowTurnText(const std::string& key, Engine::Color color);
    void ShowUnknownPreset(const std::string& presetId);

    std::shared_ptr<const SnakeLadderBoard> _board;
    std::unique_ptr<SnakeLadderState> _state;
    const BoardPreset* _currentPreset = nullptr;
    Engine::Ref<NutController> _myNut;
    std::vector<Engine::Ref<NutController>> _opponentNuts;
    std::unique_ptr<MatchTimer> _matchTimer;
    Engine::Ref<View::GameManagerView> _view;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _rollSub, _moveSub;
    Phase _phase = Phase::Waiting;
    int _walks = 0;
    int _pendingPosts = 0;
    bool _isPending = false;
    bool _playerGotSix = false;
    std::deque<std::string> _rollTurns; // the turn each spinning roll arrived in, oldest first
};

} // namespace Games::SnakeAndLadder
