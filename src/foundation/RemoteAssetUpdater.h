#pragma once
#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

// Downloads the remote content of KEYS when asked to. When it starts it only initialises the platform's
// remote delivery (and empties its download cache if so set).
class RemoteAssetUpdater : public Engine::Behaviour {
public:
    static inline const std::vector<std::string> KEYS{"GameConfig"};

    bool clearCacheOnStart = false;

    bool IsInitializing() const { return _isInitializing; }
    // Set from CheckForUpdates until the download is done; stays set after a failed download.
    bool IsUpdating() const { return _isUpdating; }

    void CheckForUpdates();

    void Start() override;

private:
    Engine::Routine UpdateRoutine();

    bool _isInitializing = false;
    bool _isUpdating = false;
};
