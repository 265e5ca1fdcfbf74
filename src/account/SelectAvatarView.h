/*
 * Declares a picker cell that shows one avatar and reports it to a callback when clicked.
 */
#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"

#include <functional>

namespace Engine::Ui {
class Button;
class Image;
} // namespace Engine::Ui

// One cell of the avatar picker.
class SelectAvatarView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Image> avatar;
    Engine::Ref<Engine::SceneObject> selectionIndicator;
    AvatarItemRef Packet;

    void Setup(AvatarItemRef item, std::function<void(AvatarItemRef)> onSelect);
    void SetAsSelected();
    void SetAsNotSelected();

private:
    // Looked up on the cell's own object by Setup, so it is empty before that.
    Engine::Ref<Engine::Ui::Button> _btn;
};
