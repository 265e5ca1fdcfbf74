#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>
#include <vector>

namespace Engine::Ui {
class Button;
}

// The close interface of a popup.
class IPopupView {
public:
    virtual ~IPopupView() = default;
    virtual void Close() = 0;
};

// On every popup's root: wires the close buttons, knows whether they may close the popup, raises the close
// actions and enters the popup into the back-key history.
class BasePopup : public Engine::Behaviour, public IPopupView {
public:
    struct CloseButton {
        Engine::Ref<Engine::Ui::Button> Btn;
        bool HideOnDisable = false;
    };

    bool isClosable = false;
    std::vector<CloseButton> closeBtns;

    void Close() override;
    void AddActionsOnClose(std::function<void()> action) { _onClose.Add(std::move(action)); }
    Engine::Event<>& OnCloseEvent() { return _onClose; }
    void SetAsClosable();
    void SetAsNotClosable();
    bool IsClosing() const { return _closing; }

    void Start() override;
    void OnDestroy() override;

private:
    void UpdateClosable();
    Engine::Event<> _onClose;
    bool _closing = false;
};

// The popup on a view's object; null while there is no view.
template <class View>
BasePopup* PopupOf(const Engine::Ref<View>& view) {
    View* v = view.Get();
    return v ? v->GameObject().template GetComponent<BasePopup>() : nullptr;
}

// The contract of the screen controllers that create and own a popup view.
class IPopupController {
public:
    virtual ~IPopupController() = default;
    virtual int Priority() const = 0;
    virtual std::string Id() const = 0;
    virtual BasePopup* GetBase() const = 0;
};
