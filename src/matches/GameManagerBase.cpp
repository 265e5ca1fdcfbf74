/*
 * Runs one online match for its scene: finds the match, keeps the players, their scores and the
 * turn, and settles how the match ends. Awake subscribes to the socket before Start asks the
 * server for a match; after that, socket events, a delayed bot fallback and turn timers drive the
 * work. The flags _isMatchStarted, _isMatchOver and _leaving decide which of these still count, so
 * a flow that goes on after a wait has to look at them again. A leave before the start hands late
 * announcements to a guard outside the scene.
 */
#include "matches/GameManagerBase.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneLoader.h"
#include "matches/CoinMirror.h"
#include "matches/GameManagerBaseView.h"
#include "matches/GameRestClient.h"
#include "matches/GameSelectionController.h"
#include "matches/GamesSO.h"
#include "matches/MatchesService.h"
#include "matches/MatchmakeService.h"
#include "network/NetworkClient.h"
#include "social/ChatService.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using Game::Network::NetworkClient;
using GameSelection::GameSelectionController;

namespace {
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().ServiceHandler();
}
void PlaySound(void (AudioManager::*play)()) {
    if (AudioManager::HasInstance()) (AudioManager::Instance().*play)();
}
void LoadMenu() {
    if (SceneLoader::HasInstance())
        SceneLoader::Instance().LoadMenu();
    else
        Engine::Scenes::LoadAsync("Menu");
}
// Sends the leave call of a match; nobody waits for it, and it outlives the scene.
void SendLeave(const std::string& matchId) {
    if (auto h = Handler()) Engine::StartFlow(h->MatchesService().LeaveGame(matchId));
}

// A player who leaves before the match is announced can still be matched in that instant, and the
// "match-started" may come after the game scene is gone. From the leave until a game scene follows matches
// again, such a match is answered with a leave by a subscription that the socket owns, so it outlives scenes.
struct LateStartGuard {
    // Weak, so that a guard left armed does not keep the socket alive.
    std::weak_ptr<Game::Network::Socket::SocketHandler> socket;
    Engine::Subscription subscription;
};
// One guard for the whole process, because it has to go on working after the manager that armed it
// is destroyed.
LateStartGuard& LateStart() {
    static LateStartGuard guard;
    return guard;
}
void DisarmLateStart() {
    if (auto socket = LateStart().socket.lock()) socket->OnMatchStart.Remove(LateStart().subscription);
    LateStart() = {};
}
// Drops an earlier subscription first; two of them would answer one late match with two leave
// calls.
void ArmLateStart(const std::shared_ptr<Game::Network::Socket::SocketHandler>& socket) {
    DisarmLateStart();
    LateStart().socket = socket;
    LateStart().subscription =
        socket->OnMatchStart.Add(socket, [](const GameManagerBase::MatchStartPacket& packet) { SendLeave(packet.Id); });
}
} // namespace

bool GameManagerBase::UserInMatch::IsMe() const {
    return Game::Network::Socket::Match::Models::IsSavedUserId(Id);
}

GameManagerBase::GameManagerBase() = default;

// ---- lifecycle ----

void GameManagerBase::Awake() {
    // The view is looked up before AwakeMethod, so an override can already use View(). An override
    // of AwakeMethod, StartMethod or OnDestroyMethod has to call the base version to keep the
    // subscriptions and the matchmaking.
    _viewBase = GetComponent<GameManagerBaseView>();
    AwakeMethod();
    InitBotNames();
}

void GameManagerBase::Start() {
    StartMethod();
}

void GameManagerBase::OnDestroy() {
    OnDestroyMethod();
}

void GameManagerBase::AwakeMethod() {
    _localPlayerId = SaveManager::Get<std::string>("user_id");
    Subscribe();
}

void GameManagerBase::OnDestroyMethod() {
    Unsubscribe();
}

// Has to run before matchmaking begins, or a match announced early would be missed. Without a
// socket the manager receives no match events.
void GameManagerBase::Subscribe() {
    if (!NetworkClient::HasInstance()) return;
    auto socket = NetworkClient::Instance().SocketHandler();
    if (!socket) {
        Logger::Log::Warning("GameManagerBase:: AwakeMethod:: no socket to follow the match on");
        return;
    }
    _socket = socket;
    DisarmLateStart(); // this scene answers the matches from now on
    // The handlers capture this, so Unsubscribe must remove them before the manager goes. They
    // call virtual methods, so a derived game's override receives the event.
    _leaveSub = socket->OnLeaveUser.Add(*this, [this](const UserLeavePacket& p) { OnLeaveUser(p); });
    _startSub = socket->OnMatchStart.Add(*this, [this](const MatchStartPacket& p) { OnMatchStartAsync(p); });
    _endSub = socket->OnMatchEnd.Add(*this, [this](const MatchEndPacket& p) { OnMatchEnd(p); });
    _turnSub = socket->OnTurnChange.Add(*this, [this](const UserTurnPacket& p) { OnTurnChanged(p); });
}

void GameManagerBase::Unsubscribe() {
    if (auto socket = _socket.lock()) {
        socket->OnLeaveUser.Remove(_leaveSub);
        socket->OnMatchStart.Remove(_startSub);
        socket->OnMatchEnd.Remove(_endSub);
        socket->OnTurnChange.Remove(_turnSub);
    }
    _socket.reset();
}

void GameManagerBase::StartMethod() {
    Engine::StartFlow(*this, MatchMakeAsync());
}

// ---- matchmaking ----

Engine::Task<> GameManagerBase::MatchMakeAsync() {
    auto handler = Handler();
    if (!handler) {
        Logger::Log::Warning("GameManagerBase:: MatchMakeAsync:: no service handler");
        co_return;
    }
    auto& matchmake = handler->MatchmakeService();
    // The ways into a match are tried in this order: a saved match to join, a friendly match with
    // an invitation, an open search. The first two set _isFriendlyMatch, which rules out the bot
    // fallback.
    const auto join = SaveManager::Get<std::string>("join_match_id");
    if (!join.empty()) {
        _isFriendlyMatch = true;
        if (auto* view = View()) view->ShowMatchMake(true);
        // Splits at the first comma: "12,abc" gives "12" and "abc". Without a comma no join is
        // sent.
        const auto comma = join.find(',');
        if (comma == std::string::npos) {
            Logger::Log::Warning("GameManagerBase:: MatchMakeAsync:: the match to join has no game: " + join);
        } else {
            Engine::StartFlow(matchmake.JoinFriendlyMatchMake(join.substr(0, comma), join.substr(comma + 1)));
        }
        // Cleared even when the text was unusable, so the next game scene does not try the same
        // match again.
        SaveManager::Set<std::string>("join_match_id", "");
        co_return;
    }
    if (auto* view = View()) view->ShowMatchMake(false);
    const auto game = GameSelectionController::CURRENT_GAME;
    if (!game) {
        Logger::Log::Warning("GameManagerBase:: MatchMakeAsync:: no game is chosen");
        co_return;
    }
    if (SaveManager::Get<bool>("is_friendly_match")) {
        _isFriendlyMatch = true;
        auto friendlyTask = matchmake.StartFriendlyMatchMake(game->ServerId());
        auto result = co_await friendlyTask;
        // LeaveGame may have run during the wait; then no invitation is posted for a match the
        // player has given up.
        if (!result.Success || result.Data.MatchId.empty() || _leaving) co_return;
        const auto chatId = SaveManager::Get<std::string>("last_chat_id");
        // Not bound to this manager: an invitation answered after the player left is still withdrawn.
        Engine::StartFlow(
            PostInvitationAsync(handler, chatId, result.Data.MatchId, Engine::Ref<GameManagerBase>(*this)));
        co_return;
    }
    PlaySound(&AudioManager::PlaySearchingOpponentsSFX);
    auto startTask = matchmake.StartMatchMake(game->ServerId());
    co_await startTask;
}

Engine::Task<>
GameManagerBase::PostInvitationAsync(std::shared_ptr<Game::Network::Rest::ServiceHandler> handler,
                                     std::string chatId, std::string matchId,
                                     Engine::Ref<GameManagerBase> self) {
    auto inviteTask = handler->ChatService().InviteToMatch(chatId, matchId);
    auto invite = co_await inviteTask;
    if (!invite.Success) co_return;
    // Looked up after the wait, since the manager may be gone by now. A manager that is still
    // playing stores the invitation for LeaveGame to delete; if it is gone or leaving, that chance
    // has passed and the invitation is deleted here.
    GameManagerBase* manager = self.Get();
    if (manager && !manager->_leaving) {
        manager->_inviteToMatchResult = invite.Data;
        co_return;
    }
    auto deleteTask = handler->ChatService().DeleteInviteToMatch(invite.Data.Id);
    co_await deleteTask;
}

// ---- bot fallback ----

float GameManagerBase::_startWithBotWait() const {
    return Engine::Random::Range(_START_WITH_BOT_WAIT_RANGE.x, _START_WITH_BOT_WAIT_RANGE.y);
}

void GameManagerBase::ScheduleStartWithBot() {
    // A friendly match waits for the invited player, not a bot. The name "StartWithBot" must match
    // the one LeaveGame cancels.
    if (_isFriendlyMatch) return;
    ScheduleCall("StartWithBot", _startWithBotWait(), [this] { StartWithBot(); });
}

// Draws without repeats: numbers already used in botsIds leave the pool of 0 to 99, and so does
// each number drawn. With "Bot 7" present and a count of 2, two of the other 99 are added. An
// empty pool ends the draw early.
void GameManagerBase::AddBotIds(int count) {
    std::vector<int> pool(100);
    for (int i = 0; i < 100; ++i)
        pool[static_cast<size_t>(i)] = i;
    for (const auto& id : botsIds)
        for (size_t i = 0; i < pool.size(); ++i)
            if (id == "Bot " + std::to_string(pool[i])) {
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    for (int n = 0; n < count && !pool.empty(); ++n) {
        // The upper bound must be exclusive, since pick is an index: a pool of 99 allows 0 to 98.
        const int pick = Engine::Random::Range(0, static_cast<int>(pool.size()));
        botsIds.push_back("Bot " + std::to_string(pool[static_cast<size_t>(pick)]));
        pool.erase(pool.begin() + pick);
    }
}

void GameManagerBase::StartWithBot() {
    Engine::StartFlow(*this, StartWithBotAsync());
}

Engine::Task<> GameManagerBase::StartWithBotAsync() {
    const auto config = GameSelectionController::CURRENT_CONFIG;
    const auto game = GameSelectionController::CURRENT_GAME;
    if (!config || !config->CanStartWithBot() || !game) co_return;
    if (_isMatchStarted || _leaving) co_return;
    auto handler = Handler();
    if (!handler) co_return;
    // The running search is cancelled before a bot match is requested, so the two are not open
    // together. If the cancel fails, the search stays.
    auto cancelTask = handler->MatchmakeService().CancelMatchMake();
    auto cancel = co_await cancelTask;
    if (!cancel || !cancel->Success) co_return;
    // A match that started, or a leave that began, while the cancel was under way wins.
    if (_isMatchStarted || _leaving) co_return;
    // Set before the request, because OnMatchStartAsync reads it to add the bots and the match may
    // be announced before the request returns.
    _startedWithBot = true;
    auto withBotTask = handler->MatchmakeService().StartMatchMakeWithBot(game->ServerId());
    co_await withBotTask;
}

void GameManagerBase::InitBotNames() {
    // Runs in Awake and again for each bot name, so a DataHolder that appears later still supplies
    // names. Missing or unreadable JSON leaves _botNames as it was.
    if (!DataHolder::HasInstance() || !DataHolder::Instance().gamesSO) return;
    auto parsed = Engine::Json::TryParse(DataHolder::Instance().gamesSO->BotNamesJson());
    if (!parsed || !parsed->is_object()) return;
    try {
        _botNames = Engine::Json::FromJson<FakeUsernamesModel>(*parsed).Names;
    } catch (const std::exception& e) {
        Logger::Log::Warning(std::string("GameManagerBase:: InitBotNames:: ") + e.what());
    }
}

std::string GameManagerBase::GetRandomBotName() {
    InitBotNames();
    if (!_botNames.empty())
        return _botNames[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_botNames.size())))];
    return "Player" + std::to_string(Engine::Random::Range(0, 1000));
}

std::vector<GameManagerBase::UserProfilePacket> GameManagerBase::MakeBotProfiles(int count) {
    int64_t ownXp = 0;
    if (DataHolder::HasInstance()) {
        Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
        try {
            if (DataHolder::Instance().GetLoadedData(record)) ownXp = record.XP;
        } catch (const std::exception& e) {
            Logger::Log::Warning(std::string("GameManagerBase:: bot profiles:: ") + e.what());
        }
    }
    const auto avatars = Matches::PlayerAvatarKeys::Avatars();
    const auto covers = Matches::PlayerAvatarKeys::Covers();
    std::vector<UserProfilePacket> bots;
    // Each bot takes its id from botsIds, so AddBotIds has to run first: a count of 3 with 2 ids
    // gives 2 bots.
    const int n = std::min<int>(count, static_cast<int>(botsIds.size()));
    for (int i = 0; i < n; ++i) {
        UserProfilePacket bot;
        bot.Id = botsIds[static_cast<size_t>(i)];
        if (!avatars.empty())
            bot.Details.Avatar.ClientKey =
                avatars[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(avatars.size())))];
        if (!covers.empty())
            bot.Details.AvatarCover.ClientKey =
                covers[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(covers.size())))];
        bot.Username = GetRandomBotName();
        // With 500 XP of the player's own, a draw of -1200 gives -700, raised to 0 below; a draw
        // of 300 gives 800.
        const float xp = static_cast<float>(ownXp + Engine::Random::Range(-2000, 2000));
        bot.XP = std::max<int64_t>(0, static_cast<int64_t>(std::lround(xp)));
        bot.IsVIP = false;
        bots.push_back(std::move(bot));
    }
    return bots;
}

// ---- match events ----

void GameManagerBase::OnMatchStartAsync(const MatchStartPacket& packet) {
    // A repeated event must not take the cost again or reset the scores of a running match.
    if (_isMatchStarted) return;
    // The player left before this match was announced: it is not played, and the late-start guard that
    // the leave armed tells the server.
    if (_leaving) return;
    if (auto* view = View()) view->HideMatchMake();
    _matchInfo = packet;
    _isMatchStarted = true;
    PlaySound(&AudioManager::PlayStartMatchSFX);
    if (GameSelectionController::CURRENT_GAME)
        Matches::CoinMirror::DecreaseCoins(GameSelectionController::CURRENT_GAME->Cost());
    ClearUsers();
    std::vector<UserProfilePacket> candidates = packet.Users;
    if (_startedWithBot && GameSelectionController::CURRENT_CONFIG) {
        auto bots = MakeBotProfiles(GameSelectionController::CURRENT_CONFIG->PlayerCount() - 1);
        candidates.insert(candidates.end(), bots.begin(), bots.end());
    }
    auto find = [](const std::vector<UserRef>& list, const std::string& id) -> UserRef {
        for (const auto& u : list)
            if (u->Id == id) return u;
        return nullptr;
    };
    for (const auto& profile : candidates) {
        // a user listed twice is one player: the later listing reuses the entry
        UserRef user = find(_users, profile.Id);
        if (!user) {
            user = CreateUserInMatch(profile);
            _users.push_back(user);
        }
        if (profile.IsMe())
            _localPlayer = user;
        else if (!find(_opponentPlayers, user->Id))
            _opponentPlayers.push_back(user);
    }
}

void GameManagerBase::OnTurnChanged(const UserTurnPacket& packet) {
    // The holder's id is kept because a time-out clears that player's score. StopTimeouts has to
    // follow: a countdown left from the previous turn would clear the new holder's score and end
    // the match.
    _isMyTurn = packet.IsMyTurn(SaveManager::Get<std::string>("user_id"));
    _userTurnId = packet.UserId;
    StopTimeouts();
}

void GameManagerBase::OnLeaveUser(const UserLeavePacket& packet) {
    const auto& id = packet.UserId;
    auto matches = [&](const UserRef& u) { return u->Id == id; };
    if (std::none_of(_users.begin(), _users.end(), matches)) return;
    _users.erase(std::remove_if(_users.begin(), _users.end(), matches), _users.end());
    _opponentPlayers.erase(std::remove_if(_opponentPlayers.begin(), _opponentPlayers.end(), matches),
                           _opponentPlayers.end());
    if (_localPlayer && _localPlayer->Id == id) _localPlayer.reset();
    // Forced, because this client may not be the first listed user. The lists are trimmed before
    // this call, so results built in an override of EndGame have no row for the player who left.
    EndGame(true);
}

// Once a leave has begun, later calls do nothing: the menu loads once and the server hears one leave.
void GameManagerBase::LeaveGame() {
    if (_leaving) return;
    if (_isMatchStarted) {
        // The popup may be answered after the manager is gone or another leave has begun, so the
        // lambda holds a Ref and its own match id, and checks again when it runs.
        Engine::Ref<GameManagerBase> self(*this);
        auto leave = [self, matchId = MatchId()] {
            GameManagerBase* manager = self.Get();
            if (!manager || manager->_leaving) return;
            manager->_leaving = true;
            SendLeave(matchId);
            LoadMenu();
        };
        auto* view = View();
        if (_isMatchOver || !view)
            leave();
        else
            view->OpenLeavePopup(leave);
        return;
    }
    // Set first, so that a match-started event or a cancel returning in StartWithBotAsync sees the
    // leave. The guard is armed while _socket is still held, because OnDestroy releases it, and
    // the menu is loaded after the server calls have begun.
    _leaving = true;
    CancelScheduledCall("StartWithBot");
    if (auto socket = _socket.lock()) ArmLateStart(socket);
    if (auto h = Handler()) {
        if (_inviteToMatchResult)
            Engine::StartFlow(h->ChatService().DeleteInviteToMatch(_inviteToMatchResult->Id));
        Engine::StartFlow(h->MatchmakeService().CancelMatchMake());
    }
    LoadMenu();
}

// ---- time-outs ----

void GameManagerBase::StopTimeouts() {
    _opponentTimeout.Kill();
    _opponentTimeout = {};
    _ownTimeoutWarning.Kill();
    _ownTimeoutWarning = {};
    if (auto* view = View()) view->HideTimeOutWarning();
}

void GameManagerBase::EndTurnTime() {
    // A turn timer that runs before the match exists decides nothing.
    if (!_isMatchStarted) return;
    // On the player's own turn against people this just shows a countdown and does not end the
    // match. In the other cases, including the player's own turn in a bot match,
    // CheckForOpponentTimeout ends it.
    if (_isMyTurn && !_startedWithBot) {
        _ownTimeoutWarning.Kill();
        _ownTimeoutWarning =
            Engine::Tweening::Float(*this, 5, 0, 5,
                                    [this](float v) {
                                        // Rounds to the nearest whole number: 4.7 is shown as 5,
                                        // 4.2 as 4.
                                        if (auto* view = View())
                                            view->ShowTimeOutWarning(static_cast<int>(std::nearbyint(v)));
                                    })
                .SetEase(Engine::Tweening::Ease::Linear)
                .OnComplete([this] {
                    if (auto* view = View()) view->HideTimeOutWarning();
                });
        return;
    }
    CheckForOpponentTimeout();
}

void GameManagerBase::CheckForOpponentTimeout() {
    _opponentTimeout.Kill();
    _opponentTimeout =
        Engine::Tweening::Float(*this, 5, 0, 5).SetEase(Engine::Tweening::Ease::Linear).OnComplete([this] {
            if (auto* view = View()) view->HideTimeOutWarning();
            // Cleared before EndGame, so that results built in an override of it count the player
            // who timed out with 0.
            SetUserScore(_userTurnId, 0);
            EndGame(true);
        });
}

// ---- end ----

bool GameManagerBase::EndGame(bool force) {
    // Returns true at most once per match, so a caller can report the result on true. Without
    // force the local player must be first in the match-started packet: with users A and B, A's
    // client gets true and B's gets false.
    if (_isMatchOver) return false;
    if (!force && (_matchInfo.Users.empty() || _matchInfo.Users.front().Id != _localPlayerId)) return false;
    _isMatchOver = true;
    return true;
}

void GameManagerBase::ReportEnd(Game::Network::Rest::Services::Games::GameRestClient& client,
                                bool opponentsRemain, int usersCount) {
    // With no opponent left, the end packet is built here and put through OnMatchEnd, so overrides
    // and sounds work as for a packet from the socket.
    if (opponentsRemain)
        Engine::StartFlow(client.HandleEnd(MatchId(), GetPlayersResult()));
    else
        OnMatchEnd(GetOnlyMeMatchEnd(usersCount));
}

std::vector<GameManagerBase::PlayerResult> GameManagerBase::GetPlayersResult() const {
    // Scores 7 and 4 give Win and Lose; 7 and 7 give Draw to both. The rows keep the order of
    // _users; the ranking just supplies the winner.
    const auto ranked = GetUsersByScore();
    // A lone remaining player wins: there is nobody to tie with.
    const bool tied = _users.size() > 1 && IsGameTied();
    std::vector<PlayerResult> rows;
    for (const auto& entry : _users) {
        const UserInMatch& user = *entry;
        PlayerResult row;
        row.UserId = user.Id;
        row.Score = user.Score;
        if (tied)
            row.Result = ResultType::Draw;
        else
            row.Result =
                !ranked.empty() && user.Id == ranked.front()->Id ? ResultType::Win : ResultType::Lose;
        // Lowered before the search, so that ids from AddBotIds such as "Bot 12" match "bot".
        std::string lower = user.Info.Id;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        row.IsBot = lower.find("bot") != std::string::npos;
        row.IsVip = row.IsBot ? false : user.Info.IsVIP;
        rows.push_back(std::move(row));
    }
    return rows;
}

GameManagerBase::MatchEndPacket GameManagerBase::GetOnlyMeMatchEnd(int usersCount) const {
    MatchEndPacket packet;
    MatchEndPacket::PlayerResult me;
    me.UserId = _localPlayerId;
    me.Score = _localPlayer ? _localPlayer->Score : 0;
    me.ResultType = ResultType::Win;
    packet.Players.push_back(me);
    MatchEndPacket::PlayerResult other;
    other.UserId = "notAvailable";
    other.ResultType = ResultType::Lose;
    // Starts at 1 because the local player already has a row: a usersCount of 3 gives one winner
    // and two losers.
    for (int i = 1; i < usersCount; ++i)
        packet.Players.push_back(other);
    return packet;
}

void GameManagerBase::OnMatchEnd(const MatchEndPacket& packet) {
    // Set here too, because an end sent by the server has not passed through EndGame. A countdown
    // left running would still clear a score after the result is known.
    _isMatchOver = true;
    StopTimeouts();
    auto row = std::find_if(packet.Players.begin(), packet.Players.end(),
                            [](const MatchEndPacket::PlayerResult& r) { return r.IsMe(); });
    if (row == packet.Players.end()) return;
    switch (row->ResultType) {
    case ResultType::Lose:
        PlaySound(&AudioManager::PlayLoseSFX);
        break;
    case ResultType::Draw:
        PlaySound(&AudioManager::PlayDrawSFX);
        break;
    case ResultType::Win:
        PlaySound(&AudioManager::PlayWinSFX);
        break;
    }
    if (DataHolder::HasInstance())
        DataHolder::Instance().AddLoadedData<LastGameResults>(
            Engine::Json::ToText(LastGameResults(row->Coins, row->XP)));
}

// ---- players and scores ----

GameManagerBase::UserRef GameManagerBase::CreateUserInMatch(const UserProfilePacket& profile) const {
    return std::make_shared<UserInMatch>(UserInMatch{profile.Id, 0, profile});
}

void GameManagerBase::ClearUsers() {
    _localPlayer.reset();
    _opponentPlayers.clear();
    _users.clear();
}

GameManagerBase::UserInMatch& GameManagerBase::GetMyPlayer() {
    // Throws before a match has listed the local player and after that player has left;
    // LocalPlayer() gives the possibly null entry instead.
    if (!_localPlayer)
        throw std::runtime_error("GameManagerBase:: GetMyPlayer:: local player is not joined the game yet!");
    return *_localPlayer;
}

std::vector<GameManagerBase::UserRef>& GameManagerBase::GetOpponentPlayers() {
    if (_opponentPlayers.empty())
        throw std::runtime_error(
            "GameManagerBase:: GetOpponentPlayers:: no opponent is joined the game yet!");
    return _opponentPlayers;
}

std::optional<std::string> GameManagerBase::GetUsernameById(const std::string& userId) const {
    for (const auto& u : _users)
        if (u->Id == userId) return u->Info.Username;
    return std::nullopt;
}

void GameManagerBase::SetUserScore(const std::string& userId, int value) {
    for (auto& u : _users)
        if (u->Id == userId) {
            u->Score = value;
            return;
        }
}

void GameManagerBase::IncreaseUserScore(const std::string& userId, int amount) {
    for (auto& u : _users)
        if (u->Id == userId) {
            u->Score += amount;
            return;
        }
}

std::vector<GameManagerBase::UserRef> GameManagerBase::GetUsersByScore() const {
    // Copies the pointers, not the players, so _users keeps its order. Equal scores stay in that
    // order.
    auto sorted = _users;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const UserRef& a, const UserRef& b) { return a->Score > b->Score; });
    return sorted;
}

bool GameManagerBase::IsGameTied() const {
    // A single player counts as tied, which is why GetPlayersResult checks the size first.
    if (_users.empty()) return false;
    return std::all_of(_users.begin(), _users.end(),
                       [&](const UserRef& u) { return u->Score == _users.front()->Score; });
}

GameManagerBase::ResultType GameManagerBase::GetResultType(int myScore, int opponentScore) const {
    if (myScore > opponentScore) return ResultType::Win;
    if (myScore < opponentScore) return ResultType::Lose;
    return ResultType::Draw;
}

Engine::Color GameManagerBase::GetOpponentPlayerColor(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= opponentPlayersColor.size()) return Engine::Color::White();
    return opponentPlayersColor[static_cast<size_t>(index)];
}

Engine::Color GameManagerBase::GetCurrentTurnOpponentColor() const {
    // The position in _opponentPlayers picks the colour, so colours follow the order in which
    // opponents were listed.
    for (size_t i = 0; i < _opponentPlayers.size(); ++i)
        if (_opponentPlayers[i]->Id == _userTurnId) return GetOpponentPlayerColor(static_cast<int>(i));
    return localPlayerColor;
}

GameManagerBaseView* GameManagerBase::View() const {
    return _viewBase.Get();
}
