#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "foundation/Singleton.h"

class ChangeAvatarView;

// The avatar picker, shared by every scene: player avatars, or group avatars in its group mode.
class ChangeAvatar : public Singleton<ChangeAvatar>, public IPopupController {
public:
    Engine::Template viewTemplate; // a ChangeAvatarView

    // Raised with the confirmed item. Openers subscribe before Show.
    Engine::Event<AvatarItemRef> OnSelectAvatar;

    int Priority() const override { return 10; }
    std::string Id() const override { return "CHANGE_AVATAR"; }
    BasePopup* GetBase() const override;

    // Opens a picker at the scene's root and fills it when the server's list arrives; the given item (may
    // be none) is marked.
    void Show(bool groupAvatar, AvatarItemRef selectedAvatar);
    void Close();
    void SelectAvatar(const AvatarItemRef& item);

    ChangeAvatarView* View() const;

private:
    static Engine::Task<> Fill(Engine::Ref<ChangeAvatarView> view, bool groupAvatar,
                               AvatarItemRef selectedAvatar);
    Engine::Ref<ChangeAvatarView> _viewInstance;
};
