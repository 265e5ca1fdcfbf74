/*
 * Shows the match around the board by passing values on to two player panels and to shared helpers
 * for the turn text and timer; it decides nothing about the game. Init has to run first, because
 * it stores the controller that the turn text, the timer and the exit button read, and fills the
 * panel list that the timer helpers work on. Panels and the exit button are tested before use, so
 * a scene without one simply skips that part.
 */
#include "games/morabaraba/GameManagerView.h"
#include "engine/localization/Localization.h"
#include "foundation/AudioManager.h"
#include "games/morabaraba/GameManager.h"
#include "games/shared/TurnWidgets.h"

namespace Games::Morabaraba {

void GameManagerView::Init(GameManager& controller) {
    _controller = Engine::Ref<GameManager>(controller);
    SetMyScore(0);
    SetOpponentScore(0);
    if (auto* p = playerInfo.Get()) p->SetPlayerColor(controller.GetLocalPlayerColor());
    if (auto* p = opponentInfo.Get()) p->SetPlayerColor(controller.GetOpponentPlayerColor(0));
    // The local player comes first, then the opponent. Until this is set, ClearTimers and
    // SetTimerTime hand an empty list to the helpers.
    _playerInfos = {playerInfo, opponentInfo};
    if (auto* btn = exitGameBtn.Get()) {
        btn->OnClick().AddListener(*this, [this] {
            // The controller is looked up at the click, not captured at Init, so a click without
            // one does nothing.
            if (auto* c = _controller.Get()) c->LeaveGame();
        });
        btn->OnClick().AddListener(*this, [] {
            if (AudioManager::HasInstance()) AudioManager::Instance().PlayClickSFX();
        });
    }
}

void GameManagerView::UpdateTurn(bool isMyTurn, const std::string& opponentName) {
    auto* c = _controller.Get();
    if (!c) return;
    if (isMyTurn) {
        SetTurnText({Engine::Ui::TextRun::Markup(
                        Engine::L10n::Localization::GetString("SharedGame_UI", "YOUR_TURN"))},
                    c->GetLocalPlayerColor());
        return;
    }
    // the opponent's name is a player's text: a plain run inside the localised sentence
    const std::string marker = "\x01";
    // The marker stands in for the name while the sentence is localised, so a translation may put
    // the name anywhere. With a text such as "Wait for \x01 now", the runs become "Wait for ", the
    // name and " now".
    const std::string text = Engine::L10n::Localization::GetString("SharedGame_UI", "OPPONENT_TURN", marker);
    std::vector<Engine::Ui::TextRun> runs;
    const auto at = text.find(marker);
    // A translation without the placeholder is shown whole and the name is left out.
    if (at == std::string::npos) {
        runs.push_back(Engine::Ui::TextRun::Markup(text));
    } else {
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(0, at)));
        runs.push_back(Engine::Ui::TextRun::Plain(opponentName));
        // The marker's own length is skipped so that the control character never reaches the
        // screen.
        runs.push_back(Engine::Ui::TextRun::Markup(text.substr(at + marker.size())));
    }
    SetTurnText(std::move(runs), c->GetOpponentPlayerColor(0));
}

void GameManagerView::SetTurnAsPlayer() {
    if (auto* p = playerInfo.Get()) p->ActiveTurn();
    if (auto* p = opponentInfo.Get()) p->DeactiveTurn();
    ClearTimers();
}

void GameManagerView::SetTurnAsOpponent() {
    if (auto* p = opponentInfo.Get()) p->ActiveTurn();
    if (auto* p = playerInfo.Get()) p->DeactiveTurn();
    ClearTimers();
}

void GameManagerView::ClearTimers() {
    Shared::EmptyTimers(_playerInfos);
}

void GameManagerView::SetTimerTime(float currentTime, float maxTime) {
    auto* c = _controller.Get();
    // Without a controller the helper gets an empty turn id but still receives the times.
    Shared::SetTimerTime(timer, timerFill, timerColor, _playerInfos,
                         c ? std::string_view(c->UserTurnId()) : std::string_view(), currentTime, maxTime);
}

void GameManagerView::ShowTurn() {
    Shared::SetShown(turnText, true);
}

void GameManagerView::HideTurn() {
    Shared::SetShown(turnText, false);
}

void GameManagerView::ShowTimer() {
    Shared::SetShown(timer, true);
}

void GameManagerView::HideTimer() {
    Shared::SetShown(timer, false);
}

void GameManagerView::ShowResults(const MatchEndPacket& /*matchEnd*/) {
    HideTurn();
}

void GameManagerView::SetPlayerInfo(const UserProfilePacket& profile, Engine::Color color) {
    if (auto* p = playerInfo.Get()) p->Setup(profile, color);
}

void GameManagerView::SetOpponentInfo(const UserProfilePacket& profile, Engine::Color color) {
    if (auto* p = opponentInfo.Get()) p->Setup(profile, color);
}

void GameManagerView::ClearPlayerInfo() {
    if (auto* p = playerInfo.Get()) p->SetAsWaiting();
}

void GameManagerView::ClearOpponentInfo() {
    if (auto* p = opponentInfo.Get()) p->SetAsWaiting();
}

void GameManagerView::SetMyScore(int score) {
    if (auto* p = playerInfo.Get()) p->SetScore(score);
}

void GameManagerView::SetOpponentScore(int score) {
    if (auto* p = opponentInfo.Get()) p->SetScore(score);
}

void GameManagerView::SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color) {
    Shared::SetTurnText(turnText, std::move(text), color);
}

} // namespace Games::Morabaraba
