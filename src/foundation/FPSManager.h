#pragma once
#include "foundation/Singleton.h"

// Sets the engine's target frame rate when its object is created. It never registers as the instance, so
// every copy in every scene that loads sets the rate again.
class FPSManager : public Singleton<FPSManager> {
public:
    int FPS = 0;
    void Awake() override;
};
