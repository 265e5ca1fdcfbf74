#pragma once
#include "engine/core/Color.h"
#include "games/ludo/BoardControllers.h"
#include "games/ludo/LudoPackets.h"
#include "games/ludo/LudoState.h"
#include "games/shared/Dice.h"
#include "games/shared/IDicable.h"
#include "games/shared/OnlineGameManager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games::Ludo {
class LudoGame;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::Ludo {

namespace Views {
class GameManagerView;
}

// The match manager of Ludo: turns, roll requests, token moves (chosen, automatic, a bot's or relayed),
// captures, goals, scores and the end. The rules themselves are the board-independent LudoState; this class
// keeps the scene's positions and tokens in step with it and talks to the server or, in a bot match, raises
// the moves on the phone.
class GameManager : public Shared::OnlineGameManager, public Shared::Interfaces::IDicable {
public:
    using TokenColor = Games::Ludo::TokenColor;
    using SocketMove = Game::Network::Socket::Games::Ludo::Models::MoveTokenPacket;
    using DiceRollPacket = Game::Network::Socket::Games::Ludo::Models::DiceRollPacket;
    using InfoResponse = Game::Network::Rest::Services::Games::Ludo::Models::InfoResponse;

    GameManager() : OnlineGameManager(Rules{true, false, ResultsPanel::ByMode, false, false}) {
        timePerTurn = 10;
    }

    // Editor fields.
    Engine::Ref<Shared::Dice> dice;
    // Every square and home spot, in the order of the board file (a position's place is its index).
    std::vector<Engine::Ref<PositionController>> positions;
    // The token template of each colour (blue, green, red, yellow).
    std::array<std::string, 4> tokenTemplates;

    // A user's seat, its place in the match users; throws std::out_of_range for no seat.
    int GetUserColor(const std::string& userId) const;
    // The display colour of a seat; opaque black outside 0 to 3.
    Engine::Color GetPlayerColor(int color) const;
    bool IsTokenMoving() const { return _walks > 0; }
    void StartMovingToken() { ++_walks; }
    void DoneMovingToken() {
        if (_walks > 0) --_walks;
    }
    const LudoState* State() const { return _state.get(); }
    const std::vector<Engine::Ref<TokenController>>& AllTokens() const { return _allTokens; }
    TokenController* FindToken(const std::string& tokenId) const;
    PositionController* FindPosition(int index) const;
    int DiceNumber() const { return _diceNumber; }
    bool IsPending() const { return _pending; }

    // The tokens of the user on turn that may move with the number: home tokens first, then the others.
    std::vector<TokenController*> GetMovableTokens(const std::string& userId, int number);
    // Where the token lands with the number: its start square from home, else that many squares further
    // along its path; false past the goal.
    bool GetTargetPositionByTokenAndNumber(const TokenController& token, int number,
                                           PositionController*& target) const;
    // The squares the token walks over to the target, in path order; from home the start square alone.
    std::vector<PositionController*> GetPositionsToPass(const TokenController& token,
                                                        const PositionController& target) const;
    // The first home spot of the colour that no token occupies. Throws std::runtime_error when every spot
    // is taken or the colour is not one of the four.
    PositionController& GetEmptyInitPosition(int color) const;
    // Where tokens stand: at home (in the colour's home list), on the goal; a position as a home spot or
    // the goal of a user's colour (false for a user without a seat).
    bool IsTokenInInit(const TokenController& token) const;
    bool IsTokenReachedEnd(const TokenController& token) const;
    bool IsPositionInInit(const std::string& userId, const PositionController& pos) const;
    bool IsPositionInPathEnd(const std::string& userId, const PositionController& pos) const;
    // The first and the last square of each colour's path.
    PositionController* GetBlueStart() const { return PathEnd(TokenColor::Blue, false); }
    PositionController* GetGreenStart() const { return PathEnd(TokenColor::Green, false); }
    PositionController* GetRedStart() const { return PathEnd(TokenColor::Red, false); }
    PositionController* GetYellowStart() const { return PathEnd(TokenColor::Yellow, false); }
    PositionController* GetBlueEnd() const { return PathEnd(TokenColor::Blue, true); }
    PositionController* GetGreenEnd() const { return PathEnd(TokenColor::Green, true); }
    PositionController* GetRedEnd() const { return PathEnd(TokenColor::Red, true); }
    PositionController* GetYellowEnd() const { return PathEnd(TokenColor::Yellow, true); }
    // The local player's move of a token, chosen or automatic: applied here, then posted or raised.
    void MoveToken(TokenController& token, PositionController& target);
    // Applies a move on this client.
    void OnMoveToken(TokenController& token, PositionController& target);
    void MakeAllTokensUnselectable();
    // A click on a selectable token.
    void SelectToken(TokenController& token);
    // A move relayed by the server, or raised on the phone in a bot match.
    void OnMoveToken(const SocketMove& packet);
    void OnDiceRolled(const DiceRollPacket& packet);
    bool AnyPlayerDone() const;

    // IDicable
    bool RollDice() override;
    void OnRollDiceFinish(int number) override;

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
    PositionController* PathEnd(TokenColor color, bool goal) const;
    Game::Network::Rest::Services::Games::Ludo::LudoGame* Client() const;
    Engine::Task<> MatchStartFlow(std::string matchId);
    void AddTokenToBoard(const InfoResponse::User& user);
    void CheckForStartGame();
    void ShowTurnText(const std::string& key, const std::string& userId);

    Engine::Task<> MoveTokenFlow(Engine::Ref<TokenController> token, int target);
    Engine::Task<> SelectTokenFlow(Engine::Ref<TokenController> token);
    Engine::Task<> ApplyMoveFlow(Engine::Ref<TokenController> token, int target);
    Engine::Task<> PostMoveFlow(std::string tokenId, int target, bool shouldChangeTurn);
    Engine::Task<> BotChoiceFlow(std::vector<Engine::Ref<TokenController>> movable, std::string userId);
    Engine::Task<> SkipTurnFlow();
    void ApplyMove(TokenController& token, int target);
    void EmitMove(const std::string& tokenId, int target);
    void RaiseTurn(const std::string& userId);
    void ChangeTurnToNext(const std::string& currentUserId);
    void SkipTurn();
    void AfterSix();
    void UpdateScoresUI();
    std::string UserIdOfSeat(int seat) const;

    std::shared_ptr<const LudoBoard> _board;
    std::unique_ptr<LudoState> _state;
    std::vector<Engine::Ref<TokenController>> _allTokens;
    std::array<int, 4> _tokensPerSeat{};
    std::array<Engine::Color, 4> _allColor{};
    std::unique_ptr<MatchTimer> _matchTimer;
    Engine::Ref<Views::GameManagerView> _view;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _ludoSocket;
    Engine::Subscription _rollSub, _moveSub;
    int _walks = 0;
    int _pendingPosts = 0;
    int _diceNumber = 0;
    std::string _rollTurnUserId; // the turn a roll arrived in
    bool _playerGot6 = false;
};

} // namespace Games::Ludo
