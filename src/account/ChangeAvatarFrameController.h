/*
 * Declares the one shared controller that opens a frame picker from viewTemplate and reports a
 * choice through OnSelectAvatar. The view is held only as a Ref.
 */
#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "foundation/Singleton.h"

class ChangeAvatarFrameView;

// The frame picker, shared by every scene.
class ChangeAvatarFrameController : public Singleton<ChangeAvatarFrameController>, public IPopupController {
public:
    Engine::Template viewTemplate; // a ChangeAvatarFrameView

    Engine::Event<AvatarCoverItemRef> OnSelectAvatar;

    int Priority() const override { return 11; }
    std::string Id() const override { return "CHANGE_AVATAR_FRAME"; }
    BasePopup* GetBase() const override;

    void Show(AvatarCoverItemRef selectedAvatar);
    void Close();
    void SelectAvatarFrame(const AvatarCoverItemRef& item);

    ChangeAvatarFrameView* View() const;

private:
    // Static with the view passed as a Ref, so the coroutine carries no this pointer and can find
    // out after a wait whether the view still exists.
    static Engine::Task<> Fill(Engine::Ref<ChangeAvatarFrameView> view, AvatarCoverItemRef selectedAvatar);
    Engine::Ref<ChangeAvatarFrameView> _viewInstance;
};
