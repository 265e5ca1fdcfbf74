#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/tween/Tween.h"
#include "matches/GamesModels.h"
#include "matches/LastGameResults.h"
#include "network/socket/MatchModels.h"
#include "social/ChatModels.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Socket {
class SocketHandler;
}
namespace Game::Network::Rest::Services::Games {
class GameRestClient;
}
namespace Game::Network::Rest {
class ServiceHandler;
}

class GameManagerBaseView;

// The match manager every online game derives from: matchmaking when the scene opens, the players of the
// match, turns, leaving players, the bot fallback, turn time-outs and the end of the match.
class GameManagerBase : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Socket::Match::Models::UserProfilePacket;
    using MatchStartPacket = Game::Network::Socket::Match::Models::MatchStartPacket;
    using MatchEndPacket = Game::Network::Socket::Match::Models::MatchEndPacket;
    using UserLeavePacket = Game::Network::Socket::Match::Models::UserLeavePacket;
    using UserTurnPacket = Game::Network::Socket::Match::Models::UserTurnPacket;
    using ResultType = Game::Network::Rest::Services::Games::ResultType;
    using PlayerResult = Game::Network::Rest::Services::Games::PlayerResult;

    // One player of the match. The lists of players share the entries, so a score written through any of
    // them is the player's score.
    struct UserInMatch {
        std::string Id;
        int32_t Score = 0;
        UserProfilePacket Info;
        bool IsMe() const;
    };
    using UserRef = std::shared_ptr<UserInMatch>;

    // Editor fields.
    Engine::Color localPlayerColor = Engine::Color::White();
    std::vector<Engine::Color> opponentPlayersColor;

    GameManagerBase();

    void Awake() final;
    void Start() final;
    void OnDestroy() final;

    bool IsMatchStarted() const { return _isMatchStarted; }
    bool IsMatchOver() const { return _isMatchOver; }
    const std::string& UserTurnId() const { return _userTurnId; }
    std::string MatchId() const { return _isMatchStarted ? _matchInfo.Id : std::string(); }
    const std::string& LocalPlayerId() const { return _localPlayerId; }

    std::optional<std::string> GetUsernameById(const std::string& userId) const;
    void SetUserScore(const std::string& userId, int value);
    void IncreaseUserScore(const std::string& userId, int amount);
    void ResetUserScore(const std::string& userId) { SetUserScore(userId, 0); }
    ResultType GetResultType(int myScore, int opponentScore) const;
    Engine::Color GetLocalPlayerColor() const { return localPlayerColor; }
    // Opaque white for an index outside the colours.
    Engine::Color GetOpponentPlayerColor(int index) const;
    const std::vector<Engine::Color>& GetAllOpponentPlayersColor() const { return opponentPlayersColor; }
    // The local colour when no opponent holds the turn.
    Engine::Color GetCurrentTurnOpponentColor() const;
    std::string GetRandomBotName();
    void LeaveGame();

    // Read-only views for screens and tests.
    const std::vector<UserRef>& Users() const { return _users; }
    const std::vector<UserRef>& OpponentPlayers() const { return _opponentPlayers; }
    const UserRef& LocalPlayer() const { return _localPlayer; }
    bool StartedWithBot() const { return _startedWithBot; }
    bool IsFriendlyMatch() const { return _isFriendlyMatch; }
    bool IsMyTurn() const { return _isMyTurn; }
    const std::vector<std::string>& BotsIds() const { return botsIds; }
    const MatchStartPacket& MatchInfo() const { return _matchInfo; }

protected:
    virtual void AwakeMethod();
    virtual void OnDestroyMethod();
    virtual void StartMethod();
    virtual void StartWithBot();
    virtual void OnLeaveUser(const UserLeavePacket& packet);
    virtual void OnTurnChanged(const UserTurnPacket& packet);
    virtual void OnMatchStartAsync(const MatchStartPacket& packet);
    virtual void OnMatchEnd(const MatchEndPacket& packet);
    virtual bool EndGame(bool force);
    virtual void EndTurnTime();

    UserInMatch& GetMyPlayer();
    std::vector<UserRef>& GetOpponentPlayers();
    std::vector<UserRef> GetUsersByScore() const;
    bool IsGameTied() const;
    std::vector<PlayerResult> GetPlayersResult() const;
    MatchEndPacket GetOnlyMeMatchEnd(int usersCount) const;
    void CheckForOpponentTimeout();
    float _startWithBotWait() const;

    // Helpers the games share.
    // Schedules "StartWithBot" after the random wait, outside friendly matches.
    void ScheduleStartWithBot();
    // Adds playerCount - 1 distinct ids "Bot n" (n from 0 to 99) to botsIds.
    void AddBotIds(int count);
    // After a successful EndGame: posts the rows through the game's client when opponents remain, otherwise
    // ends the match here for usersCount rows.
    void ReportEnd(Game::Network::Rest::Services::Games::GameRestClient& client, bool opponentsRemain,
                   int usersCount);
    GameManagerBaseView* View() const;

    bool _isMyTurn = true;
    bool _pending = false;
    std::string _localPlayerId;
    MatchStartPacket _matchInfo;
    std::vector<UserRef> _users;
    UserRef _localPlayer;
    std::vector<UserRef> _opponentPlayers;
    bool _startedWithBot = false;
    bool _isFriendlyMatch = false;
    std::vector<std::string> botsIds;

private:
    Engine::Task<> MatchMakeAsync();
    Engine::Task<> StartWithBotAsync();
    static Engine::Task<> PostInvitationAsync(std::shared_ptr<Game::Network::Rest::ServiceHandler> handler,
                                              std::string chatId, std::string matchId,
                                              Engine::Ref<GameManagerBase> self);
    UserRef CreateUserInMatch(const UserProfilePacket& profile) const;
    void ClearUsers();
    void InitBotNames();
    std::vector<UserProfilePacket> MakeBotProfiles(int count);
    void StopTimeouts();
    void Subscribe();
    void Unsubscribe();

    std::vector<std::string> _botNames;
    Engine::Tweening::Tween _opponentTimeout;
    Engine::Tweening::Tween _ownTimeoutWarning;
    std::optional<Game::Network::Rest::Services::Chat::Models::ChatMessagePacket> _inviteToMatchResult;
    Engine::Ref<GameManagerBaseView> _viewBase;
    const Engine::Vector2 _START_WITH_BOT_WAIT_RANGE{7, 10};

    bool _isMatchStarted = false;
    bool _isMatchOver = false;
    bool _leaving = false;
    std::string _userTurnId;

    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _leaveSub, _startSub, _endSub, _turnSub;
};
