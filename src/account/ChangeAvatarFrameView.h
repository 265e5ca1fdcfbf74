/*
 * Declares a popup that keeps a list of frame cells, a submit button and the one item marked for
 * confirmation. It refers back to its controller through a Ref handed over in Init.
 */
#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"

#include <vector>

namespace Engine::Ui {
class Button;
}

class ChangeAvatarFrameController;
class SelectAvatarFrameView;

// The frame picker popup.
class ChangeAvatarFrameView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> avatarFramesHolder;
    Engine::Template cellTemplate; // a SelectAvatarFrameView
    Engine::Ref<Engine::Ui::Button> submitBtn;

    void Init(ChangeAvatarFrameController& controller);
    void LoadAvatarsCovers(const std::vector<AvatarCoverItemRef>& items);
    void SetForConfirm(AvatarCoverItemRef item);
    void OnSelectAvatar();
    void DestroyInstances();

    // Returns the view's own list, not a copy: the reference lives no longer than the view, and
    // iterators into it break when the list is refilled or cleared.
    const std::vector<Engine::Ref<SelectAvatarFrameView>>& Instances() const { return _currentInstances; }
    const AvatarCoverItemRef& PreviewItem() const { return _previewItem; }

private:
    std::vector<Engine::Ref<SelectAvatarFrameView>> _currentInstances;
    Engine::Ref<ChangeAvatarFrameController> _controller;
    AvatarCoverItemRef _previewItem;
};
