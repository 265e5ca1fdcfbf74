/*
 * Runs a match on the phone by joining the view-free rules to the scene's pieces, the turn timer,
 * the view and the network. Awake builds the grid and waits; the match start flow then fetches
 * turn and scores and opens the placing phase. A tapped line and a received one meet in
 * OnLineSelected, which updates the rules first and the scene after. Whose line it is follows from
 * the turn the manager holds, not from the rules object's own turn. The scene lines must keep the
 * board's numbering, since an index is used for both.
 */
#include "games/dots_and_boxes/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/localization/Localization.h"
#include "engine/ui/ColorUtility.h"
#include "foundation/Log.h"
#include "games/dots_and_boxes/AI.h"
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "games/dots_and_boxes/GameManagerView.h"
#include "games/dots_and_boxes/DotsAndBoxesSocket.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <algorithm>
#include <optional>

namespace Games::DotsAndBoxes {

using Game::Network::NetworkClient;

namespace {

// Null while there is no network client, so callers test the result before they use a channel.
std::shared_ptr<Game::Network::Socket::SocketHandler> Socket() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().SocketHandler();
}

Engine::RectTransform* RectOf(Engine::SceneObject& o) {
    return dynamic_cast<Engine::RectTransform*>(&o.GetTransform());
}

void Place(Engine::SceneObject& o, Engine::Vector2 at, std::optional<Engine::Vector2> size = std::nullopt) {
    if (auto* rect = RectOf(o)) {
        // Pieces without a RectTransform are left where they are, and without a size argument the
        // template's own size stays.
        rect->SetAnchoredPosition(at);
        if (size) rect->SetSizeDelta(*size);
    }
}

Engine::Vector2 Mid(Engine::Vector2 a, Engine::Vector2 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Saturation and value lowered by 0.85, the hue kept, opaque.
Engine::Color Darker(Engine::Color c) {
    // Both results are products: a saturation of 1 and a value of 0.8 become 0.85 and 0.68.
    float h = 0, s = 0, v = 0;
    Engine::Ui::ColorUtility::RGBToHSV(c, h, s, v);
    auto out = Engine::Ui::ColorUtility::HSVToRGB(h, s * 0.85f, v * 0.85f);
    out.a = 1;
    return out;
}

} // namespace

// The pointer is borrowed from the service handler and is null without a client or handler;
// callers check it and do not keep it.
Game::Network::Rest::Services::Games::DotsAndBoxesGame* GameManager::Client() const {
    if (!NetworkClient::HasInstance()) return nullptr;
    const auto& handler = NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().DotsAndBoxesGame() : nullptr;
}

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    return Client();
}

Engine::Color GameManager::MyBoxColor() const {
    return Darker(localPlayerColor);
}

Engine::Color GameManager::OpponentBoxColor() const {
    return Darker(GetOpponentPlayerColor(0));
}

std::string GameManager::OpponentId() const {
    return _opponentPlayers.empty() ? std::string() : _opponentPlayers.front()->Id;
}

// --- the board ---

void GameManager::InitGame() {
    // A size the board rejects by throwing leaves _state null, and the line handlers then do
    // nothing. With a missing holder the rules exist but no pieces do, which is why the lookups
    // also compare an index with the size of currentLines.
    try {
        _board = std::make_shared<const DotsAndBoxesBoard>(rowsCount, columnsCount);
    } catch (const std::exception& e) {
        Logger::Log::Error("DotsAndBoxesGameManager:: InitGame:: ", e.what());
        return;
    }
    _state = std::make_unique<DotsAndBoxesState>(_board);
    if (!holder.Get()) {
        Logger::Log::Error("DotsAndBoxesGameManager:: InitGame:: the board has no holder");
        return;
    }
    // The order matters: the lines take their thickness from the dots and are linked into boxes
    // that must exist already, and centring needs the full list of pieces.
    CreateDots();
    CreateBoxes();
    CreateLines();
    CreateFrame();
    CenterObjects();
    if (auto* v = _view.Get()) v->DrawGrid(*_state, LOCAL_SEAT);
}

void GameManager::CreateDots() {
    const float d = distanceBetweenDots;
    // The first index runs along x and the second along y, so with a distance of 100 dot_2_1 is
    // placed at (200, 100).
    currentDots.assign(static_cast<size_t>(rowsCount), {});
    for (int i = 0; i < rowsCount; ++i)
        for (int j = 0; j < columnsCount; ++j) {
            auto& dot = Engine::Instantiate(dotTemplate, holder.Get());
            dot.SetName("dot_" + std::to_string(i) + "_" + std::to_string(j));
            Place(dot, {d * i, d * j});
            // Read back from the instance, so that CreateLines can make the lines as thick as a
            // dot is high.
            if (auto* rect = RectOf(dot)) dotSize = rect->SizeDelta();
            currentDots[static_cast<size_t>(i)].emplace_back(dot);
            itemsToCenter.emplace_back(dot);
        }
}

void GameManager::CreateBoxes() {
    const float d = distanceBetweenDots;
    // There is one cell fewer than dots on each axis: 4 by 3 dots give 3 by 2 boxes.
    currentBoxes.assign(static_cast<size_t>(rowsCount - 1), {});
    for (int i = 0; i < rowsCount - 1; ++i)
        for (int j = 0; j < columnsCount - 1; ++j) {
            auto& box = Engine::Instantiate<Box>(boxTemplate, holder.Get());
            auto& o = box.GameObject();
            o.SetName("box_" + std::to_string(i) + "_" + std::to_string(j));
            // the middle of the cell's left side
            Place(o, {d * i, d * j + d / 2}, Engine::Vector2{d, d});
            itemsToCenter.emplace_back(o);
            if (!boxColors.empty()) {
                // The clamp guards the editor's start value, and the remainder below cycles the
                // palette. With three colours a start of 7 becomes 2, and the next boxes get 0, 1
                // and 2.
                boxCurrentColor = std::clamp(boxCurrentColor, 0, static_cast<int>(boxColors.size()) - 1);
                box.SetColor(boxColors[static_cast<size_t>(boxCurrentColor)]);
                boxCurrentColor = (boxCurrentColor + 1) % static_cast<int>(boxColors.size());
            }
            currentBoxes[static_cast<size_t>(i)].emplace_back(box);
        }
}

void GameManager::CreateLines() {
    const float d = distanceBetweenDots;
    // The lambda appends to currentLines, so the order of the calls below decides each line's
    // index.
    auto make = [&](Direction dir, int i, int j) {
        const bool horizontal = dir == Direction::Horizontal;
        auto& line = Engine::Instantiate<Line>(horizontal ? horizontalLineTemplate : verticalLineTemplate,
                                               holder.Get());
        auto& o = line.GameObject();
        o.SetName(DotsAndBoxesBoard::LineName({dir, i, j}));
        // A line lies midway between its two dots. At a distance of 100, horizontal (1, 2) runs
        // from (100, 200) to (200, 200), so it is placed at (150, 200) with a length of 100.
        const Engine::Vector2 from{d * i, d * j};
        const Engine::Vector2 to = horizontal ? Engine::Vector2{d * (i + 1), d * j} : Engine::Vector2{d * i, d * (j + 1)};
        Place(o, Mid(from, to), horizontal ? Engine::Vector2{d, dotSize.y} : Engine::Vector2{dotSize.y, d});
        itemsToCenter.emplace_back(o);
        line.Init({i, j}, dir, [this](Line& l) { SelectLine(l); });
        currentLines.emplace_back(line);
    };
    // This order has to match the board's line numbers. With 4 by 3 dots the 9 horizontals take 0
    // to 8 and the 8 verticals 9 to 16: horizontal (1, 2) is 1 * 3 + 2 = 5, vertical (2, 1) is 9 +
    // 2 * 2 + 1 = 14.
    for (int i = 0; i < rowsCount - 1; ++i)
        for (int j = 0; j < columnsCount; ++j)
            make(Direction::Horizontal, i, j);
    for (int i = 0; i < rowsCount; ++i)
        for (int j = 0; j < columnsCount - 1; ++j)
            make(Direction::Vertical, i, j);
    for (int i = 0; i < rowsCount - 1; ++i)
        for (int j = 0; j < columnsCount - 1; ++j) {
            auto* box = currentBoxes[static_cast<size_t>(i)][static_cast<size_t>(j)].Get();
            if (!box) continue;
            // Both loops stay inside the grid, so the box index exists and can be dereferenced.
            // The sides are line numbers in the order top, bottom, left, right.
            const auto& sides = _board->BoxAt(*_board->BoxIndexOf(i, j)).Sides;
            box->TopLine = currentLines[static_cast<size_t>(sides[0])];
            box->BottomLine = currentLines[static_cast<size_t>(sides[1])];
            box->LeftLine = currentLines[static_cast<size_t>(sides[2])];
            box->RightLine = currentLines[static_cast<size_t>(sides[3])];
        }
}

void GameManager::CreateFrame() {
    const float d = distanceBetweenDots;
    auto& o = Engine::SceneObject::CreateUi("Frame", holder.Get());
    o.SetSiblingIndex(0);
    const float w = frameSettings.Width;
    // The frame reaches its width beyond the outer dots on each side. For 4 by 3 dots at a
    // distance of 100 and a width of 10 it is centred on (150, 100) and measures 320 by 220.
    Place(o, Mid({0, 0}, {d * (rowsCount - 1), d * (columnsCount - 1)}),
          Engine::Vector2{2 * w + (rowsCount - 1) * d, 2 * w + (columnsCount - 1) * d});
    auto& image = o.AddComponent<Engine::Ui::Image>();
    image.SetType(Engine::Ui::ImageType::Tiled);
    if (!frameSettings.Sprite.empty()) image.SetSprite(frameSettings.Sprite);
    image.SetColor(frameSettings.Color);
    image.SetPixelsPerUnitMultiplier(frameSettings.PixelPerUnitMultiplier);
    currentFrame = Engine::Ref<Engine::Ui::Image>(image);
    itemsToCenter.emplace_back(o);
}

void GameManager::CenterObjects() {
    // The whole board moves by minus the middle of its outer dots, so that its centre lands on the
    // holder's centre.
    const float d = distanceBetweenDots;
    // For 4 by 3 dots at a distance of 100 the middle is (150, 100), so the first dot moves to
    // (-150, -100) and the last to (150, 100).
    const Engine::Vector2 middle = Mid({0, 0}, {d * (rowsCount - 1), d * (columnsCount - 1)});
    for (const auto& ref : itemsToCenter)
        if (auto* o = ref.Get())
            if (auto* rect = RectOf(*o)) {
                const auto at = rect->AnchoredPosition();
                rect->SetAnchoredPosition({at.x - middle.x, at.y - middle.y});
            }
    // From back to front: the frame, the boxes, the horizontal lines, the vertical lines, the dots.
    for (const auto& ref : currentLines)
        if (auto* line = ref.Get()) line->GameObject().SetSiblingIndex(1 << 30);
    for (const auto& column : currentDots)
        for (const auto& ref : column)
            if (auto* dot = ref.Get()) dot->SetSiblingIndex(1 << 30);
    if (auto* frame = currentFrame.Get()) frame->GameObject().SetSiblingIndex(0);
}

// Gives null for a key outside the grid, for a grid without pieces and for a line that no longer
// exists.
Line* GameManager::FindLine(const LineKey& key) const {
    if (!_board) return nullptr;
    const auto index = _board->IndexOf(key);
    if (!index || *index >= static_cast<int>(currentLines.size())) return nullptr;
    return currentLines[static_cast<size_t>(*index)].Get();
}

int GameManager::LineIndex(const Line& line) const {
    if (!_board) return -1;
    const auto index = _board->IndexOf(line.Key());
    // The key alone is not enough: the object stored at that index must be this very line, so a
    // line from elsewhere with the same key gives -1.
    if (!index || *index >= static_cast<int>(currentLines.size()) ||
        currentLines[static_cast<size_t>(*index)].Get() != &line)
        return -1;
    return *index;
}

Line* GameManager::GetEmptySpot() const {
    std::vector<Line*> free;
    for (const auto& ref : currentLines)
        if (auto* line = ref.Get(); line && !line->IsSelected()) free.push_back(line);
    if (free.empty()) {
        Logger::Log::Warning("DotsAndBoxesGameManager:: GetEmptySpot:: Theres is no empty line available");
        return nullptr;
    }
    // Used directly as an index, so this relies on Range leaving out its upper bound.
    return free[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
}

bool GameManager::IsAnyCriticalPoint(Line*& line) const {
    // Cleared first, so a false result never leaves the caller with an older line.
    line = nullptr;
    if (!_state) return false;
    const auto boxes = _state->ThreeSidedBoxes();
    if (boxes.empty()) return false;
    const int box = boxes[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(boxes.size())))];
    const int side = _state->MissingSide(box);
    if (side == DotsAndBoxesState::NONE) return false;
    line = FindLine(_board->LineAt(side));
    return line != nullptr;
}

bool GameManager::WouldCloseBox(const Line& line) const {
    const int index = LineIndex(line);
    return index >= 0 && _state && _state->WouldClose(index);
}

// --- scene life ---

void GameManager::AwakeMethod() {
    OnlineGameManager::AwakeMethod();
    // The view is set up before the timer and the grid, because the timer callbacks and the first
    // DrawGrid go through it.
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
    if (auto* v = _view.Get()) {
        v->ClearOpponentInfo();
        v->ClearPlayerInfo();
    }
    InitGame();
    StartWaitingPhase();
    if (auto socket = Socket()) {
        // Held weakly, so the manager does not keep the handler alive, yet OnDestroyMethod can
        // unsubscribe from the same handler that was subscribed to here.
        _socket = socket;
        _lineSub = socket->DotsAndBoxesSocket().OnLineAdded.Add(*this, [this](const AddLinePacket& p) { OnLineAdded(p); });
    }
}

void GameManager::OnDestroyMethod() {
    OnlineGameManager::OnDestroyMethod();
    if (auto socket = _socket.lock()) socket->DotsAndBoxesSocket().OnLineAdded.Remove(_lineSub);
    _socket.reset();
    if (_matchTimer) _matchTimer->StopTimer();
}

void GameManager::StartWithBot() {
    // The id has to be in botsIds before the AI component is given the last one.
    AddBotIds(1);
    GameManagerBase::StartWithBot();
    if (!botsIds.empty()) GameObject().AddComponent<AI>().Init(botsIds.back());
}

void GameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    // Read before the base call, so the flow starts only on the change from not started to started
    // and a repeated start packet does not launch a second one.
    const bool wasStarted = IsMatchStarted();
    OnlineGameManager::OnMatchStartAsync(packet);
    if (wasStarted || !IsMatchStarted()) return;
    Engine::StartFlow(*this, MatchStartFlow(packet.Id));
}

// The id is taken by value because the coroutine can outlive the packet it came from. An early
// exit leaves the phase at Waiting, in which SelectLine refuses taps.
Engine::Task<> GameManager::MatchStartFlow(std::string matchId) {
    auto* client = Client();
    if (!client) co_return;
    auto info = co_await client->GetInfo(matchId);
    // The match may have ended while the request was under way, and placing must not open after
    // that.
    if (!info.Success || IsMatchOver()) co_return;
    const InfoResponse::UserHistory* mine = nullptr;
    try {
        mine = info.Data.MyUser();
    } catch (const std::exception& e) {
        Logger::Log::NetworkError(std::string("DotsAndBoxesGameManager:: OnMatchStartAsync:: ") + e.what() +
                     "; the match waits. Data: " + info.Data.ToString());
        co_return;
    }
    if (!mine) {
        Logger::Log::NetworkError("DotsAndBoxesGameManager:: OnMatchStartAsync:: the match state does not list the local "
                     "player; the match waits. Data: " +
                     info.Data.ToString());
        co_return;
    }
    const int myScore = mine->Score;
    std::optional<int> opponentScore;
    if (const auto* opponent = info.Data.OpponentUser()) opponentScore = opponent->Score;
    // The turn comes first, since the placing phase shows the title for the side on turn. A
    // missing opponent entry leaves that score unchanged instead of setting it to 0.
    OnTurnChanged(UserTurnPacket{info.Data.TurnUserId});
    SetUserScore(_localPlayerId, myScore);
    if (opponentScore) SetUserScore(OpponentId(), *opponentScore);
    UpdateScoresUI();
    StartPlacingPhase();
}

void GameManager::StartPlacingPhase() {
    _currentPhase = Phase::Placing;
    if (auto* v = _view.Get()) {
        v->ShowTurn();
        UpdateTurnTitleUI();
        v->ShowTimer();
    }
    if (_matchTimer) _matchTimer->RestartTimer();
}

void GameManager::StartWaitingPhase() {
    _currentPhase = Phase::Waiting;
    if (auto* v = _view.Get()) {
        v->HideTurn();
        v->HideTimer();
    }
    if (_matchTimer) _matchTimer->StopTimer();
}

// --- turns ---

void GameManager::OnTurnChanged(const UserTurnPacket& packet) {
    // The base runs first and the turn is read afterwards. A finished match stops here, so its
    // timer is not started again.
    OnlineGameManager::OnTurnChanged(packet);
    if (IsMatchOver()) return;
    if (_matchTimer) _matchTimer->RestartTimer();
    UpdateTurnTitleUI();
    // Opens or closes the board for taps at each turn change; within a turn, SelectLine closes it
    // and a closed box opens it again.
    _canPlace = packet.UserId == _localPlayerId;
    if (auto* v = _view.Get()) {
        if (_isMyTurn)
            v->SetTurnAsPlayer();
        else
            v->SetTurnAsOpponent();
    }
}

void GameManager::UpdateTurnTitleUI() {
    auto* v = _view.Get();
    if (!v) return;
    if (_isMyTurn) {
        v->SetTurnTitle({Engine::Ui::TextRun::Markup(
                            Engine::L10n::Localization::GetString("SharedGame_UI", "YOUR_TURN"))},
                        localPlayerColor);
        return;
    }
    // the opponent's name is the player's own text: a plain run inside the table's text
    const std::string marker = "\x01";
    // The marker stands in for the name while the text is formatted, then shows where to cut. A
    // text of the form "Turn: " + marker + "!" becomes the markup "Turn: ", the plain name and the
    // markup "!".
    const std::string text = Engine::L10n::Localization::GetString("SharedGame_UI", "OPPONENT_TURN", marker);
    // Falls back from the user on turn to the first opponent, then to an empty name.
    const std::string name = GetUsernameById(UserTurnId()).value_or(GetUsernameById(OpponentId()).value_or(""));
    std::vector<Engine::Ui::TextRun> runs;
    // A text without a place for the name is shown whole, and the name is left out.
    if (const auto at = text.find(marker); at == std::string::npos) {
        runs.push_back(Engine::Ui::TextRun::Markup(text));
    } else {
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(0, at)));
        runs.push_back(Engine::Ui::TextRun::Plain(name));
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(at + marker.size())));
    }
    v->SetTurnTitle(std::move(runs), GetOpponentPlayerColor(0));
}

// --- lines ---

void GameManager::SelectLine(Line& line) {
    if (IsMatchOver() || _pending || !_isMyTurn || _currentPhase != Phase::Placing || line.IsSelected() ||
        !_canPlace)
        return;
    if (LineIndex(line) < 0) return;
    // Closed before the line is applied, because OnLineSelected sets it to true again when a box
    // is completed. The other order would lose that extra move.
    _canPlace = false;
    const LineKey key = line.Key();
    // Applied before anything is sent: the packets below carry _isBoxComplete, which this call
    // works out.
    OnLineSelected(line, _localPlayerId);
    if (_startedWithBot) {
        if (auto socket = Socket())
            socket->DotsAndBoxesSocket().OnLineAdded.Emit(
                AddLinePacket(UserTurnId(), key.X, key.Y, key.Dir, _isBoxComplete));
    } else if (auto* client = Client()) {
        _pending = true;
        Engine::StartFlow(*this, client->AddLine(MatchId(), AddLinePacket(key.X, key.Y, key.Dir, _isBoxComplete)));
        _pending = false;
    }
    // Cleared only after the packet has copied it, as the flag describes this one line.
    _isBoxComplete = false;
}

void GameManager::OnLineAdded(const AddLinePacket& packet) {
    // The local player's line was applied when it was tapped, so its packet has nothing left to do
    // here.
    if (packet.IsMe()) return;
    Line* line = FindLine(packet.Key());
    if (!line) {
        Logger::Log::NetworkError("DotsAndBoxesGameManager:: OnLineAdded:: No line of the grid has these coordinates; it is "
                     "ignored. Data: " +
                     packet.ToString());
        return;
    }
    // Skipped so that a repeated packet cannot colour the line anew or score its boxes again.
    if (line->IsSelected()) {
        Logger::Log::NetworkError("DotsAndBoxesGameManager:: OnLineAdded:: The line is drawn already; it is ignored. Data: " +
                     packet.ToString());
        return;
    }
    OnLineSelected(*line, packet.UserId.value_or(""));
}

void GameManager::OnLineSelected(Line& line, const std::string& drawerId) {
    const int index = LineIndex(line);
    if (!_state || index < 0 || _state->IsDrawn(index)) return;
    // the side on turn draws it, whoever sent it
    const int seat = _isMyTurn ? LOCAL_SEAT : OPPONENT_SEAT;
    // The rules pass the turn on themselves after a line, while the manager's turn follows the
    // turn packets. Aligning the two keeps Apply from throwing when they differ, for example when
    // seat 1 draws while the rules still hold seat 0.
    _state->SetTurn(seat);
    const LineOutcome outcome = _state->Apply(seat, index);
    const std::string& by = !drawerId.empty() ? drawerId : UserTurnId();
    // The mark is never an empty id: the drawer comes first, then the user on turn, then "?".
    line.SetAsUsed(by.empty() ? std::string("?") : by);
    line.SetColor(_isMyTurn ? localPlayerColor : GetOpponentPlayerColor(0));
    _isBoxComplete = IsAnyBoxOccupied(outcome);
    // Also set when the opponent closes a box, but SelectLine tests _isMyTurn too, so that does
    // not let the local player draw.
    if (_isBoxComplete) _canPlace = true;
    UpdateScoresUI();
    if (auto* v = _view.Get()) v->DrawGrid(*_state, LOCAL_SEAT);
    // Comes last, so the final line, boxes and scores are on screen before the match ends.
    CheckEndGame();
}

bool GameManager::IsAnyBoxOccupied(const LineOutcome& outcome) {
    for (int k = 0; k < outcome.Closed; ++k) {
        const auto& cell = _board->BoxAt(outcome.Boxes[static_cast<size_t>(k)]);
        // Guards a grid whose boxes were not created; such a cell gets neither a colour nor a
        // point.
        if (cell.X >= static_cast<int>(currentBoxes.size()) ||
            cell.Y >= static_cast<int>(currentBoxes[static_cast<size_t>(cell.X)].size()))
            continue;
        const auto& ref = currentBoxes[static_cast<size_t>(cell.X)][static_cast<size_t>(cell.Y)];
        if (auto* box = ref.Get()) {
            if (_isMyTurn) {
                playerBoxes.push_back(ref);
                box->SetColor(MyBoxColor());
                box->SetAsOccupied(_localPlayerId);
            } else {
                opponentBoxes.push_back(ref);
                box->SetColor(OpponentBoxColor());
                box->SetAsOccupied(OpponentId());
            }
        }
        // A closed box keeps the turn, so the same side gets a full turn's time for its next line.
        if (_matchTimer) _matchTimer->RestartTimer();
        // One point per pass, so a line that closes two boxes adds 2. The point counts even if the
        // scene's box is gone.
        IncreaseUserScore(UserTurnId(), 1);
    }
    return outcome.Closed > 0;
}

void GameManager::UpdateScoresUI() {
    auto* v = _view.Get();
    if (!v) return;
    // The numbers come from the player records, which the server's scores and IncreaseUserScore
    // feed, not from the rules object.
    if (_localPlayer) v->SetMyScore(_localPlayer->Score);
    if (!_opponentPlayers.empty()) v->SetOpponentScore(_opponentPlayers.front()->Score);
}

void GameManager::CheckEndGame() {
    // Drawn lines decide, not box counts: a grid of 4 by 3 dots ends with its 17th line.
    if (_state && _state->IsOver()) EndGame(false);
}

// --- end ---

void GameManager::OnMatchEnd(const MatchEndPacket& packet) {
    OnlineGameManager::OnMatchEnd(packet);
    // Any phase but Placing makes SelectLine refuse taps, so a late tap draws nothing.
    _currentPhase = Phase::Finished;
    if (_matchTimer) _matchTimer->StopTimer();
    if (auto* v = _view.Get()) {
        v->HideTurn();
        v->HideTimer();
        v->SetTurnTitle({}, Engine::Color::White());
        v->ShowResults(packet);
    }
}

void GameManager::OnLeaveUser(const UserLeavePacket& packet) {
    // Looked up before the base call handles the leave. An id that is not among the players, or is
    // the local one, leaves the opponent's panel as it is.
    const bool isPlayer =
        std::any_of(_users.begin(), _users.end(), [&](const UserRef& u) { return u->Id == packet.UserId; });
    if (isPlayer && packet.UserId != _localPlayerId)
        if (auto* v = _view.Get()) v->ClearOpponentInfo();
    OnlineGameManager::OnLeaveUser(packet);
}

} // namespace Games::DotsAndBoxes
