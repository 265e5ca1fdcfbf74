#pragma once
#include "engine/core/Behaviour.h"

// The start-up routine of the first scene, run once each time the scene loads.
class Init : public Engine::Behaviour {
public:
    void Start() override;

private:
    Engine::Routine StartUp();
};
