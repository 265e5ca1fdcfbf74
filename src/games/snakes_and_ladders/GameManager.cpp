/*
 * Runs a snakes and ladders match on this client, online or against bots. A roll arrives on the
 * socket channel, spins the die, and is judged in OnRollDiceFinish against _state, which holds the
 * rules' view of the pawns; the blocks hold the view on screen, and both must be changed together.
 * Walks of the local player and of others meet in ApplyWalkFlow, followed by the jumps and the
 * scores. Online, moves and skips are posted to the server; in a bot match the manager raises
 * moves and turns itself on the same channels. MatchStartFlow must have made the pawns and _state
 * before a roll can count.
 */
#include "games/snakes_and_ladders/GameManager.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/tween/Tweening.h"
#include "foundation/InfoPopup.h"
#include "foundation/Log.h"
#include "games/snakes_and_ladders/AI.h"
#include "games/snakes_and_ladders/GameManagerView.h"
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "games/snakes_and_ladders/SnakeLadderSocket.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <algorithm>

namespace Games::SnakeAndLadder {

using Game::Network::NetworkClient;
using Board = SnakeLadderBoard;

namespace {

using Logger::Log::Error;
using Logger::Log::Info;
using Logger::Log::NetworkWarning;
using Logger::Log::Warning;

// Null without a network client; the callers then raise or subscribe to nothing.
std::shared_ptr<Game::Network::Socket::SocketHandler> Socket() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().SocketHandler();
}

} // namespace

std::vector<IAction*> BoardPreset::GetActions() const {
    std::vector<IAction*> actions;
    auto* root = Object.Get();
    if (!root) return actions;
    // Ladders are listed before snakes, and the actions run in this order: a pawn that a ladder
    // sets on a snake's mouth is taken on by that snake in the same pass.
    for (auto* ladder : root->GetComponentsInChildren<LadderController>(true))
        actions.push_back(ladder);
    for (auto* snake : root->GetComponentsInChildren<SnakeController>(true))
        actions.push_back(snake);
    return actions;
}

// The pointer is into the service handler and is not owned here. It is fetched for each use and
// may be null.
Game::Network::Rest::Services::Games::SnakeLadder::SnakeLadderGame* GameManager::Client() const {
    if (!NetworkClient::HasInstance()) return nullptr;
    const auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().SnakeLadderGame() : nullptr;
}

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    return Client();
}

// --- lookups ---

NutController* GameManager::NutOf(const std::string& userId) const {
    if (auto* mine = _myNut.Get(); mine && mine->UserId() == userId) return mine;
    for (const auto& ref : _opponentNuts)
        if (auto* nut = ref.Get(); nut && nut->UserId() == userId) return nut;
    return nullptr;
}

// Seat 0 is the local pawn and opponents follow from 1, in the order of _opponentNuts. The number
// is an index into _state and means something on this client alone, so messages carry user ids
// instead.
int GameManager::SeatOf(const NutController& nut) const {
    if (_myNut.Get() == &nut) return 0;
    for (size_t i = 0; i < _opponentNuts.size(); ++i)
        if (_opponentNuts[i].Get() == &nut) return static_cast<int>(i) + 1;
    return -1;
}

BlockController* GameManager::SquareAt(int number) const {
    // Squares count from 1 and the list from 0: square 100 is blocks[99]. Numbers outside the list
    // give null.
    if (number < 1 || number > static_cast<int>(blocks.size())) return nullptr;
    return blocks[static_cast<size_t>(number - 1)].Get();
}

// Null for a pawn that is walking, since it left its old slot and has not been given a new one.
BlockController* GameManager::BlockHolding(const NutController& nut) const {
    for (const auto& ref : blocks)
        if (auto* b = ref.Get(); b && b->IsContainNut(nut)) return b;
    for (auto* b : {waitingBlock.Get(), initBlock.Get()})
        if (b && b->IsContainNut(nut)) return b;
    return nullptr;
}

// The place in _users serves both as the panel number for the view and as the turn order in
// ChangeTurnToNext.
int GameManager::UserIndex(const std::string& userId) const {
    for (size_t i = 0; i < _users.size(); ++i)
        if (_users[i]->Id == userId) return static_cast<int>(i);
    return -1;
}

int GameManager::OpponentIndex(const std::string& userId) const {
    for (size_t i = 0; i < _opponentPlayers.size(); ++i)
        if (_opponentPlayers[i]->Id == userId) return static_cast<int>(i);
    return -1;
}

// --- scene life ---

void GameManager::AwakeMethod() {
    OnlineGameManager::AwakeMethod();
    auto* view = GetComponent<View::GameManagerView>();
    if (view) {
        _view = Engine::Ref<View::GameManagerView>(*view);
        view->Init(*this);
    }
    // The callbacks use this manager directly, so OnDestroyMethod stops the timer.
    _matchTimer = std::make_unique<MatchTimer>(
        *this, timePerTurn,
        [this](float current, float total) {
            if (auto* v = _view.Get()) v->SetTimerTime(current, total);
        },
        [this] { EndTurnTime(); });
    if (auto* d = dice.Get()) d->RegisterController(*this);
    if (view) view->InitPlayers(PlayerCount());
    if (auto* d = dice.Get()) {
        d->SetAsNotRollable();
        d->GameObject().SetActive(false);
    }
    // Until MatchStartFlow sets InGame, RollDice refuses.
    _phase = Phase::Waiting;
    if (auto* b = waitingBlock.Get()) b->SetIndex(Board::WAITING_BLOCK);
    if (auto* b = initBlock.Get()) b->SetIndex(Board::START_BLOCK);
    if (auto socket = Socket()) {
        _socket = socket;
        auto& channel = socket->SnakeLadderSocket();
        _moveSub = channel.OnMoveToken.Add(*this, [this](const MoveTokenPacket& p) { OnMoveToken(p); });
        _rollSub = channel.OnRollDice.Add(*this, [this](const RollDicePacket& p) { OnDiceRolled(p); });
    }
    // Squares get their numbers from their place in the list, so the order of blocks is the order
    // of the board.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (auto* b = blocks[i].Get()) b->SetIndex(static_cast<int>(i) + 1);
    try {
        _board = Board::Load();
    } catch (const std::exception& e) {
        // The scene goes on without a board; MatchStartFlow tests _board and then tells the player
        // that the match cannot be set up.
        Error(std::string("SnakeAndLadder:: GameManager:: AwakeMethod:: the board could not be loaded: ") +
              e.what());
    }
}

void GameManager::OnDestroyMethod() {
    OnlineGameManager::OnDestroyMethod();
    // Held weakly, so the subscriptions are taken back if the socket still exists and nothing is
    // needed if it does not.
    if (auto socket = _socket.lock()) {
        socket->SnakeLadderSocket().OnMoveToken.Remove(_moveSub);
        socket->SnakeLadderSocket().OnRollDice.Remove(_rollSub);
    }
    _socket.reset();
    if (_matchTimer) _matchTimer->StopTimer();
}

void GameManager::StartWithBot() {
    // One seat is the local player's: a match of 4 gets 3 bots.
    AddBotIds(PlayerCount() - 1);
    GameManagerBase::StartWithBot();
    for (const auto& id : botsIds)
        GameObject().AddComponent<AI>().Init(id);
    // Raised last, when each bot has its id and its subscription. The local player has the first
    // turn.
    RaiseTurn(_localPlayerId);
}

void GameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    // Read before the base class handles the packet, to tell the call that starts the match from a
    // repeated or premature one; the setup below must run once, as it would otherwise make the
    // pawns again.
    const bool wasStarted = IsMatchStarted();
    OnlineGameManager::OnMatchStartAsync(packet);
    if (wasStarted || !IsMatchStarted()) return;
    if (auto* v = _view.Get())
        for (size_t i = 0; i < _users.size(); ++i) {
            const auto& user = _users[i];
            const Engine::Color color = user->Id == _localPlayerId
                                            ? GetLocalPlayerColor()
                                            : GetOpponentPlayerColor(OpponentIndex(user->Id));
            v->SetUserInfo(user->Info, color, static_cast<int>(i));
        }
    Engine::StartFlow(*this, MatchStartFlow(packet.Id));
}

Engine::Task<> GameManager::MatchStartFlow(std::string matchId) {
    auto* client = Client();
    if (!client) co_return;
    auto info = co_await client->GetInfo(matchId);
    // The match can end while the request is under way, and then nothing more is set up.
    if (!info.Success || IsMatchOver()) co_return;
    for (const auto& preset : presets)
        if (auto* o = preset.Object.Get()) o->SetActive(false);
    _currentPreset = nullptr;
    for (const auto& preset : presets)
        if (preset.Id == info.Data.BoardPreset) _currentPreset = &preset;
    // The preset must be known twice: in the scene, which draws it, and in the board data, which
    // _state plays by.
    if (!_currentPreset || !_board || !_board->FindPreset(info.Data.BoardPreset)) {
        _currentPreset = nullptr;
        ShowUnknownPreset(info.Data.BoardPreset);
        co_return;
    }
    if (auto* o = _currentPreset->Object.Get()) o->SetActive(true);
    // With a player missing the phase stays as it was, so the local die cannot be rolled.
    if (static_cast<int>(_users.size()) == PlayerCount()) {
        if (_matchTimer) _matchTimer->RestartTimer();
        _phase = Phase::InGame;
        if (auto* d = dice.Get()) d->GameObject().SetActive(true);
        if (auto* v = _view.Get()) v->ShowTimer();
    }
    MakeNuts();
    // The turn is given after the pawns and _state are made, so that a roll in it finds a pawn to
    // move.
    OnTurnChanged(UserTurnPacket{info.Data.TurnUserId});
}

void GameManager::MakeNuts() {
    auto* start = initBlock.Get();
    if (!start) return;
    auto make = [&](size_t templateIndex, const std::string& userId, const std::string& name) -> NutController* {
        // Template 0 is for the local player and template i + 1 for opponent i; without a template
        // there is no pawn.
        if (templateIndex >= nuts.size()) return nullptr;
        auto& nut = Engine::Instantiate<NutController>(Engine::Templates::Get(nuts[templateIndex]),
                                                       &start->GameObject());
        nut.GameObject().SetName(name);
        nut.Setup(userId);
        // The start block's index is below zero, so Normal seats the pawn at once here.
        start->AssignNut(nut, MoveType::Normal);
        return &nut;
    };
    if (auto* mine = make(0, _localPlayerId, "myNut")) _myNut = Engine::Ref<NutController>(*mine);
    for (size_t i = 0; i < _opponentPlayers.size(); ++i)
        if (auto* nut = make(i + 1, _opponentPlayers[i]->Id, "opponentNut" + std::to_string(i + 1)))
            _opponentNuts.emplace_back(*nut);
    start->UpdateFormation();
    const int pawns = static_cast<int>(_opponentNuts.size()) + (_myNut.Get() ? 1 : 0);
    // Without _state a finished roll and a walk both return early, which is how the match stays
    // still after this warning.
    if (!_myNut.Get() || pawns < 2 || pawns > Board::MAX_PAWNS) {
        Warning("SnakeAndLadder:: GameManager:: MakeNuts:: " + std::to_string(pawns) +
             " pawns make no match; nothing will be played");
        return;
    }
    _state = std::make_unique<SnakeLadderState>(_board, _currentPreset->Id, pawns);
}

void GameManager::ShowUnknownPreset(const std::string& presetId) {
    NetworkWarning("SnakeAndLadder:: GameManager:: OnMatchStartAsync:: the board preset \"" + presetId +
                "\" is not one of this client's boards; the match cannot be set up.");
    if (!infoPopup) return;
    auto& popup = Engine::Instantiate<InfoPopup>(infoPopup);
    // The popup may outlive the manager, so its button tests the reference before it leaves the
    // game.
    Engine::Ref<GameManager> self(*this);
    popup.Setup(Engine::L10n::Localization::GetString("SharedGame_UI", "BOARD_NOT_AVAILABLE"), std::nullopt,
                Engine::L10n::Localization::GetString("SharedGame_UI", "RETURN_TO_MENU"), [self] {
                    if (auto* m = self.Get()) m->LeaveGame();
                });
}

void GameManager::OnLeaveUser(const UserLeavePacket& packet) {
    // Found and cleared before the base class handles the leave, so the number fits the list as it
    // was with this user in it.
    const int index = UserIndex(packet.UserId);
    if (index < 0) return;
    if (auto* v = _view.Get()) v->ClearUserInfo(index);
    OnlineGameManager::OnLeaveUser(packet);
}

// --- turns ---

void GameManager::ShowTurnText(const std::string& key, Engine::Color color) {
    auto* v = _view.Get();
    if (!v) return;
    // The marker is put where the name belongs in the translated text, then found again to split
    // it: a text of the marker and " plays" gives an empty run, the name and " plays". This lets
    // each language place the name where it likes.
    const std::string marker = "\x01";
    const std::string text = Engine::L10n::Localization::GetString("SharedGame_UI", key, marker);
    std::vector<Engine::Ui::TextRun> runs;
    const auto at = text.find(marker);
    if (at == std::string::npos) {
        runs.push_back(Engine::Ui::TextRun::Markup(text));
    } else {
        // the player's name is shown as typed, never read as markup
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(0, at)));
        runs.push_back(Engine::Ui::TextRun::Plain(GetUsernameById(UserTurnId()).value_or("")));
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(at + marker.size())));
    }
    v->SetTurnText(std::move(runs), color);
}

void GameManager::OnTurnChanged(const UserTurnPacket& packet) {
    // The base class comes first; what follows reads UserTurnId() and _isMyTurn for the new turn.
    OnlineGameManager::OnTurnChanged(packet);
    // A turn message that comes in after the end must not start the timer or wake the die again.
    if (_phase == Phase::Finished || IsMatchOver()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    if (auto* v = _view.Get()) {
        v->ShowTurn();
        v->SetPlayerTurn(UserIndex(UserTurnId()));
    }
    if (_isMyTurn) {
        if (auto* d = dice.Get()) d->SetAsRollable();
        ShowTurnText("YOUR_TURN", GetLocalPlayerColor());
    } else {
        if (auto* d = dice.Get()) d->SetAsNotRollable();
        ShowTurnText(PlayerCount() == 2 ? "OPPONENT_TURN" : "SOMEONE_TURN", GetCurrentTurnOpponentColor());
    }
}

// Raises the turn on the socket, also when it stays with the same player; the calls to it here are
// made in bot matches.
void GameManager::RaiseTurn(const std::string& userId) {
    if (auto socket = Socket()) socket->EmitOnTurnChanged(UserTurnPacket{userId});
}

void GameManager::ChangeTurnToNext(const std::string& currentUserId) {
    if (_users.empty()) return;
    const int place = UserIndex(currentUserId);
    // Wraps round: with 4 users, place 3 gives (3 + 1) % 4 = 0. A user who is not in the list has
    // place -1, so the turn goes to the first one.
    RaiseTurn(_users[static_cast<size_t>(place + 1) % _users.size()]->Id);
}

// --- rolls ---

bool GameManager::RollDice() {
    // the die waits only on the local player's turn; the test keeps a stray click from rolling for others
    if (IsMovingNut() || !_isMyTurn || _phase != Phase::InGame || IsMatchOver()) return false;
    if (auto* d = dice.Get(); d && d->IsRolling()) return false; // another player's roll still spins
    // The answer is not used here: the number comes in as a message to OnDiceRolled, and true
    // means just that the roll was let through.
    if (auto* client = Client()) Engine::StartFlow(*this, client->RollDice(MatchId()));
    return true;
}

void GameManager::OnDiceRolled(const RollDicePacket& packet) {
    // Refused before it is noted in _rollTurns, which must hold entries for rolls that the die
    // really shows.
    if (packet.DiceNumber < 1 || packet.DiceNumber > 6) {
        NetworkWarning("SnakeAndLadder:: GameManager:: OnDiceRolled:: a number outside 1 to 6 is ignored. Data: " +
                    Engine::Json::ToText(packet));
        return;
    }
    // The spin does not count against the player's time; the timer is restarted by the move, the
    // extra roll or the next turn.
    if (_matchTimer) _matchTimer->PauseTimer();
    // Entries leave at the front in OnRollDiceFinish, so the order of arrival must be the order in
    // which the rolls finish.
    _rollTurns.push_back(UserTurnId());
    if (auto* d = dice.Get()) d->OnDiceRolled(packet.DiceNumber);
}

// Goes out on the channel this manager listens to, so a bot's roll passes the same range test and
// die as one from the server.
void GameManager::EmitRoll(const RollDicePacket& packet) {
    auto socket = Socket();
    if (!socket) return;
    socket->SnakeLadderSocket().OnRollDice.Emit(packet);
}

// The move comes back through OnMoveToken, which walks a bot's pawn, or passes the turn after the
// local player's own move.
void GameManager::EmitMove(const std::string& userId, int square) {
    auto socket = Socket();
    if (!socket) return;
    MoveTokenPacket packet;
    packet.UserId = userId;
    packet.ToPosition = square;
    socket->SnakeLadderSocket().OnMoveToken.Emit(packet);
}

void GameManager::OnRollDiceFinish(int value) {
    // A roll belongs to the turn it arrived in. The roller's client may walk and the server name the next
    // player while the die here still spins; that number then decides nothing for the new turn.
    std::string rollTurn;
    if (!_rollTurns.empty()) {
        rollTurn = std::move(_rollTurns.front());
        _rollTurns.pop_front();
    }
    if (UserTurnId() != rollTurn) {
        Info("SnakeAndLadder:: GameManager:: OnRollDiceFinish:: the roll of " + rollTurn +
             "'s turn ended after the turn passed; it decides nothing.");
        return;
    }
    // A match without _state, or one that is over, lets the number fall.
    if (!_state || IsMatchOver() || value < 1 || value > 6) return;
    const std::string turnUser = UserTurnId();
    auto* nut = NutOf(turnUser);
    if (!nut) {
        Warning("SnakeAndLadder:: GameManager:: OnRollDiceFinish:: " + turnUser + " has no pawn in the match");
        return;
    }
    const int seat = SeatOf(*nut);
    _playerGotSix = value == 6;
    // A copy for this call, since _playerGotSix is shared with the move flows and is cleared
    // below.
    const bool six = _playerGotSix;
    // False just for a bot's pawn. Online it is also true for an opponent, but MoveNutToBlock then
    // returns because it is not the local turn, and the pawn walks when its OnMoveToken message
    // arrives.
    const bool ownMove = !_startedWithBot || turnUser == _localPlayerId;
    const auto move = _state->LegalMove(seat, value);
    switch (move.Type) {
    case SnakeLadderMove::Kind::ToWaitingBlock:
        // No walk follows, so the rules are updated here; a Walk is entered in _state by
        // ApplyWalkFlow.
        _state->Apply(move);
        if (auto* from = BlockHolding(*nut)) from->RemoveNut(*nut);
        if (auto* wait = waitingBlock.Get()) wait->AssignNut(*nut, MoveType::Normal);
        AnotherRoll();
        break;
    case SnakeLadderMove::Kind::Skip:
        SkipTurn();
        break;
    case SnakeLadderMove::Kind::Stay:
        // The pawn cannot use the number but its player keeps the turn.
        AnotherRoll();
        break;
    case SnakeLadderMove::Kind::Walk: {
        const bool fromWaiting = move.From == Board::WAITING_BLOCK;
        if (fromWaiting) {
            // Taken out now, so ApplyWalkFlow will find no block holding the pawn and has nothing
            // left to remove.
            if (auto* wait = waitingBlock.Get()) wait->RemoveNut(*nut);
        } else if (six) {
            // For a six by a pawn already on the board, the extra roll is announced before the
            // walk starts.
            AnotherRoll();
        }
        auto* target = SquareAt(move.To);
        if (!target) break;
        if (ownMove) {
            MoveNutToBlock(*nut, *target);
        } else {
            EmitMove(turnUser, move.To);
            // A bot leaving the waiting block gets its extra roll after the move is raised;
            // without a six the turn passes on.
            if (fromWaiting && six) AnotherRoll();
            if (!six) ChangeTurnToNext(turnUser);
            // OnMoveToken reads the flag to decide the turn after the local player's move, so a
            // bot's six is not left in it.
            _playerGotSix = false;
        }
        break;
    }
    }
    // The turn stays with the local player after a six, so the die is opened again here. RollDice
    // still refuses while a pawn is moving.
    if (_playerGotSix && _isMyTurn && !IsMatchOver())
        if (auto* d = dice.Get()) d->SetAsRollable();
}

void GameManager::AnotherRoll() {
    // In a bot match the same player is named again, which makes a bot roll once more. It comes
    // before the text below, because OnTurnChanged writes the ordinary turn text.
    if (_startedWithBot) RaiseTurn(UserTurnId());
    if (IsMatchOver()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    if (_isMyTurn)
        ShowTurnText("ROLL_YOUR_PRIZE", GetLocalPlayerColor());
    else
        ShowTurnText("ROLL_OPPONENT_PRIZE", GetCurrentTurnOpponentColor());
}

// Online the skip is posted by the client whose turn it is; the others do nothing and wait for the
// next turn message.
void GameManager::SkipTurn() {
    if (_startedWithBot)
        ChangeTurnToNext(UserTurnId());
    else if (_isMyTurn)
        Engine::StartFlow(*this, SkipTurnFlow());
}

Engine::Task<> GameManager::SkipTurnFlow() {
    auto* client = Client();
    if (!client) co_return;
    ++_pendingPosts;
    _isPending = true;
    co_await client->SkipTurn(MatchId());
    // Posts can overlap, so they are counted: with two under way, the first to return leaves 1 and
    // _isPending stays true; the second leaves 0 and clears it.
    _isPending = --_pendingPosts > 0;
}

// --- moves ---

void GameManager::MoveNutToBlock(NutController& nut, BlockController& block) {
    // Lets through just the local turn, and no new move while an earlier post is unanswered.
    if (_isPending || !_isMyTurn) return;
    Engine::StartFlow(*this, MoveNutFlow(Engine::Ref<NutController>(nut), block.Index()));
}

// Takes a reference and a square number and looks both up again, since the pawn may be gone when
// the flow runs.
Engine::Task<> GameManager::MoveNutFlow(Engine::Ref<NutController> ref, int square) {
    auto* nut = ref.Get();
    auto* block = SquareAt(square);
    if (!nut || !block) co_return;
    // The walk starts before the server has answered, so the local player sees no delay.
    OnMoveNutToBlock(*nut, *block);
    if (_matchTimer) _matchTimer->RestartTimer();
    if (_startedWithBot) {
        // Without a server, the raised move is what passes the turn, in the last lines of
        // OnMoveToken.
        EmitMove(UserTurnId(), square);
        co_return;
    }
    auto* client = Client();
    if (!client) co_return;
    ++_pendingPosts;
    _isPending = true;
    // The six goes along with the move and is cleared once the post has returned.
    co_await client->MoveToken(MatchId(), square, _playerGotSix);
    _playerGotSix = false;
    _isPending = --_pendingPosts > 0;
}

void GameManager::OnMoveToken(const MoveTokenPacket& packet) {
    if (!packet.IsMe()) {
        auto* nut = NutOf(packet.UserId);
        auto* square = Board::IsSquare(packet.ToPosition) ? SquareAt(packet.ToPosition) : nullptr;
        // Another player's message may not move the local pawn, nor name a square off the board.
        if (!nut || nut == _myNut.Get() || !square) {
            NetworkWarning("SnakeAndLadder:: GameManager:: OnMoveToken:: no such pawn or square, the move is "
                        "ignored. Data: " +
                        Engine::Json::ToText(packet));
            return;
        }
        if (IsMatchOver()) return;
        OnMoveNutToBlock(*nut, *square);
        return;
    }
    if (!_startedWithBot) return; // the own move, applied before it was posted
    // Here in a bot match, after the local player's move: a six keeps the turn, another number
    // gives it to the next user.
    if (_playerGotSix)
        RaiseTurn(_localPlayerId);
    else
        ChangeTurnToNext(_localPlayerId);
}

void GameManager::OnMoveNutToBlock(NutController& nut, BlockController& block) {
    Engine::StartFlow(*this, ApplyWalkFlow(Engine::Ref<NutController>(nut), block.Index()));
}

Engine::Task<> GameManager::ApplyWalkFlow(Engine::Ref<NutController> ref, int square) {
    auto* nut = ref.Get();
    auto* target = SquareAt(square);
    // Without _state the pawn stays put on screen too, so that the two views cannot part.
    if (!nut || !target || !_state) co_return;
    const int seat = SeatOf(*nut);
    if (seat < 0) co_return;
    // Must come before AssignNut: the old slot would otherwise stay occupied and the pawn be found
    // in two blocks.
    if (auto* from = BlockHolding(*nut)) from->RemoveNut(*nut);
    // The rules have the pawn on its new square at once, while on screen it is still walking
    // there.
    _state->WalkTo(seat, square);
    target->AssignNut(*nut, MoveType::Normal);
    // Polls every 100 ms until no placement is open, so the jumps and the end of the match wait
    // for the pawns on screen.
    while (IsMovingNut())
        co_await Engine::Tasks::Delay(100);
    // a second after the walk, every pawn on a ladder's foot or a snake's mouth moves
    Engine::Tweening::Float(*this, 0, 1, 1).OnComplete([this] { ApplyJumps(); });
    UpdateScores();
    // Holds for whichever pawn reaches the last square, the local player's or another's.
    if (square == Board::SQUARE_COUNT) EndGame(false);
}

void GameManager::ApplyJumps() {
    if (!_currentPreset) return;
    for (auto* action : _currentPreset->GetActions())
        action->CheckForAction();
    // Follows the pawns on screen: without it the next LegalMove would still count from the
    // ladder's foot or the snake's mouth.
    if (_state) _state->ApplyJumps();
}

void GameManager::UpdateScores() {
    if (!_state) return;
    for (const auto& user : _users) {
        auto* nut = user->IsMe() ? _myNut.Get() : NutOf(user->Id);
        if (!nut) continue;
        const int seat = SeatOf(*nut);
        // The seat is checked against the number of pawns _state was made for, so Score is not
        // asked for a seat it does not have.
        if (seat >= 0 && seat < _state->PlayerCount()) SetUserScore(user->Id, _state->Score(seat));
    }
    if (auto* v = _view.Get()) v->UpdateUsersScore(_users);
}

// --- end ---

void GameManager::OnMatchEnd(const MatchEndPacket& packet) {
    OnlineGameManager::OnMatchEnd(packet);
    // From here on OnTurnChanged returns early and RollDice refuses, so late messages cannot open
    // the die again.
    _phase = Phase::Finished;
    if (auto* v = _view.Get()) {
        v->HideTimer();
        v->HideTurn();
    }
    if (auto* d = dice.Get()) {
        d->SetAsNotRollable();
        d->GameObject().SetActive(false);
    }
    if (_matchTimer) _matchTimer->StopTimer();
}

} // namespace Games::SnakeAndLadder
