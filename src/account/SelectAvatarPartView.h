#pragma once
#include "engine/core/Behaviour.h"

#include <functional>

namespace Engine::Ui {
class Button;
}

// The small chooser between changing the avatar and changing the frame.
class SelectAvatarPartView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> customizeAvatarBtn;
    Engine::Ref<Engine::Ui::Button> customizeAvatarFrameBtn;

    // A button whose action is missing is hidden.
    void Init(std::function<void()> onSelectAvatar, std::function<void()> onSelectFrame);
};
