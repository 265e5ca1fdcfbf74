#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

// A clickable widget: a click on a clickable button invokes OnClick.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<>& OnClick() { return _onClick; }
    // The graphic that shows the button's state (its background image, usually).
    Ref<Graphic> TargetGraphic() const { return _targetGraphic; }
    void SetTargetGraphic(Ref<Graphic> graphic) { _targetGraphic = std::move(graphic); }

    void OnPointerClick() override;

private:
    UiEvent<> _onClick;
    Ref<Graphic> _targetGraphic;
};

} // namespace Engine::Ui
