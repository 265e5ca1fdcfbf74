#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "network/settings/Models.h"

namespace Engine::Ui {
class Text;
class Button;
} // namespace Engine::Ui

class CheckForUpdate;

// The update popup: the three versions, the change notes, "now" and (while still allowed) "later".
class CheckForUpdateView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> currentVersionTxt, allowedVersionTxt, latestVersionTxt, changesTxt;
    Engine::Ref<Engine::Ui::Button> updateNowBtn, updateLaterBtn;

    void Setup(CheckForUpdate& check,
               const Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse& settings);
    void UpdateChangeLog();
    void OnDestroy() override;

private:
    Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse _packet;
    Engine::Subscription _localeSubscription;
};

// Compares the app's version with the server's settings; while it is busy, the start-up waits.
class CheckForUpdate : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;
    bool manualCheck = false;

    bool IsChecking() const { return _isChecking; }
    void Check();
    void ShowPopup();
    void UpdateNow();
    void UpdateLater();

    int Priority() const override { return 1; }
    std::string Id() const override { return "CHECK_FOR_UPDATE"; }
    BasePopup* GetBase() const override;

    void Start() override;

private:
    static Engine::Task<> CheckFlow(Engine::Ref<CheckForUpdate> self);
    void ShowRetry();
    Engine::Ref<CheckForUpdateView> _viewInstance;
    bool _isChecking = false;
};
