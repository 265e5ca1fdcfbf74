#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"

#include <vector>

namespace Engine::Ui {
class Button;
}

class ChangeAvatar;
class SelectAvatarView;

// The avatar picker popup: a grid of the avatars that may be chosen; a tap marks one, submit confirms it.
class ChangeAvatarView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> avatarsHolder;
    Engine::Template cellTemplate; // a SelectAvatarView
    Engine::Ref<Engine::Ui::Button> submitBtn;

    void Init(ChangeAvatar& controller);
    void LoadAvatars(const std::vector<AvatarItemRef>& items);
    void SetForConfirm(AvatarItemRef item);
    // Raises the controller's OnSelectAvatar with the marked item; the picker stays open.
    void OnSelectAvatar();
    void DestroyInstances();

    const std::vector<Engine::Ref<SelectAvatarView>>& Instances() const { return _currentInstances; }
    const AvatarItemRef& PreviewItem() const { return _previewItem; }

private:
    std::vector<Engine::Ref<SelectAvatarView>> _currentInstances;
    Engine::Ref<ChangeAvatar> _controller;
    AvatarItemRef _previewItem;
};
