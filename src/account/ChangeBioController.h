#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"

#include <string>

class ChangeBioView;

// The bio editor, open to VIP players only.
class ChangeBioController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate; // a ChangeBioView
    Engine::Template errorPopup;   // an InfoPopup

    // Raised with the new bio after a successful update.
    Engine::Event<std::string> OnUpdateBio;

    int Priority() const override { return 1; }
    std::string Id() const override { return "CHANGE_BIO"; }
    BasePopup* GetBase() const override;

    void Open(const std::string& currentValue);
    // Starts the update; not awaited.
    void SubmitBio(const std::string& bio);

    ChangeBioView* View() const;

private:
    static Engine::Task<> Submit(Engine::Ref<ChangeBioController> self, Engine::Ref<ChangeBioView> view,
                                 std::string bio);
    Engine::Ref<ChangeBioView> _viewInstance;
};
