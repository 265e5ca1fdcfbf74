#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"

#include <cstdint>
#include <string>

class ChangeIDView;

// The user-name change: the first change of an account is free, later ones cost "updateUsernameCost".
class ChangeIDController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate; // a ChangeIDView

    // Raised with the new user name after a successful change.
    Engine::Event<std::string> OnChangeID;

    int Priority() const override { return 1; }
    std::string Id() const override { return "CHANGE_ID"; }
    BasePopup* GetBase() const override;

    void Open(const std::string& existingValue);
    // Starts the change; not awaited.
    void SubmitNewId(const std::string& id);

    ChangeIDView* View() const;

private:
    static Engine::Task<> Submit(Engine::Ref<ChangeIDController> self, Engine::Ref<ChangeIDView> view,
                                 std::string id, bool isFree, int32_t cost);
    Engine::Ref<ChangeIDView> _viewInstance;
    int32_t _updateNameCost = 0;
    bool _isFreeThisTime = false;
};
