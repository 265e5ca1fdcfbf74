/*
 * Runs a ludo match on the client by joining the rule state, the scene's tokens and squares, the
 * die, the turn timer and the server. A turn event opens the die, a roll arrives as a socket
 * packet, and the end of the spin decides between choosing a token, moving the single candidate,
 * rolling again or skipping. A move changes the rule state first and the scene afterwards. In a
 * match with people the results are posted over REST, while in a bot match this client emits the
 * moves and turns itself. The long steps are coroutines that poll IsTokenMoving and _pending, so
 * they look tokens up again after waiting.
 */
#include "games/ludo/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "foundation/Log.h"
#include "games/ludo/AI.h"
#include "games/ludo/GameManagerView.h"
#include "games/ludo/LudoGame.h"
#include "games/ludo/LudoSocket.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/socket/SocketHandler.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Games::Ludo {

using Game::Network::NetworkClient;
namespace RestModels = Game::Network::Rest::Services::Games::Ludo::Models;

namespace {

std::shared_ptr<Game::Network::Socket::SocketHandler> Socket() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().SocketHandler();
}

} // namespace

// Null until the network client and its service handler exist; the flows that post through it test
// for that and stop.
Game::Network::Rest::Services::Games::Ludo::LudoGame* GameManager::Client() const {
    if (!NetworkClient::HasInstance()) return nullptr;
    const auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().LudoGame() : nullptr;
}

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    return Client();
}

// --- seats and board queries ---

int GameManager::GetUserColor(const std::string& userId) const {
    // The seat, the colour number and the place in _users are the same value, from 0 to 3. An id
    // not found there throws, so callers that take ids from packets catch std::out_of_range.
    for (size_t i = 0; i < _users.size() && i < 4; ++i)
        if (_users[i]->Id == userId) return static_cast<int>(i);
    throw std::out_of_range("");
}

Engine::Color GameManager::GetPlayerColor(int color) const {
    if (color < 0 || color > 3) return Engine::Color{0, 0, 0, 1};
    return _allColor[static_cast<size_t>(color)];
}

std::string GameManager::UserIdOfSeat(int seat) const {
    return seat >= 0 && seat < static_cast<int>(_users.size()) ? _users[static_cast<size_t>(seat)]->Id : "";
}

TokenController* GameManager::FindToken(const std::string& tokenId) const {
    for (const auto& ref : _allTokens)
        if (auto* t = ref.Get(); t && t->TokenId() == tokenId) return t;
    return nullptr;
}

PositionController* GameManager::FindPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(positions.size())) return nullptr;
    return positions[static_cast<size_t>(index)].Get();
}

// The rule state decides which moves are legal, and each mover is matched to its scene token by
// seat and number. Before the state exists the result is empty; after that, a user without a seat
// makes GetUserColor throw.
std::vector<TokenController*> GameManager::GetMovableTokens(const std::string& userId, int number) {
    std::vector<TokenController*> movable;
    if (!_state) return movable;
    const int seat = GetUserColor(userId);
    if (seat >= _state->PlayerCount()) return movable;
    for (const auto& move : _state->LegalMoves(seat, number))
        for (const auto& ref : _allTokens)
            if (auto* t = ref.Get(); t && t->Seat() == move.Mover.Seat && t->Number() == move.Mover.Token)
                movable.push_back(t);
    return movable;
}

// The target is null whenever the result is false: without a rule state, for a number outside 1 to
// 6, when the rules give no destination, or when the scene has no square for it.
bool GameManager::GetTargetPositionByTokenAndNumber(const TokenController& token, int number,
                                                    PositionController*& target) const {
    target = nullptr;
    if (!_state || number < 1 || number > 6) return false;
    const auto index = _state->Target({token.Seat(), token.Number()}, number);
    if (!index) return false;
    target = FindPosition(*index);
    return target != nullptr;
}

std::vector<PositionController*> GameManager::GetPositionsToPass(const TokenController& token,
                                                                 const PositionController& target) const {
    std::vector<PositionController*> squares;
    if (!_state) return squares;
    for (int index : _state->PositionsToPass({token.Seat(), token.Number()}, target.Index()))
        if (auto* p = FindPosition(index)) squares.push_back(p);
    Logger::Log::Info("LudoGameManager:: GetPositionsToPass:: " + std::to_string(squares.size()) +
                      " houses must pass");
    return squares;
}

// Searches the colour's home spots in board order and returns the first one the scene shows as
// free. ApplyMoveFlow also calls it just for its exception, to refuse a capture before the rule
// state changes.
PositionController& GameManager::GetEmptyInitPosition(int color) const {
    if (color < 0 || color > 3 || !_board)
        throw std::runtime_error("Ludo:: GameManager:: GetEmptyInitPosition:: Passed color is not defined!");
    const auto c = LudoBoard::ColorOf(color);
    for (int index : _board->HomeSpots(c))
        if (auto* spot = FindPosition(index); spot && !spot->IsOccupied()) return *spot;
    throw std::runtime_error("Ludo:: GameManager:: GetEmptyInitPosition:: There is no " +
                             std::string(LudoBoard::ColorName(c)) + " empty init spot!");
}

// The seat is checked against the state's player count first, because the state knows just the
// seats it was created with.
bool GameManager::IsTokenInInit(const TokenController& token) const {
    if (!_state || token.Seat() < 0 || token.Seat() >= _state->PlayerCount()) return false;
    return _state->IsAtHome({token.Seat(), token.Number()});
}

bool GameManager::IsTokenReachedEnd(const TokenController& token) const {
    if (!_state || token.Seat() < 0 || token.Seat() >= _state->PlayerCount()) return false;
    return _state->HasReachedEnd({token.Seat(), token.Number()});
}

// A user without a seat has no home spots, so the failed lookup counts as a plain no.
bool GameManager::IsPositionInInit(const std::string& userId, const PositionController& pos) const {
    if (!_board) return false;
    try {
        return _board->IsHomeSpotOf(LudoBoard::ColorOf(GetUserColor(userId)), pos.Index());
    } catch (const std::out_of_range&) {
        return false;
    }
}

bool GameManager::IsPositionInPathEnd(const std::string& userId, const PositionController& pos) const {
    if (!_board) return false;
    try {
        return _board->IsGoalOf(LudoBoard::ColorOf(GetUserColor(userId)), pos.Index());
    } catch (const std::out_of_range&) {
        return false;
    }
}

PositionController* GameManager::PathEnd(TokenColor color, bool goal) const {
    if (!_board) return nullptr;
    return FindPosition(goal ? _board->Goal(color) : _board->Start(color));
}

// Plays a whole move of the local player, including the post and the turn change. OnMoveToken with
// the same arguments just changes the board.
void GameManager::MoveToken(TokenController& token, PositionController& target) {
    Engine::StartFlow(*this, MoveTokenFlow(Engine::Ref<TokenController>(token), target.Index()));
}

void GameManager::OnMoveToken(TokenController& token, PositionController& target) {
    ApplyMove(token, target.Index());
}

void GameManager::MakeAllTokensUnselectable() {
    for (const auto& ref : _allTokens)
        if (auto* t = ref.Get()) t->SetAsNotSelectable();
}

// A score of 4 means that all four tokens are home, since ApplyMoveFlow adds one point for each
// token that reaches the goal.
bool GameManager::AnyPlayerDone() const {
    return std::any_of(_users.begin(), _users.end(), [](const UserRef& u) { return u->Score == 4; });
}

// --- scene life ---

void GameManager::AwakeMethod() {
    OnlineGameManager::AwakeMethod();
    if (auto* view = GetComponent<Views::GameManagerView>()) {
        _view = Engine::Ref<Views::GameManagerView>(*view);
        view->Init(*this);
    }
    _matchTimer = std::make_unique<MatchTimer>(
        *this, timePerTurn,
        [this](float current, float total) {
            if (auto* v = _view.Get()) v->SetTimerTime(current, total);
        },
        [this] { EndTurnTime(); });
    // A square's wire number is its place in the positions list. FindPosition relies on the same
    // order, so reordering that list in the scene changes what incoming moves mean.
    for (size_t i = 0; i < positions.size(); ++i)
        if (auto* p = positions[i].Get()) p->SetIndex(static_cast<int>(i));
    try {
        // A failed load leaves _board null. MatchStartFlow then stops before it creates the rule
        // state, and the methods that need either one return early.
        _board = LudoBoard::Load();
    } catch (const std::exception& e) {
        Logger::Log::Error(std::string("Ludo:: GameManager:: AwakeMethod:: the board could not be loaded: ") +
                           e.what());
    }
    if (auto* d = dice.Get()) {
        d->RegisterController(*this);
        d->SetAsNotRollable();
        d->GameObject().SetActive(false);
    }
    // Seat 0 gets the local player's colour and seats 1 to 3 take the opponents' colours in order.
    // With two opponent colours set, seat 3 falls back to white.
    _allColor[0] = localPlayerColor;
    for (size_t i = 0; i < 3; ++i)
        _allColor[i + 1] = i < opponentPlayersColor.size() ? opponentPlayersColor[i] : Engine::Color::White();
    if (auto socket = Socket()) {
        // The handler is remembered weakly so that OnDestroyMethod unsubscribes from the one used
        // here and does not keep it alive.
        _ludoSocket = socket;
        auto& ludo = socket->LudoSocket();
        _rollSub = ludo.OnRollDice.Add(*this, [this](const DiceRollPacket& p) { OnDiceRolled(p); });
        _moveSub = ludo.OnMoveToken.Add(*this, [this](const SocketMove& p) { OnMoveToken(p); });
    }
}

void GameManager::OnDestroyMethod() {
    OnlineGameManager::OnDestroyMethod();
    if (auto socket = _ludoSocket.lock()) {
        socket->LudoSocket().OnRollDice.Remove(_rollSub);
        socket->LudoSocket().OnMoveToken.Remove(_moveSub);
    }
    _ludoSocket.reset();
    // The timer's callbacks capture this object, so it must not go on ticking once the manager is
    // being destroyed.
    if (_matchTimer) _matchTimer->StopTimer();
}

void GameManager::StartWithBot() {
    // The ids must exist before the base class starts the match, and the loop below then adds one
    // AI per id. The components go on this object because AI::Init looks for the manager there.
    AddBotIds(PlayerCount() - 1);
    GameManagerBase::StartWithBot();
    for (const auto& id : botsIds)
        GameObject().AddComponent<AI>().Init(id);
}

void GameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    // The start packet can be handled more than once. Comparing the state before and after the
    // base call lets just the change from not started to started set up the panels and the board.
    const bool wasStarted = IsMatchStarted();
    OnlineGameManager::OnMatchStartAsync(packet);
    if (wasStarted || !IsMatchStarted()) return;
    if (auto* v = _view.Get())
        for (size_t i = 0; i < _users.size() && i < 4; ++i)
            v->SetPlayerInfo(static_cast<int>(i), _users[i]->Info, _allColor[i]);
    Engine::StartFlow(*this, MatchStartFlow(packet.Id));
}

// The order matters: the rule state is created before any token is added, because AddTokenToBoard
// returns without it. The turn from the server's answer is applied before the tokens appear, and
// in a bot match the local player's turn is raised last, when the board is filled.
Engine::Task<> GameManager::MatchStartFlow(std::string matchId) {
    auto* client = Client();
    if (!client || !_board) co_return;
    auto info = co_await client->GetInfo(matchId);
    if (!info.Success || IsMatchOver()) co_return;
    const int count = PlayerCount();
    if (count < 2 || count > 4) co_return;
    _state = std::make_unique<LudoState>(_board, count);
    CheckForStartGame();
    OnTurnChanged(UserTurnPacket{info.Data.UserTurnId});
    std::vector<InfoResponse::User> lists = info.Data.Players;
    // Each seat from 1 on gets four generated tokens whose ids are the user id followed by 0 to 3;
    // user "ab" gets "ab0", "ab1", "ab2" and "ab3".
    for (size_t place = 1; place < static_cast<size_t>(count) && place < _users.size(); ++place) {
        InfoResponse::User generated;
        generated.UserId = _users[place]->Id;
        for (int k = 0; k < 4; ++k)
            generated.Tokens.push_back({generated.UserId + std::to_string(k), -1});
        lists.push_back(std::move(generated));
    }
    for (const auto& user : lists)
        AddTokenToBoard(user);
    if (_startedWithBot) RaiseTurn(_localPlayerId);
}

void GameManager::CheckForStartGame() {
    // Nothing starts until the user list is exactly as long as the expected player count.
    if (static_cast<int>(_users.size()) != PlayerCount()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    if (auto* d = dice.Get()) d->GameObject().SetActive(true);
    if (auto* v = _view.Get()) v->ShowTimer();
}

void GameManager::AddTokenToBoard(const InfoResponse::User& user) {
    int seat = -1;
    try {
        seat = GetUserColor(user.UserId);
    } catch (const std::out_of_range&) {
        Logger::Log::Warning("Ludo:: GameManager:: AddTokenToBoard:: " + user.UserId +
                             " has no seat in the match");
        return;
    }
    if (!_state || seat >= _state->PlayerCount()) return;
    const auto color = LudoBoard::ColorOf(seat);
    for (const auto& token : user.Tokens) {
        // The reference makes the count last across calls, so a second list for the same seat
        // continues the numbering and is refused once the colour is full.
        auto& placed = _tokensPerSeat[static_cast<size_t>(seat)];
        if (placed >= LudoBoard::TOKENS_PER_COLOR) {
            Logger::Log::Error("Ludo:: GameManager:: AddTokenToBoard:: There is no init empty space!");
            return;
        }
        // One number serves as the home spot's index and as the token's number in the rule state.
        // A seat's third token gets number 2 and stands on HomeSpots[2], so the scene and the
        // state agree from the start.
        const int number = placed++;
        auto* spot = FindPosition(_board->HomeSpots(color)[static_cast<size_t>(number)]);
        if (!spot) {
            Logger::Log::Warning(
                "Ludo:: GameManager:: AddTokenToBoard:: the scene has no home spot for the token");
            return;
        }
        auto& t = Engine::Instantiate<TokenController>(
            Engine::Templates::Get(tokenTemplates[static_cast<size_t>(seat)]), &spot->GameObject());
        t.GameObject().SetName("token_" + std::string(LudoBoard::ColorName(color)) + "_" +
                               std::to_string(number));
        // Init must come before PlaceAt, which reports the movement to the manager that Init
        // stores.
        t.Init(*this, seat, number);
        t.SetTokenId(token.Id);
        t.SetUserId(user.UserId);
        t.PlaceAt(*spot);
        _allTokens.emplace_back(t);
    }
}

void GameManager::OnLeaveUser(const UserLeavePacket& packet) {
    // Packets about users who are not in the match are dropped before the base class sees them.
    // The seat is looked up before the base handler runs, so clearing the panel does not depend on
    // what that handler does to the user list.
    const bool isPlayer =
        std::any_of(_users.begin(), _users.end(), [&](const UserRef& u) { return u->Id == packet.UserId; });
    if (!isPlayer) return;
    try {
        if (auto* v = _view.Get()) v->ClearPlayerInfo(GetUserColor(packet.UserId));
    } catch (const std::out_of_range&) {
    }
    OnlineGameManager::OnLeaveUser(packet);
}

// --- turns ---

void GameManager::ShowTurnText(const std::string& key, const std::string& colorUserId) {
    auto* v = _view.Get();
    if (!v) return;
    // The marker stands in for the player's name while the text is translated. The text is then
    // split around it, so the translation keeps its markup while the name is shown as plain text
    // and tags typed into a name have no effect. "\x01's turn" becomes an empty run, the name and
    // "'s turn". A translation without the marker is shown whole.
    const std::string marker = "\x01";
    const std::string text = Engine::L10n::Localization::GetString("SharedGame_UI", key, marker);
    const std::string name = GetUsernameById(UserTurnId()).value_or("");
    std::vector<Engine::Ui::TextRun> runs;
    const auto at = text.find(marker);
    if (at == std::string::npos) {
        runs.push_back(Engine::Ui::TextRun::Markup(text));
    } else {
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(0, at)));
        runs.push_back(Engine::Ui::TextRun::Plain(name));
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(at + marker.size())));
    }
    Engine::Color color = Engine::Color::White();
    try {
        color = GetPlayerColor(GetUserColor(colorUserId));
    } catch (const std::out_of_range&) {
        Logger::Log::Warning("Ludo:: GameManager:: ShowTurnText:: " + colorUserId +
                             " has no seat in the match");
    }
    v->SetTurnText(std::move(runs), color);
}

void GameManager::OnTurnChanged(const UserTurnPacket& packet) {
    // The base class handles the packet first, as the code below relies on UserTurnId and
    // _isMyTurn describing the new turn.
    OnlineGameManager::OnTurnChanged(packet);
    if (IsMatchOver()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    auto* v = _view.Get();
    if (v) v->ShowTurn();
    try {
        if (v) v->SetTurn(GetUserColor(UserTurnId()));
    } catch (const std::out_of_range&) {
        Logger::Log::Warning("Ludo:: GameManager:: OnTurnChanged:: " + UserTurnId() +
                             " has no seat in the match");
    }
    if (_isMyTurn) {
        // A six from an earlier turn must not carry over, or the first move of this one would earn
        // another roll.
        _playerGot6 = false;
        if (auto* d = dice.Get()) d->SetAsRollable();
        ShowTurnText("YOUR_TURN", UserTurnId());
    } else {
        if (auto* d = dice.Get()) d->SetAsNotRollable();
        ShowTurnText(PlayerCount() == 2 ? "OPPONENT_TURN" : "SOMEONE_TURN", UserTurnId());
    }
}

bool GameManager::RollDice() {
    // the die waits only on the local player's turn; the test keeps a stray click from rolling for others
    if (IsTokenMoving() || !_isMyTurn || IsMatchOver() || !IsMatchStarted()) return false;
    // This just asks the server for a roll. The number comes back through OnDiceRolled, and true
    // tells the caller that the tests above let the roll through.
    if (auto* client = Client()) Engine::StartFlow(*this, client->RollDice(MatchId()));
    return true;
}

void GameManager::OnDiceRolled(const DiceRollPacket& packet) {
    if (packet.DiceNumber < 1 || packet.DiceNumber > 6) {
        Logger::Log::NetworkWarning(
            "Ludo:: GameManager:: OnDiceRolled:: a number outside 1 to 6 is ignored. Data: " +
            Engine::Json::ToText(packet));
        return;
    }
    // With people, every client's turn timer starts again at a roll, so a roller who then does nothing is
    // still timed out everywhere; against bots the phone holds the timer while the die spins.
    if (_matchTimer) {
        if (_startedWithBot)
            _matchTimer->PauseTimer();
        else
            _matchTimer->RestartTimer();
    }
    // OnRollDiceFinish runs after the spin, when UserTurnId may have changed, so the turn's owner
    // is noted now.
    _rollTurnUserId = UserTurnId();
    if (auto* d = dice.Get()) d->OnDiceRolled(packet.DiceNumber);
}

void GameManager::OnRollDiceFinish(int number) {
    // A roll belongs to the turn it arrived in. The roller's client may move and the server name the next
    // player while the die here still spins; that number is then not the new turn's.
    if (UserTurnId() != _rollTurnUserId) {
        Logger::Log::Info("Ludo:: GameManager:: OnRollDiceFinish:: the roll of " + _rollTurnUserId +
                          "'s turn ended after the turn passed; it decides nothing.");
        return;
    }
    // The number and the six are stored on every client, including those that decide nothing
    // below, because ApplyMoveFlow reads _playerGot6 when it replays another player's capture.
    _diceNumber = number;
    _playerGot6 = number == 6;
    // From here on just one client acts for the roll: the roller's own, or in a bot match this one
    // for everybody. The others wait for the move and turn events.
    if (!(_isMyTurn || _startedWithBot) || !_state || IsMatchOver()) return;
    const std::string turnUser = UserTurnId();
    std::vector<TokenController*> movable;
    try {
        movable = GetMovableTokens(turnUser, number);
    } catch (const std::out_of_range&) {
        Logger::Log::Warning("Ludo:: GameManager:: OnRollDiceFinish:: " + turnUser +
                             " has no seat in the match");
        return;
    }
    const bool local = turnUser == _localPlayerId;
    // With several candidates the local player gets a freshly started timer and picks by clicking,
    // while a bot's pick is made in BotChoiceFlow. Both continue later from _diceNumber, so this
    // method is finished here.
    if (movable.size() > 1) {
        if (local) {
            ShowTurnText("SELECT_YOUR_TOKEN", turnUser);
            for (auto* t : movable)
                if (t->UserId() == _localPlayerId) t->SetAsSelectable();
            if (_matchTimer) _matchTimer->RestartTimer();
        } else if (_startedWithBot) {
            // References are stored instead of pointers because the choice is made after a delay,
            // when a token may no longer exist.
            std::vector<Engine::Ref<TokenController>> refs;
            for (auto* t : movable)
                refs.emplace_back(*t);
            Engine::StartFlow(*this, BotChoiceFlow(std::move(refs), turnUser));
        }
        return;
    }
    if (movable.size() == 1) {
        auto* token = movable.front();
        const auto target = _state->Target({token->Seat(), token->Number()}, number);
        if (!target) {
            SkipTurn();
            return;
        }
        if (local) {
            Engine::StartFlow(*this, MoveTokenFlow(Engine::Ref<TokenController>(*token), *target));
            return;
        }
        // A bot's move reaches the board through the move event, which OnMoveToken ignores on the
        // local player's turn. It must therefore go out before the turn is passed on, or a move
        // followed by the local player's turn would be lost.
        EmitMove(token->TokenId(), *target);
        if (_playerGot6)
            RaiseTurn(turnUser);
        else
            ChangeTurnToNext(turnUser);
        _playerGot6 = false;
        return;
    }
    // No token can move here. Any number but six ends the turn, whereas a six keeps it and grants
    // another roll; in a bot match raising the same user's turn again is what makes the AI roll
    // once more.
    if (!_playerGot6) {
        SkipTurn();
        return;
    }
    if (_startedWithBot) RaiseTurn(turnUser);
    if (IsMatchOver()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    if (local) {
        if (auto* d = dice.Get()) d->SetAsRollable();
        ShowTurnText("ROLL_YOUR_PRIZE", _localPlayerId);
    } else {
        ShowTurnText("ROLL_OPPONENT_PRIZE", turnUser);
    }
}

// Stands in for a bot's click when several tokens can move. The wait is rounded to whole seconds
// before it becomes milliseconds, so 1.4 gives 1000 and 1.6 gives 2000. The random index leaves
// out its upper bound: three candidates give 0, 1 or 2.
Engine::Task<> GameManager::BotChoiceFlow(std::vector<Engine::Ref<TokenController>> movable,
                                          std::string userId) {
    const float wait = Engine::Random::Range(AI::_SELECT_TOKEN_DELAY.x, AI::_SELECT_TOKEN_DELAY.y);
    co_await Engine::Tasks::Delay(static_cast<int64_t>(std::nearbyint(wait)) * 1000);
    if (IsMatchOver() || !_state || movable.empty()) co_return;
    auto* token =
        movable[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(movable.size())))].Get();
    if (!token) co_return;
    // The target is worked out after the delay from the current rule state, and if the token can
    // no longer move, nothing is emitted.
    if (const auto target = _state->Target({token->Seat(), token->Number()}, _diceNumber)) {
        EmitMove(token->TokenId(), *target);
        if (_playerGot6)
            RaiseTurn(userId);
        else
            ChangeTurnToNext(userId);
    }
    _playerGot6 = false;
}

void GameManager::SelectToken(TokenController& token) {
    Engine::StartFlow(*this, SelectTokenFlow(Engine::Ref<TokenController>(token)));
}

// Turns a click into a move. It waits until the board is still, then finds the token again and
// takes its target from the last finished roll; a token without a target gives the turn away.
Engine::Task<> GameManager::SelectTokenFlow(Engine::Ref<TokenController> ref) {
    if (!_isMyTurn) co_return;
    while (IsTokenMoving())
        co_await Engine::Tasks::Delay(100);
    auto* token = ref.Get();
    if (!token || !_state || IsMatchOver()) co_return;
    if (const auto target = _state->Target({token->Seat(), token->Number()}, _diceNumber))
        Engine::StartFlow(*this, MoveTokenFlow(ref, *target));
    else
        SkipTurn();
}

Engine::Task<> GameManager::MoveTokenFlow(Engine::Ref<TokenController> ref, int target) {
    // While an earlier post is unanswered a further move is dropped, so a second click cannot send
    // the same roll twice. Moves outside the local player's turn are dropped as well.
    if (_pending || !_isMyTurn) co_return;
    while (IsTokenMoving())
        co_await Engine::Tasks::Delay(100);
    auto* token = ref.Get();
    if (!token || IsMatchOver()) co_return;
    const std::string tokenId = token->TokenId();
    // The mover and its six are this move's own: the server's turn event may arrive while the post is
    // answered, naming the mover again (after a six) or the next player, and must not change them.
    const std::string mover = UserTurnId();
    const bool gotSix = _playerGot6;
    // The board is changed at once, without waiting for the server's answer, so the player sees
    // the token move immediately.
    ApplyMove(*token, target);
    if (_startedWithBot) {
        EmitMove(tokenId, target);
    } else if (auto* client = Client()) {
        // Posts can overlap, for example a move and the return of its victim, so they are counted.
        // With two under way the first answer leaves the count at 1 and _pending true; the second
        // brings it to 0 and clears the flag.
        ++_pendingPosts;
        _pending = true;
        // The last argument tells the server whether the turn should pass: false after a six, true
        // otherwise.
        co_await client->MoveToken(MatchId(), tokenId, RestModels::MoveTokenPacket(target, !gotSix));
        _pending = --_pendingPosts > 0;
    }
    if (IsMatchOver()) co_return;
    if (gotSix) {
        // The turn may have changed while the post was awaited, so the die is opened just if it is
        // still the local player's turn.
        if (_isMyTurn) {
            if (auto* d = dice.Get()) d->SetAsRollable();
            ShowTurnText("ROLL_YOUR_PRIZE", _localPlayerId);
        } else {
            ShowTurnText("ROLL_OPPONENT_PRIZE", UserTurnId());
        }
        if (_matchTimer) _matchTimer->RestartTimer();
        RaiseTurn(mover);
    } else {
        ChangeTurnToNext(mover);
    }
    _playerGot6 = false;
}

void GameManager::OnMoveToken(const SocketMove& packet) {
    // The local player's own moves were already applied in MoveTokenFlow, so an echo arriving
    // during that turn must not be applied again.
    if (_isMyTurn || !_state) return;
    auto* token = FindToken(packet.TokenId);
    auto* target = FindPosition(packet.ToPosition);
    if (!token || !target) {
        Logger::Log::NetworkWarning(
            "Ludo:: GameManager:: OnMoveToken:: no such token or position, the move is ignored. Data: " +
            Engine::Json::ToText(packet));
        return;
    }
    ApplyMove(*token, packet.ToPosition);
}

void GameManager::ApplyMove(TokenController& token, int target) {
    Engine::StartFlow(*this, ApplyMoveFlow(Engine::Ref<TokenController>(token), target));
}

// Applies one move to the rule state and then shows it. Selection ends first, so no second token
// can be chosen for the same roll. A refused move leaves through a catch block before anything
// moves in the scene. After that a captured token goes home, the mover walks or is placed, and
// scoring waits until the board is still.
Engine::Task<> GameManager::ApplyMoveFlow(Engine::Ref<TokenController> ref, int target) {
    MakeAllTokensUnselectable();
    auto* token = ref.Get();
    if (!token || !_state) co_return;
    const LudoToken moving{token->Seat(), token->Number()};
    MoveOutcome outcome;
    try {
        // a victim is sent to the first free home spot of its colour: the board must show one
        if (!_board->IsGoalOf(LudoBoard::ColorOf(moving.Seat), target))
            if (const auto victim = _state->OccupantOf(target); victim && victim->Seat != moving.Seat)
                GetEmptyInitPosition(victim->Seat);
        outcome = _state->MoveToken(moving, target);
    } catch (const std::runtime_error& e) {
        // std::runtime_error derives from std::exception, so its handler has to stand first. It
        // also receives the error of GetEmptyInitPosition when the victim's colour has no free
        // home spot.
        Logger::Log::Error(e.what());
        co_return;
    } catch (const std::exception& e) {
        Logger::Log::Warning(std::string("Ludo:: GameManager:: OnMoveToken:: the move is not allowed: ") +
                             e.what());
        co_return;
    }
    if (!outcome.Moved) co_return;
    std::vector<Engine::Ref<PositionController>> walk;
    if (!outcome.Walk.empty()) {
        for (int index : outcome.Walk)
            if (auto* square = FindPosition(index)) walk.emplace_back(*square);
        Logger::Log::Info("LudoGameManager:: GetPositionsToPass:: ", walk.size(), " houses must pass");
    }
    if (outcome.Captured) {
        // The victim goes home before the mover claims the square, so the square is vacated and
        // then taken. The six is read now and passed by value, because PostMoveFlow waits and
        // MoveTokenFlow clears _playerGot6 when it ends.
        for (const auto& vref : _allTokens) {
            auto* victim = vref.Get();
            if (!victim || victim->Seat() != outcome.Captured->Seat ||
                victim->Number() != outcome.Captured->Token)
                continue;
            if (auto* spot = FindPosition(outcome.CapturedTo)) victim->PlaceAt(*spot);
            Engine::StartFlow(*this, PostMoveFlow(victim->TokenId(), outcome.CapturedTo, !_playerGot6));
            break;
        }
    }
    // Without squares to walk over, the token is put straight onto the target.
    if (walk.empty()) {
        if (auto* spot = FindPosition(target)) token->PlaceAt(*spot);
    } else {
        token->Walk(std::move(walk));
    }
    // The point is given when the walk has ended, so the score on screen does not run ahead of the
    // token. The reference is resolved again because the token may have been destroyed meanwhile.
    while (IsTokenMoving())
        co_await Engine::Tasks::Delay(100);
    token = ref.Get();
    if (!token) co_return;
    if (outcome.ReachedGoal) {
        token->SetReachedEnd();
        IncreaseUserScore(token->UserId(), 1);
        UpdateScoresUI();
    }
    if (AnyPlayerDone()) EndGame(false);
}

// The victim of a capture goes home on every client that replays the capture; each posts it.
Engine::Task<> GameManager::PostMoveFlow(std::string tokenId, int target, bool shouldChangeTurn) {
    // The mover's post goes first: this flow holds back until no post is pending and then until
    // the tokens stand still.
    while (_pending)
        co_await Engine::Tasks::Delay(100);
    while (IsTokenMoving())
        co_await Engine::Tasks::Delay(100);
    if (_startedWithBot) {
        EmitMove(tokenId, target);
        co_return;
    }
    auto* client = Client();
    if (!client || IsMatchOver()) co_return;
    ++_pendingPosts;
    _pending = true;
    co_await client->MoveToken(MatchId(), tokenId, RestModels::MoveTokenPacket(target, shouldChangeTurn));
    _pending = --_pendingPosts > 0;
}

void GameManager::EmitMove(const std::string& tokenId, int target) {
    auto socket = Socket();
    if (!socket) return;
    SocketMove packet;
    packet.TokenId = tokenId;
    packet.ToPosition = target;
    // The packet names the user whose turn it is at this moment, which for a captured token is not
    // its owner.
    packet.UserId = UserTurnId();
    socket->LudoSocket().OnMoveToken.Emit(packet);
}

void GameManager::RaiseTurn(const std::string& userId) {
    // The turn goes out through the socket handler, whose turn event the bots listen to as well,
    // instead of by a direct call to OnTurnChanged.
    if (auto socket = Socket()) socket->EmitOnTurnChanged(UserTurnPacket{userId});
}

void GameManager::ChangeTurnToNext(const std::string& currentUserId) {
    if (_users.empty()) return;
    // Turns follow the order of _users and wrap around: with four users, place 3 leads to (3 + 1)
    // % 4 = 0. An unknown id keeps place at -1, which gives the first user.
    int place = -1;
    for (size_t i = 0; i < _users.size(); ++i)
        if (_users[i]->Id == currentUserId) place = static_cast<int>(i);
    RaiseTurn(_users[static_cast<size_t>(place + 1) % _users.size()]->Id);
}

void GameManager::SkipTurn() {
    // A bot match passes the turn on here. With people the skip is just posted, and this client
    // raises no turn of its own.
    if (_startedWithBot)
        ChangeTurnToNext(UserTurnId());
    else
        Engine::StartFlow(*this, SkipTurnFlow());
}

Engine::Task<> GameManager::SkipTurnFlow() {
    auto* client = Client();
    if (!client) co_return;
    // The skip counts as a pending post, so MoveTokenFlow refuses moves until the server has
    // answered.
    ++_pendingPosts;
    _pending = true;
    co_await client->SkipTurn(MatchId());
    _pending = --_pendingPosts > 0;
}

void GameManager::UpdateScoresUI() {
    auto* v = _view.Get();
    if (!v) return;
    for (size_t i = 0; i < _users.size() && i < 4; ++i)
        v->SetPlayerScore(static_cast<int>(i), _users[i]->Score);
}

void GameManager::OnMatchEnd(const MatchEndPacket& packet) {
    OnlineGameManager::OnMatchEnd(packet);
    if (auto* v = _view.Get()) {
        v->ShowResults(packet);
        v->HideTimer();
        v->HideTurn();
    }
    // The timer, the die and the tokens are all shut off, so neither a timeout nor a late click
    // can act on the finished match.
    if (_matchTimer) _matchTimer->StopTimer();
    if (auto* d = dice.Get()) {
        d->SetAsNotRollable();
        d->GameObject().SetActive(false);
    }
    MakeAllTokensUnselectable();
}

} // namespace Games::Ludo
