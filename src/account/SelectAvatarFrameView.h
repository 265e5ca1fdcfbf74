#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/localization/Locale.h"

#include <functional>

namespace Engine::Ui {
class Button;
class Image;
} // namespace Engine::Ui

// One cell of the frame picker. A frame with a localised entry shows that entry's picture for the selected
// language instead of its own.
class SelectAvatarFrameView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Image> avatarFrame;
    Engine::Ref<Engine::SceneObject> selectionIndicator;
    AvatarCoverItemRef Packet;

    void Setup(AvatarCoverItemRef item, std::function<void(AvatarCoverItemRef)> onSelect);
    void SetAsSelected();
    void SetAsNotSelected();
    void OnChangeLocale(const Engine::L10n::Locale& locale);

    void OnDestroy() override;

private:
    static Engine::Task<> LoadPicture(Engine::Ref<SelectAvatarFrameView> self, std::string entry);
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Subscription _localeChanged;
};
