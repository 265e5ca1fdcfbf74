#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "foundation/BasePopup.h"
#include "foundation/TextSO.h"

#include <memory>

namespace Engine::Ui {
class Text;
}

// The privacy policy in the selected language.
class OptionsPrivacyPolicyView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> text;
    // A missing asset leaves the text empty.
    void Setup(const std::shared_ptr<const TextSO>& asset);
};

class OptionsPrivacyPolicyController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template view;

    // Each call opens a new popup.
    void Open();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_PRIVACY_POLICY"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsPrivacyPolicyView> _view;
};

// The developers page in the selected language.
class OptionsDevelopersView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> developersText;
    void Setup(const std::shared_ptr<const TextSO>& asset);
};

class OptionsDevelopersController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template view;

    void Open();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_DEVELOPERS"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsDevelopersView> _view;
};

// The long text that the localised asset table "Main" holds under the key for the selected locale.
std::shared_ptr<const TextSO> LoadMainText(const std::string& key);
