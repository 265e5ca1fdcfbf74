/*
 * Fills a player's profile from one profile packet, the per-game statistics and the game settings,
 * and runs the avatar and frame picking that starts from it. Setup writes the fields, rebuilds the
 * statistics rows and wires the edit buttons, whose presses go to the controller stored in
 * _controller. Customizing runs from the chooser to one of two pickers, then to OnChangeAvatar or
 * OnChangeAvatarFrame, and from there to the controller. The view listens to a picker's selection
 * event through a stored subscription, which ends on a pick, on the close of a popup opened here,
 * or with the view.
 */
#include "account/PlayerProfileView.h"
#include "account/AvatarView.h"
#include "account/ChangeAvatar.h"
#include "account/ChangeAvatarFrameController.h"
#include "account/ChangeAvatarFrameView.h"
#include "account/ChangeAvatarView.h"
#include "account/ExpLevelView.h"
#include "account/PlayerProfileController.h"
#include "account/SelectAvatarPartView.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedText.h"
#include "engine/text/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/BasePopup.h"
#include "foundation/DataHolder.h"
#include "matches/GameDetailsView.h"
#include "matches/GamesSO.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace {
using Engine::Ui::TextRun;

// Closes through the popup when the object has one and destroys the object otherwise. A chooser
// that was never opened or is already gone is a no-op, so the customize methods can also be called
// directly.
void CloseChooser(const Engine::Ref<SelectAvatarPartView>& chooser) {
    auto* view = chooser.Get();
    if (!view) return;
    if (auto* popup = view->GetComponent<BasePopup>())
        popup->Close();
    else
        Engine::Destroy(view->GameObject());
}

void SetShown(const Engine::Ref<Engine::Ui::Button>& ref, bool shown) {
    if (auto* b = ref.Get()) b->GameObject().SetActive(shown);
}

// Replaces the button's listeners instead of adding to them. Setup can run many times on one view,
// and without the removal a single press would run the actions of earlier packets as well.
// Listeners added to these buttons elsewhere are dropped too.
void Bind(const Engine::Ref<Engine::Ui::Button>& ref, std::function<void()> action) {
    auto* b = ref.Get();
    if (!b) return;
    b->OnClick().RemoveAllListeners();
    b->OnClick().AddListener(std::move(action));
    b->OnClick().AddListener([] { AudioManager::Click(); });
}

// The games catalogue lists the game only as a preview; a game it does not list is no preview.
bool IsPreviewGame(const std::string& serverName) {
    if (!DataHolder::HasInstance() || !DataHolder::Instance().gamesSO) return false;
    std::shared_ptr<GameInfo> info;
    return DataHolder::Instance().gamesSO->GetGameInfoByServerId(serverName, info) && info &&
           info->OnlyPreview();
}

// Narrows a 64-bit sum by clamping, so a total of 3000000000 becomes 2147483647 instead of
// wrapping to a negative number.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

// Below one full day the text uses the hours, from there on the rounded days. An age of 36 hours
// is 1.5 days and gives 2, and 60 hours is 2.5 days and also gives 2, because halves go to the
// even number. The unit key does not depend on the number, so 1 and 5 days use the same word.
std::string PlayerProfileView::AccountAgeText(Engine::Text::TimeSpan age) {
    int64_t number;
    const char* unit;
    if (age.TotalDays() < 1) {
        number = age.Hours();
        unit = "HOUR";
    } else {
        number = Engine::Text::Math::RoundHalfEvenToInt32(age.TotalDays());
        unit = "DAY";
    }
    return fmt::format("{0} {1}", number, Engine::L10n::Localization::GetString("Shared", unit));
}

void PlayerProfileView::Setup(PlayerProfileController& controller, const UserProfilePacket& packet,
                              const std::vector<GameStatsResponse>& gameStats,
                              const GameSettingsResponse& gameSettings, bool isEditable) {
    const Engine::Text::TimeSpan age = packet.TimePassedSinceAccountCreation();
    int64_t wins = 0, xp = 0;
    // The totals skip unavailable games but not previews. An available preview game therefore adds
    // its wins and XP here although it gets no row below.
    for (auto& entry : gameStats)
        if (entry.Game.IsAvailable) {
            wins += entry.TotalWins;
            xp += entry.XP;
        }

    // The button actions read _controller when pressed, not when bound, so they reach the
    // controller of the latest Setup.
    _controller = Engine::Ref<PlayerProfileController>(controller);
    if (auto* view = avatarView.Get()) view->Setup(packet.Details.Avatar, packet.Details.AvatarCover);
    // The name is the player's own text; only the VIP badge after it is markup.
    if (auto* t = usernameText.Get()) {
        std::vector<TextRun> runs{TextRun::Plain(packet.Username)};
        if (packet.IsVIP) runs.push_back(TextRun::Markup("<sprite index=1>"));
        t->SetRuns(std::move(runs));
    }
    UpdateBio(packet.Details.Bio.value_or(""));
    // The age is captured by value, so the text callback does not depend on the packet outliving
    // this call.
    if (auto* t = accountAgeText.Get())
        Engine::L10n::ShowLocalized(*t, [age] { return AccountAgeText(age); });
    if (auto* t = totalWinsText.Get()) t->SetText(std::to_string(ToInt32(wins)));
    if (auto* l = level.Get()) l->Set(gameSettings.XPLevels, ToInt32(xp));
    SetEditButtons(isEditable, packet);

    // The old rows go first, otherwise a second Setup on the same view would add its rows to those
    // of the first.
    DestroyGameStatInstances();
    if (auto* holder = gameStatsHolder.Get(); holder && gameStatTemplate)
        for (auto& entry : gameStats) {
            if (!entry.Game.IsAvailable || IsPreviewGame(entry.Game.Name)) continue;
            auto& row = Engine::Instantiate(gameStatTemplate, holder);
            if (auto* stat = row.GetComponent<GameStatView>()) stat->Setup(entry, gameSettings);
        }
    // This comes last because the texts and rows set above change the sizes that the layouts are
    // built from.
    RebuildLayoutsWhenShown();
}

// A hidden view only sets the flag, and OnEnable starts the routine later. Several Setups while
// hidden thus lead to a single rebuild.
void PlayerProfileView::RebuildLayoutsWhenShown() {
    if (GameObject().IsActiveInHierarchy())
        StartRoutine(RebuildLayouts());
    else
        _rebuildWhenShown = true;
}

// The flag is cleared before the routine starts, so showing the view again without new data does
// not rebuild again.
void PlayerProfileView::OnEnable() {
    if (!_rebuildWhenShown) return;
    _rebuildWhenShown = false;
    StartRoutine(RebuildLayouts());
}

// For a profile that is not editable the buttons are just hidden and keep their old listeners. The
// name and bio are copied into the actions, since the packet is only a reference for the length of
// this call.
void PlayerProfileView::SetEditButtons(bool isEditable, const UserProfilePacket& packet) {
    for (auto* b : {&updateIdBtn, &updateBioBtn, &customizeAvatarBtn, &openOptionsBtn})
        SetShown(*b, isEditable);
    if (!isEditable) return;
    Engine::Ref<PlayerProfileView> self(*this);
    Bind(updateIdBtn, [self, name = packet.Username] {
        if (auto* v = self.Get())
            if (auto* c = v->_controller.Get()) c->StartNewId(name);
    });
    Bind(updateBioBtn, [self, bio = packet.Details.Bio.value_or("")] {
        if (auto* v = self.Get())
            if (auto* c = v->_controller.Get()) c->StartNewBio(bio);
    });
    Bind(customizeAvatarBtn, [self] {
        if (auto* v = self.Get()) v->OpenCustomizeAvatarSelection();
    });
    Bind(openOptionsBtn, [self] {
        if (auto* v = self.Get())
            if (auto* c = v->_controller.Get()) c->OpenOptions();
    });
}

// Waiting for the end of the frame lets the changes of this frame settle first. The rectangles are
// rebuilt in list order, and missing ones are skipped.
Engine::Routine PlayerProfileView::RebuildLayouts() {
    co_await Engine::WaitEndOfFrame{};
    for (auto& ref : rebuildRect)
        if (auto* rect = ref.Get()) Engine::Ui::Layout::RebuildNow(*rect);
}

// Puts the view in a neutral state for loading: dots for the texts, no rows and no edit buttons,
// so nothing can be edited against old data. The avatar is left as it is.
void PlayerProfileView::ClearFields() {
    for (auto* t : {&usernameText, &bioText, &accountAgeText, &totalWinsText})
        if (auto* text = t->Get()) text->SetText("...");
    if (auto* l = level.Get()) l->Clear();
    for (auto* b : {&updateIdBtn, &updateBioBtn, &customizeAvatarBtn, &openOptionsBtn})
        SetShown(*b, false);
    DestroyGameStatInstances();
}

// Only switching on clears the fields. Switching off just hides the panel, so the contents must
// come from Setup.
void PlayerProfileView::SetLoadingActivation(bool value) {
    if (value) ClearFields();
    if (auto* panel = loadingPanel.Get()) panel->SetActive(value);
}

void PlayerProfileView::DestroyGameStatInstances() {
    // the holder holds the rows only
    if (auto* holder = gameStatsHolder.Get())
        for (auto& row : holder->Children())
            Engine::Destroy(*row);
}

void PlayerProfileView::UpdateUsername(const std::string& text) {
    if (auto* t = usernameText.Get()) t->SetPlainText(text);
}

// Setup passes an absent bio as an empty string, so absent and empty bios both show the localized
// placeholder. A real bio is the player's own text and is set as plain text, not as markup.
void PlayerProfileView::UpdateBio(const std::string& text) {
    auto* t = bioText.Get();
    if (!t) return;
    if (text.empty())
        Engine::L10n::ShowLocalized(
            *t, [] { return Engine::L10n::Localization::GetString("Profile_UI", "BIO_PLACEHOLDER"); });
    else
        t->SetPlainText(text);
}

void PlayerProfileView::UpdateAvatar(AvatarItemRef avatarItem, AvatarCoverItemRef coverItem) {
    if (auto* view = avatarView.Get()) view->Setup(std::move(avatarItem), std::move(coverItem));
}

void PlayerProfileView::OpenCustomizeAvatarSelection() {
    if (!selectAvatarPartTemplate) return;
    auto& chooser = Engine::Instantiate<SelectAvatarPartView>(selectAvatarPartTemplate);
    // The instance is kept so that whichever part the player picks can close the chooser first.
    _selectAvatarPartInstance = Engine::Ref<SelectAvatarPartView>(chooser);
    Engine::Ref<PlayerProfileView> self(*this);
    chooser.Init(
        [self] {
            if (auto* v = self.Get()) v->OpenAvatarCustomize();
        },
        [self] {
            if (auto* v = self.Get()) v->OpenAvatarFrameCustomize();
        });
}

void PlayerProfileView::OpenAvatarCustomize() {
    CloseChooser(_selectAvatarPartInstance);
    if (!ChangeAvatar::HasInstance()) return;
    auto& picker = ChangeAvatar::Instance();
    // Dropping an earlier subscription first keeps at most one, so a single pick cannot reach the
    // controller twice.
    StopAvatarSubscription();
    _avatarSubscription =
        picker.OnSelectAvatar.Add(*this, [this](AvatarItemRef item) { OnChangeAvatar(item); });
    auto* view = avatarView.Get();
    // Comparing the picker's view before and after Show tells whether this call opened a new one.
    // Only then is the close action attached, so it is not added to a popup that was already
    // there.
    auto* before = picker.View();
    picker.Show(false, view ? view->CurrentAvatar : nullptr);
    // Closing the picker any other way (its close button, the back key) ends the subscription too.
    if (auto* popup = picker.View() != before ? picker.GetBase() : nullptr) {
        Engine::Ref<PlayerProfileView> self(*this);
        popup->AddActionsOnClose([self] {
            if (auto* v = self.Get()) v->StopAvatarSubscription();
        });
    }
}

// The subscription ends before the picker closes, so the close action added in OpenAvatarCustomize
// finds nothing left to remove. Picking the avatar already worn closes the picker without calling
// the controller.
void PlayerProfileView::OnChangeAvatar(AvatarItemRef item) {
    StopAvatarSubscription();
    if (ChangeAvatar::HasInstance()) ChangeAvatar::Instance().Close();
    auto* view = avatarView.Get();
    if (view && item == view->CurrentAvatar) return;
    if (auto* c = _controller.Get()) c->ChangeAvatar(item);
}

// Follows the same steps as OpenAvatarCustomize, with its own picker and subscription, so the two
// selections do not disturb each other.
void PlayerProfileView::OpenAvatarFrameCustomize() {
    CloseChooser(_selectAvatarPartInstance);
    if (!ChangeAvatarFrameController::HasInstance()) return;
    auto& picker = ChangeAvatarFrameController::Instance();
    StopFrameSubscription();
    _frameSubscription =
        picker.OnSelectAvatar.Add(*this, [this](AvatarCoverItemRef item) { OnChangeAvatarFrame(item); });
    auto* view = avatarView.Get();
    auto* before = picker.View();
    picker.Show(view ? view->CurrentCover : nullptr);
    if (auto* popup = picker.View() != before ? picker.GetBase() : nullptr) {
        Engine::Ref<PlayerProfileView> self(*this);
        popup->AddActionsOnClose([self] {
            if (auto* v = self.Get()) v->StopFrameSubscription();
        });
    }
}

void PlayerProfileView::OnChangeAvatarFrame(AvatarCoverItemRef item) {
    StopFrameSubscription();
    if (ChangeAvatarFrameController::HasInstance()) ChangeAvatarFrameController::Instance().Close();
    auto* view = avatarView.Get();
    if (view && item == view->CurrentCover) return;
    if (auto* c = _controller.Get()) c->ChangeAvatarCover(item);
}

// The handle is reset even when the picker no longer exists, so further calls do nothing. The
// instance check avoids asking for a picker that is gone at shutdown.
void PlayerProfileView::StopAvatarSubscription() {
    if (_avatarSubscription && ChangeAvatar::HasInstance())
        ChangeAvatar::Instance().OnSelectAvatar.Remove(_avatarSubscription);
    _avatarSubscription = {};
}

void PlayerProfileView::StopFrameSubscription() {
    if (_frameSubscription && ChangeAvatarFrameController::HasInstance())
        ChangeAvatarFrameController::Instance().OnSelectAvatar.Remove(_frameSubscription);
    _frameSubscription = {};
}

// The picker callbacks capture this, so they must be removed before the view goes away.
void PlayerProfileView::OnDestroy() {
    StopAvatarSubscription();
    StopFrameSubscription();
}
