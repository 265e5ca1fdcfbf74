#pragma once
#include "engine/core/Scenes.h"
#include "foundation/Singleton.h"

#include <vector>

class IPopupView;
class BasePopup;

// The history of open popups; the back key closes the newest, and with none open asks to leave the app.
class BackHistoryManager : public Singleton<BackHistoryManager> {
public:
    Engine::Template exitPopup; // a ConfirmPopup

    void AddToHistory(BasePopup* popup);
    void RemoveFromList(BasePopup* popup);
    void Back();
    size_t Count() const { return _createdPopups.size(); }

    void Update() override;

private:
    std::vector<Engine::Ref<BasePopup>> _createdPopups; // oldest first
};
