#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UiEvent.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
}

// One in-scene panel of a PopupManager, set in the editor.
struct Popup {
    std::string Title;
    Engine::Ref<Engine::SceneObject> Panel;
    // Close even while a tween effect under the panel plays.
    bool ForceOnClose = false;
    bool Closable = true;
    // Reopen the panel that was open before this one when this one closes.
    bool OpenPreviousPopupOnClose = false;
    std::vector<Engine::Ref<Engine::Ui::Button>> ButtonsToOpen;
    std::vector<Engine::Ref<Engine::Ui::Button>> ButtonsToClose;
    Engine::Ui::UiEvent<> OnOpen;
    Engine::Ui::UiEvent<> OnClose;
};

// Switches between the panels of one screen, which already exist in the scene and are only shown and
// hidden; a shared background button behind the open panel closes it. An entry's index in `popups` is the
// panel's index.
class PopupManager : public Engine::Behaviour {
public:
    // Entries are added in place (their events cannot be copied); a deque keeps them where they are.
    std::deque<Popup> popups;
    Engine::Ref<Engine::Ui::Button> backgroundButton;
    Engine::Ui::UiEvent<> OnOpenBackground;
    // Raised when a closing hides the background.
    Engine::Ui::UiEvent<> OnCloseBackground;

    const std::deque<Popup>& Popups() const { return popups; }
    // Opens the first entry with this title; throws when there is none.
    void OpenPopup(const std::string& title);
    void OpenPopup(int index, bool invokeEvents);
    bool IsAnyPopupOpen() const;
    // Closes the entry if it may be closed now.
    void ClosePopup(int index, bool invokeEvents, bool waitForTweens);
    // Whether a tween effect on the entry's panel or its active descendants is still running.
    bool IsAnyTweens(int index) const;
    void CloseCurrentPopup();

    int CurrentPopupIndex() const { return currentPopupIndex; }
    std::optional<int> PreviousPopupIndex() const { return previousPopupIndex; }

    void Start() override { InitPopups(); }

private:
    void InitPopups();
    bool IsValidIndex(int index, const char* caller) const;
    static bool IsOpen(const Popup& popup);
    Engine::Routine CloseRoutine(int index, bool invokeEvents, bool waitForTweens);

    int currentPopupIndex = 0;
    std::optional<int> previousPopupIndex;
    // The close routine under way for each panel being closed.
    std::map<int, Engine::RoutineHandle> _closing;
};
