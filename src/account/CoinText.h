#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Engine::Ui {
class Text;
}

// Shows the coin mirror's balance in the text on its own object.
class CoinText : public Engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show();
    Engine::Ref<Engine::Ui::Text> _text;
    Engine::Subscription _subscription;
};
