#pragma once
#include "foundation/BasePopup.h"

#include <functional>
#include <optional>
#include <string>

namespace Engine::Ui {
class Image;
class Text;
class Button;
} // namespace Engine::Ui

// The general message popup: a text, an optional icon and one button.
class InfoPopup : public BasePopup {
public:
    Engine::Ref<Engine::Ui::Image> image;
    Engine::Ref<Engine::Ui::Text> infoText;
    Engine::Ref<Engine::Ui::Button> btn;
    Engine::Ref<Engine::Ui::Text> btnText;

    // The message is the app's own text (markup allowed); an empty button text keeps the template's label.
    void Setup(const std::string& text, const std::optional<std::string>& icon, const std::string& buttonText,
               std::function<void()> onClick);
};
