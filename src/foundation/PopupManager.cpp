/*
 * Shows one panel at a time and remembers one step back. InitPopups hides the panels and wires the
 * buttons by index. OpenPopup shows its panel, asks ClosePopup to close the others and then shows
 * the background. ClosePopup checks whether closing is allowed and starts CloseRoutine, which
 * raises the events, waits, hides the panel and may reopen the previous one. The _closing map
 * links both directions: it keeps a panel from being closed twice at once and lets an opening
 * cancel a closing under way.
 */
#include "foundation/PopupManager.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "foundation/MotionCustom.h"

#include <stdexcept>

namespace {
void PlayCloseSound() {
    if (AudioManager::HasInstance()) AudioManager::Instance().PlayClosePanelSFX();
}

void SetShown(const Engine::Ref<Engine::Ui::Button>& button, bool shown) {
    if (auto* b = button.Get()) b->GameObject().SetActive(shown);
}
} // namespace

void PopupManager::InitPopups() {
    for (int index = 0; index < static_cast<int>(popups.size()); ++index) {
        Popup& popup = popups[index];
        for (auto& ref : popup.ButtonsToOpen)
            if (auto* button = ref.Get()) {
                // The listener keeps the index, not the entry, so entries must not be removed or
                // reordered once the buttons are wired.
                button->OnClick().AddListener(*this, [this, index] { OpenPopup(index, true); });
                button->OnClick().AddListener([] { AudioManager::Click(); });
            }
        for (auto& ref : popup.ButtonsToClose)
            if (auto* button = ref.Get()) {
                button->OnClick().AddListener(*this, [this, index] { ClosePopup(index, true, true); });
                button->OnClick().AddListener([] { PlayCloseSound(); });
            }
        if (auto* panel = popup.Panel.Get()) panel->SetActive(false);
    }
    SetShown(backgroundButton, false);
    if (auto* background = backgroundButton.Get()) {
        // The current index is read at click time, so the background closes whichever panel is
        // current by then.
        background->OnClick().AddListener(*this, [this] { ClosePopup(currentPopupIndex, true, true); });
        background->OnClick().AddListener([] { AudioManager::Click(); });
    }
}

bool PopupManager::IsValidIndex(int index, const char* caller) const {
    if (index >= 0 && index < static_cast<int>(popups.size())) return true;
    Logger::Log::Warning(std::string("PopupManager::") + caller + ":: no popup at index " +
                         std::to_string(index) + ".");
    return false;
}

bool PopupManager::IsOpen(const Popup& popup) {
    auto* panel = popup.Panel.Get();
    // A panel that is still being closed counts as open, because CloseRoutine deactivates it only
    // after its wait.
    return panel && panel->IsActiveSelf();
}

void PopupManager::OpenPopup(const std::string& title) {
    for (int index = 0; index < static_cast<int>(popups.size()); ++index)
        if (popups[index].Title == title) {
            OpenPopup(index, true);
            return;
        }
    throw std::runtime_error(title + " popup not found!");
}

void PopupManager::OpenPopup(int index, bool invokeEvents) {
    if (!IsValidIndex(index, "OpenPopup")) return;
    // Reopening the open current panel keeps the panel before it as the previous one; it never becomes
    // its own previous panel.
    const bool reopening = index == currentPopupIndex && IsOpen(popups[index]);
    if (!reopening) {
        // With panel 0 open, OpenPopup(2, true) makes 0 the previous panel and 2 the current one.
        // With nothing open there is no way back, so an older value is cleared.
        if (IsAnyPopupOpen())
            previousPopupIndex = currentPopupIndex;
        else
            previousPopupIndex.reset();
    }
    currentPopupIndex = index;
    Popup& popup = popups[index];
    auto* panel = popup.Panel.Get();
    if (!panel) throw Engine::MissingReferenceError("PopupManager::OpenPopup:: Current popup panel is null.");
    // A closing of this panel still under way would hide it again: the newer request wins.
    if (auto it = _closing.find(index); it != _closing.end()) {
        StopRoutine(it->second);
        _closing.erase(it);
    }
    panel->SetActive(true);
    if (invokeEvents) popup.OnOpen.Invoke();
    // Passing false for invokeEvents only stops CloseRoutine from reopening a previous panel;
    // OnClose is still raised for each panel closed here.
    for (int other = 0; other < static_cast<int>(popups.size()); ++other)
        if (other != index) ClosePopup(other, false, false);
    // Has to follow the loop, since CloseRoutine hides the background as its first step.
    SetShown(backgroundButton, true);
    OnOpenBackground.Invoke();
}

bool PopupManager::IsAnyPopupOpen() const {
    for (const Popup& popup : popups)
        if (IsOpen(popup)) return true;
    return false;
}

void PopupManager::ClosePopup(int index, bool invokeEvents, bool waitForTweens) {
    if (!IsValidIndex(index, "ClosePopup")) return;
    const Popup& popup = popups[index];
    if (!popup.Closable) return;
    // A refused request is dropped, not queued: unless ForceOnClose is set, the caller has to ask
    // again once the effects have ended.
    if (!popup.ForceOnClose && IsAnyTweens(index)) return;
    if (!IsOpen(popup)) return;
    // A panel is closed by one routine at a time; a second request while it runs changes nothing.
    if (auto it = _closing.find(index); it != _closing.end() && Engine::Scheduler::IsRunning(it->second))
        return;
    _closing.erase(index);
    Engine::RoutineHandle handle = StartRoutine(CloseRoutine(index, invokeEvents, waitForTweens));
    // If the routine has already ended, its own erase has run too, and storing the handle would
    // leave an entry for a closing that is over.
    if (Engine::Scheduler::IsRunning(handle)) _closing[index] = handle;
}

bool PopupManager::IsAnyTweens(int index) const {
    if (index < 0 || index >= static_cast<int>(popups.size())) return false;
    auto* panel = popups[index].Panel.Get();
    if (!panel) return false;
    for (MotionCustom* effect : panel->GetComponentsInChildren<MotionCustom>(false))
        if (effect->IsRunning()) return true;
    return false;
}

void PopupManager::CloseCurrentPopup() {
    if (IsAnyPopupOpen()) ClosePopup(currentPopupIndex, true, true);
}

Engine::Routine PopupManager::CloseRoutine(int index, bool invokeEvents, bool waitForTweens) {
    SetShown(backgroundButton, false);
    OnCloseBackground.Invoke();
    // Raised before the effects are gathered and while the panel is still visible, so an effect on
    // the panel that a listener starts here is waited for below.
    popups[index].OnClose.Invoke();
    if (!waitForTweens) {
        co_await Engine::NextFrame{};
    } else {
        // Refs, because an effect may be destroyed during the wait. Only effects on the panel
        // object itself are gathered, whereas IsAnyTweens also looks at its children.
        std::vector<Engine::Ref<MotionCustom>> effects;
        if (auto* panel = popups[index].Panel.Get())
            for (MotionCustom* effect : panel->GetComponents<MotionCustom>())
                effects.emplace_back(*effect);
        while (!effects.empty()) {
            // An effect seen stopped is dropped for good, so restarting it does not prolong the
            // wait. If one idle effect was gathered, the list empties on the first pass and one
            // frame still goes by.
            std::erase_if(effects, [](const Engine::Ref<MotionCustom>& e) { return !e || !e->IsRunning(); });
            co_await Engine::NextFrame{};
        }
    }
    // Has to come before the OpenPopup call below: if that call reopened this same index, it would
    // find the entry and stop the routine it is running in.
    _closing.erase(index);
    // The list may have shrunk during the wait, so the index is checked again.
    if (index >= static_cast<int>(popups.size())) co_return;
    auto* panel = popups[index].Panel.Get();
    if (!panel)
        throw Engine::MissingReferenceError("PopupManager::ClosePopup:: Current popup panel is null.");
    panel->SetActive(false);
    // If panel 2 was opened over panel 0 and has the flag set, closing 2 reopens 0. When no panel
    // is open at that moment, OpenPopup clears the previous index, so the way back is one step
    // deep.
    if (invokeEvents && previousPopupIndex && currentPopupIndex < static_cast<int>(popups.size()) &&
        popups[currentPopupIndex].OpenPreviousPopupOnClose)
        OpenPopup(*previousPopupIndex, true);
}
