#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Game::Shop {

// Shows `onEnable` while the player is VIP and `onDisable` otherwise, following the VIP cache while enabled.
class VIPView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> onEnable;
    Engine::Ref<Engine::SceneObject> onDisable;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(bool active);
    Engine::Subscription _subscription;
};

} // namespace Game::Shop
