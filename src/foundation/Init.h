#pragma once
#include "engine/core/Behaviour.h"

class CheckForUpdate;

// The start-up routine of the first scene, run once each time the scene loads.
class Init : public Engine::Behaviour {
public:
    Engine::Ref<CheckForUpdate> _checkforUpdate;

    static bool IsNewUser();
    void Start() override;

private:
    Engine::Routine StartUp();
    void AskToRetrySettings();
    bool _settingsRetryAsked = false;
};
