#pragma once
#include "engine/core/Behaviour.h"

namespace Engine::Ui {
class Button;
}

// A button that switches to the next of the offered locales, wrapping round.
class NextLanguageBtn : public Engine::Behaviour {
public:
    void ChangeLanguage();
    void Start() override;

private:
    Engine::Ref<Engine::Ui::Button> _btn;
};
