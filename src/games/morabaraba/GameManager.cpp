/*
 * Runs a match on the phone by keeping the rule state, the scene's cows and the view in step.
 * Local taps and relayed packets meet in AddCowToBoard, MoveCowToPosition and ShootCow, which ask
 * the rule state first and change the scene only once it has accepted. A local move is then posted
 * to the server, or raised on the game's channel in a bot match. MatchStartFlow has to create the
 * state before play; until then taps and packets are ignored. Seat 0 is the local player
 * throughout.
 */
#include "games/morabaraba/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "foundation/Log.h"
#include "games/morabaraba/AI.h"
#include "games/morabaraba/GameManagerView.h"
#include "games/morabaraba/MorahbarabaGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "games/morabaraba/MorabarabaSocket.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <algorithm>

namespace Games::Morabaraba {

using Game::Network::NetworkClient;

namespace {


std::shared_ptr<Game::Network::Socket::SocketHandler> Socket() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().SocketHandler();
}

} // namespace

// Gives null while there is no network client or no service handler, so callers check the result
// before they post or ask for anything.
Game::Network::Rest::Services::Games::MorahbarabaGame* GameManager::Client() const {
    if (!NetworkClient::HasInstance()) return nullptr;
    const auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().MorahbarabaGame() : nullptr;
}

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    return Client();
}

// --- queries ---

std::string GameManager::OpponentId() const {
    return _opponentPlayers.empty() ? std::string() : _opponentPlayers.front()->Id;
}

// Wire id 1 is positions[0]. Position::GetPosition counts siblings instead, so this list must be
// in the same order as the points under their parent, or a packet would land on another point than
// a tap does.
Position* GameManager::FindPosition(int wireId) const {
    if (wireId < 1 || wireId > static_cast<int>(positions.size())) return nullptr;
    return positions[static_cast<size_t>(wireId - 1)].Get();
}

// Shot cows are looked at separately because ShootCow has already taken them off their side's list
// while they fade out. Taps are refused as long as this is true.
bool GameManager::IsAnimating() const {
    for (const auto* list : {&_playerCows, &_opponentCows, &_shotCows})
        for (const auto& ref : *list)
            if (auto* c = ref.Get(); c && c->IsMoving()) return true;
    return false;
}

const std::vector<Engine::Ref<Cow>>& GameManager::GetCows(const std::string& userId) const {
    return SeatOf(userId) == 0 ? _playerCows : _opponentCows;
}

std::vector<Position*> GameManager::GetAvailableAdjacentIntersections() const {
    auto* cow = _selectedCow.Get();
    auto* point = cow ? cow->CurrentPosition() : nullptr;
    return point ? point->GetAvailableAdjacents() : std::vector<Position*>{};
}

std::vector<Cow*> GameManager::GetMovableCows(const std::string& userId) const {
    std::vector<Cow*> cows;
    for (const auto& ref : GetCows(userId))
        if (auto* c = ref.Get(); c && c->CurrentPosition() && !c->CurrentPosition()->GetAvailableAdjacents().empty())
            cows.push_back(c);
    return cows;
}

// A cow with a point stands on the board; one still in the base has none and is left out. The
// result keeps the order in which the cows were made, which CowPoints passes on.
std::vector<Cow*> GameManager::GetBeatableCows(const std::string& userId) const {
    std::vector<Cow*> cows;
    for (const auto& ref : GetCows(userId))
        if (auto* c = ref.Get(); c && c->CurrentPosition()) cows.push_back(c);
    return cows;
}

// The result points into `mills`, so it holds only as long as that list isn't changed. The given
// vector is emptied first.
bool GameManager::IsAnyCriticalMills(std::vector<const MillCheck*>& lines) const {
    lines.clear();
    for (const auto& line : mills)
        if (line.GetEmptyPositions().size() == 1) lines.push_back(&line);
    return !lines.empty();
}

Position* GameManager::GetRandomEmptyPosition() const {
    std::vector<Position*> free;
    for (const auto& ref : positions)
        if (auto* p = ref.Get(); p && !p->IsOccupied()) free.push_back(p);
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
}

std::vector<int> GameManager::CowPoints(const std::string& userId) const {
    std::vector<int> points;
    for (auto* cow : GetBeatableCows(userId))
        points.push_back(cow->CurrentPosition()->GetPosition());
    return points;
}

// --- scene life ---

void GameManager::AwakeMethod() {
    OnlineGameManager::AwakeMethod();
    if (auto* view = GetComponent<GameManagerView>()) {
        _view = Engine::Ref<GameManagerView>(*view);
        view->Init(*this);
    }
    _matchTimer = std::make_unique<MatchTimer>(
        *this, timePerTurn,
        [this](float current, float total) {
            if (auto* v = _view.Get()) v->SetTimerTime(current, total);
        },
        [this] { EndTurnTime(); });
    // A failed load is logged and leaves _board null. The scene still comes up, but MatchStartFlow
    // then returns before it creates a state, so no play begins.
    try {
        _board = MorabarabaBoard::Load();
    } catch (const std::exception& e) {
        Logger::Log::Error(std::string("Morabaraba:: GameManager:: AwakeMethod:: the board could not be loaded: ") + e.what());
    }
    if (_board && static_cast<int>(positions.size()) != _board->PointCount())
        Logger::Log::Error("Morabaraba:: GameManager:: AwakeMethod:: the scene's points do not match the board");
    for (const auto& ref : positions)
        if (auto* p = ref.Get()) p->Init([this](Position& point) { OnSelectPosition(point); });
    DestroyBases();
    if (auto* v = _view.Get()) {
        v->ClearPlayerInfo();
        v->ClearOpponentInfo();
    }
    StartWaitingPhase();
    // The handler is remembered so that OnDestroyMethod can take the subscriptions off the same
    // one they were added to. The weak reference doesn't keep it alive.
    if (auto socket = Socket()) {
        _socket = socket;
        auto& channel = socket->MorabarabaSocket();
        _addSub = channel.OnAddCow.Add(*this, [this](const AddCowPacket& p) { OnAddCow(p); });
        _moveSub = channel.OnMoveCow.Add(*this, [this](const MoveCowPacket& p) { OnMoveCow(p); });
        _dropSub = channel.OnDropCow.Add(*this, [this](const DropCowPacket& p) { OnDropCow(p); });
    }
}

void GameManager::OnDestroyMethod() {
    OnlineGameManager::OnDestroyMethod();
    if (auto socket = _socket.lock()) {
        auto& channel = socket->MorabarabaSocket();
        channel.OnAddCow.Remove(_addSub);
        channel.OnMoveCow.Remove(_moveSub);
        channel.OnDropCow.Remove(_dropSub);
    }
    _socket.reset();
    if (_matchTimer) _matchTimer->StopTimer();
}

// The packet is raised on the same channel this manager listens to, so it also comes back to
// OnAddCow. The IsMe check there keeps a local placement from being applied twice; moves and drops
// work the same way.
void GameManager::EmitAddCow(const AddCowPacket& packet) {
    if (auto socket = Socket()) socket->MorabarabaSocket().OnAddCow.Emit(packet);
}

void GameManager::EmitMoveCow(const MoveCowPacket& packet) {
    if (auto socket = Socket()) socket->MorabarabaSocket().OnMoveCow.Emit(packet);
}

void GameManager::EmitDropCow(const DropCowPacket& packet) {
    if (auto socket = Socket()) socket->MorabarabaSocket().OnDropCow.Emit(packet);
}

void GameManager::EmitTurn(const std::string& userId) {
    if (auto socket = Socket()) socket->EmitOnTurnChanged(UserTurnPacket{userId});
}

// The id has to be added before the loop, which gives each bot id its own AI component on this
// object.
void GameManager::StartWithBot() {
    AddBotIds(1);
    GameManagerBase::StartWithBot();
    for (const auto& id : botsIds)
        GameObject().AddComponent<AI>().Init(id);
}

void GameManager::StartWaitingPhase() {
    if (auto* v = _view.Get()) {
        v->HideTimer();
        v->HideTurn();
    }
    if (_matchTimer) _matchTimer->StopTimer();
}

// Goes from the last child to the first, so that removing one can't shift those still to be
// visited.
void GameManager::DestroyBases() {
    for (const auto* base : {&playerCowsBase, &opponentCowsBase})
        if (auto* holder = base->Get())
            for (int i = holder->ChildCount() - 1; i >= 0; --i)
                if (auto* child = holder->GetChild(i)) Engine::Destroy(*child);
}

// The flow starts only on the change from not started to started. A repeated start packet would
// otherwise rebuild the bases and replace the rule state in the middle of play.
void GameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    const bool wasStarted = IsMatchStarted();
    OnlineGameManager::OnMatchStartAsync(packet);
    if (wasStarted || !IsMatchStarted()) return;
    Engine::StartFlow(*this, MatchStartFlow(packet.Id));
}

// The id is taken by value because the flow outlives the packet it came from. The match can end
// while the info is being fetched, so that is checked again after the wait.
Engine::Task<> GameManager::MatchStartFlow(std::string matchId) {
    auto* client = Client();
    if (!client || !_board) co_return;
    auto info = co_await client->GetInfo(matchId);
    if (!info.Success || IsMatchOver()) co_return;
    std::optional<Game::Network::Rest::Services::Games::Models::MorabarabaInfoResponse::UserHistory> mine, other;
    try {
        mine = info.Data.MyUser();
        other = info.Data.OpponentUser();
    } catch (const std::exception& e) {
        Logger::Log::NetworkWarning(std::string("Morabaraba:: GameManager:: MatchStart:: ") + e.what());
        co_return;
    }
    if (!mine) {
        Logger::Log::NetworkWarning("Morabaraba:: GameManager:: MatchStart:: the match info does not list the local player");
        co_return;
    }
    // The turn is applied before the placing phase, which shows the turn text. On the first start
    // there is no state yet, and CanMoveAnyCow counts that as able to move, so this call doesn't
    // end the match for lack of a move.
    OnTurnChanged(UserTurnPacket{info.Data.TurnUserId});
    // Negative counts become 0. When the info lists no opponent, that side gets the default number
    // of cows and its score isn't set.
    const int myCows = std::max(0, mine->InitialCows);
    const int opponentCows = other ? std::max(0, other->InitialCows) : DEFAULT_OPPONENT_COWS;
    SetUserScore(_localPlayerId, mine->Score);
    if (other) SetUserScore(OpponentId(), other->Score);
    ShowScores();
    StartPlacingPhase(myCows, opponentCows);
}

// The lists are emptied before new cows are made, so none from an earlier start stays in them. The
// rule state gets the same two counts as the bases, since each later placement takes one cow from
// both.
void GameManager::StartPlacingPhase(int myCows, int opponentCows) {
    DestroyBases();
    _playerCows.clear();
    _opponentCows.clear();
    _playerCowsInBase.clear();
    _opponentCowsInBase.clear();
    _state = std::make_unique<MorabarabaState>(_board, myCows, opponentCows);
    for (int i = 0; i < myCows; ++i)
        AddCowToBase(true);
    for (int i = 0; i < opponentCows; ++i)
        AddCowToBase(false);
    if (auto* v = _view.Get()) {
        v->ShowTurn();
        ShowTurnText();
        v->ShowTimer();
    }
    if (_matchTimer) _matchTimer->RestartTimer();
}

void GameManager::AddCowToBase(bool mine) {
    auto* base = (mine ? playerCowsBase : opponentCowsBase).Get();
    const auto& name = mine ? playerCowTemplate : opponentCowTemplate;
    if (!base || !Engine::Templates::Has(name)) {
        Logger::Log::Error("Morabaraba:: GameManager:: AddCowToBase:: no base or cow template for the side");
        return;
    }
    auto& cow = Engine::Instantiate<Cow>(Engine::Templates::Get(name), base);
    // The cow goes into two lists: the side's list, where it stays until it is shot, and the base
    // list, which it leaves when placed. The name uses the size before adding, so the first cow is
    // number 1.
    auto& list = SideCows(mine ? 0 : 1);
    cow.GameObject().SetName((mine ? "playerCow_" : "opponentCow_") + std::to_string(list.size() + 1));
    cow.Init([this](Cow& c) { OnSelectCowAsync(c); }, mine ? _localPlayerId : OpponentId());
    list.emplace_back(cow);
    SideBase(mine ? 0 : 1).emplace_back(cow);
    ++_madeCows;
}

void GameManager::OnLeaveUser(const UserLeavePacket& packet) {
    OnlineGameManager::OnLeaveUser(packet);
    if (packet.UserId != _localPlayerId)
        if (auto* v = _view.Get()) v->ClearOpponentInfo();
}

// --- turns ---

void GameManager::ShowTurnText() {
    auto* v = _view.Get();
    if (!v) return;
    v->UpdateTurn(_isMyTurn, GetUsernameById(OpponentId()).value_or(""));
}

// Without `selection` the halo stays, so a mill check or a shot can reset the mill and shootable
// marks and leave the player's chosen cow marked.
void GameManager::ClearMarks(bool selection) {
    for (const auto* list : {&_playerCows, &_opponentCows})
        for (const auto& ref : *list)
            if (auto* c = ref.Get()) {
                c->HideMillIndicator();
                c->SetAsNotShootable();
                if (selection) c->SetAsNotSelected();
            }
}

void GameManager::OnTurnChanged(const UserTurnPacket& packet) {
    OnlineGameManager::OnTurnChanged(packet);
    if (IsMatchOver()) return;
    if (_matchTimer && IsMatchStarted()) _matchTimer->RestartTimer();
    ShowTurnText();
    if (auto* v = _view.Get()) {
        if (_isMyTurn)
            v->SetTurnAsPlayer();
        else
            v->SetTurnAsOpponent();
    }
    ClearMarks(true);
    // Only the local side's ability to move is tested here. The second test lets a count of 9 go
    // on and ends the game at 10.
    if (!CanMoveAnyCow()) EndGame(false);
    if (ThreeCowsMoveCount() >= 10) EndGame(false);
}

bool GameManager::CanMoveAnyCow() const {
    return !_state || _state->CanMoveAnyCow(0);
}

void GameManager::EndTurnTime() {
    GameManagerBase::EndTurnTime();
    ForgetShot();
    ClearMarks(true);
}

// The open shot is held both here and in the rule state. Both are cleared together, or one would
// still expect a shot the other no longer allows.
void GameManager::ForgetShot() {
    _canShoot = false;
    _millCreatedBy.clear();
    if (_state) _state->ForgetShot();
}

// --- taps ---

void GameManager::OnSelectCowAsync(Cow& cow) {
    // A tap counts only in the local player's turn, with no post under way and no cow gliding or
    // fading. This keeps a second tap from acting on a board that is still changing.
    if (IsMatchOver() || _pending || !_isMyTurn || !_state || IsAnimating()) return;
    if (CurrentPhase() != Phase::Placing && CurrentPhase() != Phase::Moving) return;
    // While a shot is open, a tap can only shoot: own cows and cows still in the base are ignored,
    // and no cow can be selected. Nothing is sent if the rule state refuses the shot.
    if (_canShoot) {
        if (cow.IsMine() || !cow.CurrentPosition()) return;
        const int position = cow.CurrentPosition()->GetPosition();
        if (!ShootCow(cow)) return;
        if (_startedWithBot) {
            EmitDropCow(DropCowPacket{_localPlayerId, OpponentId(), position});
        } else if (auto* client = Client()) {
            Engine::StartFlow(*this, PostFlow(client->Drop(MatchId(), position)));
        }
        return;
    }
    if (!cow.IsMine() || !cow.CurrentPosition()) return;
    if (auto* old = _selectedCow.Get()) old->SetAsNotSelected();
    _selectedCow = Engine::Ref<Cow>(cow);
    cow.SetAsSelected();
}

void GameManager::OnSelectPosition(Position& point) {
    if (IsMatchOver() || _pending || !_isMyTurn || _canShoot || !_state || IsAnimating()) return;
    const int to = point.GetPosition();
    if (CurrentPhase() == Phase::Placing) {
        // Both the scene and the rule state must see the point as free. The cow comes from the end
        // of the base list, so the last one made is placed first.
        if (_playerCowsInBase.empty() || point.IsOccupied() || !_state->IsFree(to)) return;
        auto* cow = _playerCowsInBase.back().Get();
        if (!cow || !AddCowToBoard(*cow, point)) return;
        if (_startedWithBot)
            EmitAddCow(AddCowPacket{UserTurnId(), to});
        else if (auto* client = Client())
            Engine::StartFlow(*this, PostFlow(client->AddCow(MatchId(), to, _canShoot)));
        return;
    }
    if (CurrentPhase() != Phase::Moving) return;
    auto* cow = _selectedCow.Get();
    if (!cow || !cow->CurrentPosition() || point.IsOccupied()) return;
    // Read before the move, because MoveCowToPosition changes the cow's point and the packet or
    // post needs the one it left.
    const int from = cow->CurrentPosition()->GetPosition();
    // with four cows or more only along a line; with three or fewer anywhere free
    if (!_state->IsLegalMove(0, {from, to})) return;
    if (!MoveCowToPosition(*cow, point)) return;
    if (_startedWithBot)
        EmitMoveCow(MoveCowPacket{UserTurnId(), from, to});
    else if (auto* client = Client())
        Engine::StartFlow(*this, PostFlow(client->MoveCow(MatchId(), from, to, _canShoot)));
}

// Counts the posts under way, so taps stay shut until the last one is back: with two running, the
// first to finish leaves 1 and _pending stays true.
Engine::Task<> GameManager::PostFlow(Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> post) {
    ++_pendingPosts;
    _pending = true;
    co_await post;
    _pending = --_pendingPosts > 0;
}

// --- rule steps ---

void GameManager::Remove(std::vector<Engine::Ref<Cow>>& list, const Cow& cow) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Engine::Ref<Cow>& r) { return r.Get() == &cow; }),
               list.end());
}

// The rule state goes first and throws on an illegal placement; the cow then stays in its base and
// false tells the caller to send nothing. Once it accepts, the scene has to follow in full, or the
// two would disagree on later moves.
bool GameManager::AddCowToBoard(Cow& cow, Position& point) {
    const int seat = SeatOf(cow.UserId());
    MoveOutcome outcome;
    try {
        outcome = _state->Place(seat, point.GetPosition());
    } catch (const std::exception& e) {
        Logger::Log::NetworkWarning(std::string("Morabaraba:: GameManager:: AddCowToBoard:: ") + e.what());
        return false;
    }
    Remove(SideBase(seat), cow);
    cow.MoveToPosition(point);
    cow.GameObject().SetName("cow_" + std::to_string(point.GetPosition()));
    if (_matchTimer) _matchTimer->RestartTimer();
    // Must come after MoveToPosition: the mill marks are put on the cows found on the line's
    // points, and the cow just placed has to be one of them.
    IsMillCreated(outcome);
    CheckForChangePhase();
    return true;
}

// Works like AddCowToBoard, with the rule state asked before anything in the scene changes. The
// selection is dropped after a successful move, so the next move needs a new tap on a cow; a
// refused move keeps it.
bool GameManager::MoveCowToPosition(Cow& cow, Position& point) {
    auto* from = cow.CurrentPosition();
    if (!from) return false;
    MoveOutcome outcome;
    try {
        outcome = _state->Move(SeatOf(cow.UserId()), {from->GetPosition(), point.GetPosition()});
    } catch (const std::exception& e) {
        Logger::Log::NetworkWarning(std::string("Morabaraba:: GameManager:: MoveCowToPosition:: ") + e.what());
        return false;
    }
    cow.MoveToPosition(point);
    cow.GameObject().SetName("cow_" + std::to_string(point.GetPosition()));
    if (auto* selected = _selectedCow.Get()) selected->SetAsNotSelected();
    _selectedCow = {};
    if (_matchTimer) _matchTimer->RestartTimer();
    IsMillCreated(outcome);
    CheckForChangePhase();
    return true;
}

// Starts by clearing the previous mill's marks and shot, so a move without a mill leaves no shot
// open. Completed mills come as indexes from the rule state, which means the scene's `mills` must
// be in the order of the board's lines. An index outside the list is skipped.
void GameManager::IsMillCreated(const MoveOutcome& outcome) {
    ClearMarks(false);
    _canShoot = false;
    _millCreatedBy.clear();
    if (!outcome.MadeMill()) return;
    for (int line : outcome.CompletedMills)
        if (line >= 0 && line < static_cast<int>(mills.size()))
            for (auto* p : mills[static_cast<size_t>(line)].Points())
                if (auto* c = p->CurrentCow()) c->ShowMillIndicator();
    if (_isMyTurn) {
        for (auto* c : GetBeatableCows(OpponentId()))
            c->SetAsShootable();
        if (auto* v = _view.Get())
            v->SetTurnText({Engine::Ui::TextRun::Markup(
                               Engine::L10n::Localization::GetString("SharedGame_UI", "BEAT_OPPONENT_COW"))},
                           GetLocalPlayerColor());
        _canShoot = true;
        _millCreatedBy = _localPlayerId;
    } else {
        // The local cows are marked so the player sees what may be lost. In a bot match the shot
        // is also recorded as open for the opponent; taps can't use it, since they need _isMyTurn.
        for (auto* c : GetBeatableCows(_localPlayerId))
            c->SetAsShootable();
        if (_startedWithBot) {
            _millCreatedBy = OpponentId();
            _canShoot = true;
        }
    }
}

// The shooter is the user whose turn it is, and the cow's own user tells which side loses it. The
// score goes to the shooter, so this has to run before the turn passes on.
bool GameManager::ShootCow(Cow& cow) {
    auto* point = cow.CurrentPosition();
    if (!point) return false;
    try {
        _state->Shoot(SeatOf(UserTurnId()), point->GetPosition());
    } catch (const std::exception& e) {
        Logger::Log::NetworkWarning(std::string("Morabaraba:: GameManager:: ShootCow:: ") + e.what());
        return false;
    }
    if (point->CurrentCow() == &cow) point->ClearCow();
    Remove(SideCows(SeatOf(cow.UserId())), cow);
    if (_selectedCow.Get() == &cow) _selectedCow = {};
    // Entries whose object is gone are dropped here, so the list doesn't grow over the match. The
    // new one is kept so that IsAnimating can wait for its fade.
    _shotCows.erase(std::remove_if(_shotCows.begin(), _shotCows.end(), [](const Engine::Ref<Cow>& r) { return !r.Get(); }),
                    _shotCows.end());
    _shotCows.emplace_back(cow);
    cow.GameObject().SetName("shotCow");
    cow.Destroy();
    _canShoot = false;
    _millCreatedBy.clear();
    ClearMarks(false);
    IncreaseUserScore(UserTurnId(), 1);
    ShowScores();
    CheckForChangePhase();
    return true;
}

void GameManager::ShowScores() {
    auto* v = _view.Get();
    if (!v) return;
    if (_localPlayer) v->SetMyScore(_localPlayer->Score);
    if (!_opponentPlayers.empty()) v->SetOpponentScore(_opponentPlayers.front()->Score);
}

// Ends the game once the rule state is over. It runs last in each rule step, when board, marks and
// score are up to date, and the IsMatchOver check keeps it from ending a finished match again.
void GameManager::CheckForChangePhase() {
    if (_state && _state->IsOver() && !IsMatchOver()) EndGame(false);
}

// --- relayed moves ---

void GameManager::BadPacket(const std::string& handler, const std::string& why, const std::string& json) {
    Logger::Log::NetworkWarning("Morabaraba:: GameManager:: " + handler + ":: " + why + ", the packet is ignored. Data: " + json);
}

// Applies the other side's placement, from a person or the bot. The checks name the reason in the
// log and leave the board as it was; what passes them still has to be accepted by the rule state
// in AddCowToBoard.
void GameManager::OnAddCow(const AddCowPacket& packet) {
    if (packet.IsMe() || !_state) return;
    auto* point = FindPosition(packet.Position);
    if (!point) return BadPacket("OnAddCow", "no such point", Engine::Json::ToText(packet));
    if (point->IsOccupied()) return BadPacket("OnAddCow", "the point is taken", Engine::Json::ToText(packet));
    if (_opponentCowsInBase.empty() || CurrentPhase() != Phase::Placing)
        return BadPacket("OnAddCow", "the opponent has no cow to place", Engine::Json::ToText(packet));
    if (auto* cow = _opponentCowsInBase.back().Get()) AddCowToBoard(*cow, *point);
}

// Checks that both points exist, that a cow of the other side stands on the first and that the
// second is free. Whether the step itself is legal is left to the rule state in MoveCowToPosition.
void GameManager::OnMoveCow(const MoveCowPacket& packet) {
    if (packet.IsMe() || !_state) return;
    auto* from = FindPosition(packet.FromPosition);
    auto* to = FindPosition(packet.ToPosition);
    if (!from || !to) return BadPacket("OnMoveCow", "no such point", Engine::Json::ToText(packet));
    auto* cow = from->CurrentCow();
    if (!cow || cow->IsMine())
        return BadPacket("OnMoveCow", "no cow of the opponent stands there", Engine::Json::ToText(packet));
    if (to->IsOccupied()) return BadPacket("OnMoveCow", "the point is taken", Engine::Json::ToText(packet));
    MoveCowToPosition(*cow, *to);
}

void GameManager::OnDropCow(const DropCowPacket& packet) {
    if (packet.IsMe() || !_state) return;
    auto* point = FindPosition(packet.Position);
    if (!point) return BadPacket("OnDropCow", "no such point", Engine::Json::ToText(packet));
    auto* cow = point->CurrentCow();
    // A relayed shot can only take a cow of the local player; an empty point or one of the
    // opponent's own cows is logged and ignored.
    if (!cow || !cow->IsMine())
        return BadPacket("OnDropCow", "no cow of the local player stands there", Engine::Json::ToText(packet));
    ShootCow(*cow);
}

// --- the end ---

void GameManager::OnMatchEnd(const MatchEndPacket& packet) {
    // The base class handles the end first, then the view shows the results. Stopping the timer
    // keeps it from running out after the match and calling EndTurnTime.
    OnlineGameManager::OnMatchEnd(packet);
    if (auto* v = _view.Get()) {
        v->HideTimer();
        v->ShowResults(packet);
    }
    if (_matchTimer) _matchTimer->StopTimer();
    ClearMarks(true);
}

} // namespace Games::Morabaraba
