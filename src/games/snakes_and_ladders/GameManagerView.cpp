/*
 * Passes the state of a match on to the player panels and turn widgets of the scene and works out
 * no rules itself. Init keeps the controller, which the timer later asks for the player on turn.
 * InitPlayers fills the panel list that the profile, score and turn calls read, so before it those
 * calls find no panel to change.
 */
#include "games/snakes_and_ladders/GameManagerView.h"
#include "foundation/Log.h"
#include "games/shared/TurnWidgets.h"
#include "games/snakes_and_ladders/GameManager.h"

namespace Games::SnakeAndLadder::View {

void GameManagerView::Init(GameManager& controller) {
    _controller = Engine::Ref<GameManager>(controller);
    HideTurn();
    HideTimer();
}

void GameManagerView::InitPlayers(int count) {
    if (_playersBuilt) return;
    // Set before the holder is looked up, so a first call without a holder leaves the list empty
    // and later calls do not try again.
    _playersBuilt = true;
    auto* holder = playersInfoHolder.Get();
    if (!holder) return;
    int kept = 0;
    for (auto* panel : holder->GetComponentsInChildren<InGamePlayerInfoView>(true)) {
        if (kept < count) {
            panel->GameObject().SetActive(true);
            panel->SetAsWaiting();
            panel->HideScore();
            _panels.emplace_back(*panel);
            ++kept;
        } else {
            // With count 2 and four panels under the holder, the first two are kept and the last
            // two are destroyed.
            Engine::Destroy(panel->GameObject());
        }
    }
}

InGamePlayerInfoView* GameManagerView::Panel(int index) const {
    if (index < 0 || index >= static_cast<int>(_panels.size())) return nullptr;
    return _panels[static_cast<size_t>(index)].Get();
}

void GameManagerView::SetUserInfo(const UserProfilePacket& profile, Engine::Color color, int index) {
    auto* panel = Panel(index);
    if (!panel) {
        Logger::Log::Warning("SnakeAndLadder:: GameManagerView:: SetUserInfo:: no panel ", index);
        return;
    }
    panel->Setup(profile, color);
    panel->HideScore();
}

void GameManagerView::ClearUserInfo(int index) {
    if (auto* panel = Panel(index)) panel->SetAsWaiting();
}

// Matches by user id rather than by place, so the order of users does not matter here. A panel
// with an empty id is skipped.
void GameManagerView::UpdateUsersScore(const std::vector<GameManagerBase::UserRef>& users) {
    for (const auto& ref : _panels)
        if (auto* panel = ref.Get())
            for (const auto& user : users)
                if (!panel->UserId().empty() && user->Id == panel->UserId()) panel->SetScore(user->Score);
}

void GameManagerView::SetPlayerTurn(int index) {
    // An index outside the list, such as -1, matches no panel and so darkens them all.
    for (int i = 0; i < static_cast<int>(_panels.size()); ++i)
        if (auto* panel = Panel(i)) {
            if (i == index)
                panel->ActiveTurn();
            else
                panel->DeactiveTurn();
        }
    ClearTimers();
}

void GameManagerView::ClearTimers() {
    Shared::EmptyTimers(_panels);
}

void GameManagerView::SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color) {
    Shared::SetTurnText(turnText, std::move(text), color);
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

void GameManagerView::SetTimerTime(float current, float max) {
    // Without a controller the turn id passed on is empty.
    auto* c = _controller.Get();
    Shared::SetTimerTime(timer, timerFill, timerColor, _panels,
                         c ? std::string_view(c->UserTurnId()) : std::string_view(), current, max);
}

} // namespace Games::SnakeAndLadder::View
