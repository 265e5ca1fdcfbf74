/*
 * Shows the state of a match on screen: the waiting panel, the time-out warning, the leave
 * question, a my-turn notice and the panel of one player. The manager's view is driven by
 * GameManagerBase and passes matchmaking on to the waiting panel, whose cancel button calls back
 * into LeaveGame. The turn notice listens to the socket by itself. Scene references are optional,
 * so a layout may leave parts out, and callbacks that run later hold Refs and check them.
 */
#include "matches/GameManagerBaseView.h"
#include "account/AvatarView.h"
#include "account/LevelText.h"
#include "engine/localization/Localization.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/DataHolder.h"
#include "matches/GameManagerBase.h"
#include "network/NetworkClient.h"
#include "network/socket/SocketHandler.h"

using Engine::L10n::Localization;

// ---- waiting panel ----

void MatchMakeWaitingView::Start() {
    _baseGameManager = Engine::Scenes::FindFirst<GameManagerBase>();
    if (!cancelMatchmakeBtn) return;
    // LeaveGame starts loading the menu, so the handler reaches the view and the button through
    // Refs and tests each before use. Disabling the button stops further clicks.
    Engine::Ref<MatchMakeWaitingView> self(*this);
    cancelMatchmakeBtn->OnClick().AddListener(*this, [self] {
        MatchMakeWaitingView* view = self.Get();
        if (!view) return;
        if (auto* manager = view->_baseGameManager.Get()) manager->LeaveGame();
        if (auto* btn = view->cancelMatchmakeBtn.Get()) btn->SetInteractable(false);
        AudioManager::Click();
    });
}

void MatchMakeWaitingView::Show(bool isJoiningMatchmake) {
    // Hide fades the group to 0, so a panel shown again needs its alpha back.
    if (canvasGroup) canvasGroup->SetAlpha(1);
    if (panel) panel->SetActive(true);
    if (cancelMatchmakeBtn) cancelMatchmakeBtn->GameObject().SetActive(!isJoiningMatchmake);
    if (titleText)
        titleText->SetText(Localization::GetString("SharedGame_UI", isJoiningMatchmake
                                                                        ? "MATCHMAKE_JOINING_WAITING"
                                                                        : "MATCHMAKE_CREATING_WAITING"));
}

void MatchMakeWaitingView::Hide() {
    // The fade's callback gets its own Ref to the panel and so does not touch this view, which may
    // be gone when the fade ends.
    Engine::Ref<Engine::SceneObject> target = panel;
    if (!canvasGroup) {
        if (target) target->SetActive(false);
        return;
    }
    Engine::Tweening::Fade(*canvasGroup, 0, fadeOutDuration).OnComplete([target] {
        if (auto* p = target.Get()) p->SetActive(false);
    });
}

// ---- manager view ----

void GameManagerBaseView::ShowMatchMake(bool isJoiningMatch) {
    if (matchmakeView) matchmakeView->Show(isJoiningMatch);
}

void GameManagerBaseView::HideMatchMake() {
    if (matchmakeView) matchmakeView->Hide();
}

void GameManagerBaseView::ShowTimeOutWarning(int secondsLeft) {
    if (!timeoutWarningText) return;
    auto& object = timeoutWarningText->GameObject();
    // The countdown calls this repeatedly, so the object is activated just when it is off.
    if (!object.IsActiveSelf()) object.SetActive(true);
    timeoutWarningText->SetText(Localization::GetString("SharedGame_UI", "TIMEOUT_WARNING", secondsLeft));
}

void GameManagerBaseView::HideTimeOutWarning() {
    if (timeoutWarningText) timeoutWarningText->GameObject().SetActive(false);
}

void GameManagerBaseView::OpenLeavePopup(std::function<void()> onConfirm) {
    // Without a popup to ask with, the leave is taken as confirmed, so the player is not stuck in
    // the match.
    if (!exitGamePopup) {
        if (onConfirm) onConfirm();
        return;
    }
    auto& popup = Engine::Instantiate<ConfirmPopup>(exitGamePopup);
    popup.Setup(Localization::GetString("SharedGame_UI", "ASK_OUT"), nullptr, std::move(onConfirm));
}

// ---- my-turn notice ----

void MyTurnNotifier::Start() {
    if (DataHolder::HasInstance()) {
        Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
        try {
            if (DataHolder::Instance().GetLoadedData(record)) _myId = record.Id;
        } catch (const std::exception&) {
            // An empty id makes OnTurn ignore all turns, so an unreadable record costs the notice
            // but not the scene.
            _myId.clear();
        }
    }
    if (Game::Network::NetworkClient::HasInstance())
        if (auto socket = Game::Network::NetworkClient::Instance().SocketHandler()) {
            _socket = socket;
            _subscription = socket->OnTurnChange.Add(
                *this, [this](const Game::Network::Socket::Match::Models::UserTurnPacket& p) { OnTurn(p); });
        }
    if (text) text->SetActive(false);
}

void MyTurnNotifier::OnDestroy() {
    if (auto s = _socket.lock()) s->OnTurnChange.Remove(_subscription);
}

void MyTurnNotifier::OnTurn(const Game::Network::Socket::Match::Models::UserTurnPacket& packet) {
    if (_myId.empty() || !packet.IsMyTurn(_myId) || !text) return;
    text->SetActive(true);
    Engine::Ref<Engine::SceneObject> target = text;
    // The tween serves as a timer: its value from 0 to 1 is not used, and its completion hides the
    // text.
    Engine::Tweening::Float(*this, 0, 1, animationLength).OnComplete([target] {
        if (auto* t = target.Get()) t->SetActive(false);
    });
}

// ---- player panel ----

void InGamePlayerInfoView::Setup(const Game::Network::Socket::Match::Models::UserProfilePacket& info,
                                 Engine::Color playerColor) {
    _userId = info.Id;
    if (auto* view = avatar.Get()) view->Setup(info.Details.Avatar, info.Details.AvatarCover);
    if (playerName) playerName->SetPlainText(info.Username);
    SetScore(0);
    SetPlayerColor(playerColor);
    if (auto* level = levelText.Get()) level->SetXP(info.XP);
    EmptyTimer();
    // Comes after SetPlayerColor, which keeps the glow's current alpha; a reused panel would
    // otherwise start with its old glow.
    if (turnGlow) turnGlow->SetAlpha(0);
}

void InGamePlayerInfoView::SetScore(int score) {
    if (playerScore) playerScore->SetText(std::to_string(score));
}

void InGamePlayerInfoView::SetPlayerColor(Engine::Color color) {
    if (playerScoreHolder) playerScoreHolder->SetColor(color);
    if (turnGlow) {
        // The glow's alpha belongs to the fades of ActiveTurn and DeactiveTurn, so a new colour
        // changes just red, green and blue: a glow at 0.3 stays at 0.3. The score holder was set
        // before this and keeps the alpha passed in.
        const float alpha = turnGlow->Alpha();
        color.a = alpha;
        turnGlow->SetColor(color);
    }
}

void InGamePlayerInfoView::EmptyTimer() {
    if (timer) timer->SetFillAmount(0);
}

void InGamePlayerInfoView::SetTimerFill(float current, float total) {
    // The bar empties as current grows: 3 of 12 gives 0.75 and 12 of 12 gives 0. A total of 0 is
    // skipped to avoid a division by zero.
    if (timer && total > 0) timer->SetFillAmount(1 - current / total);
}

void InGamePlayerInfoView::HideScore() {
    if (playerScoreHolder) playerScoreHolder->GameObject().SetActive(false);
}

// Fills the panel for a seat whose player is not known yet; Setup later replaces these values.
void InGamePlayerInfoView::SetAsWaiting() {
    if (auto* view = avatar.Get()) view->Setup(AvatarItemRef{}, AvatarCoverItemRef{});
    if (playerName) playerName->SetText(Localization::GetString("SharedGame_UI", "WAITING_TO_JOIN"));
    if (playerScore) playerScore->SetText("0");
}

void InGamePlayerInfoView::ActiveTurn() {
    if (turnGlow) Engine::Tweening::Fade(*turnGlow, 1, 0.5f);
}

void InGamePlayerInfoView::DeactiveTurn() {
    if (turnGlow) Engine::Tweening::Fade(*turnGlow, 0, 0.5f);
}
