#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <string>

namespace Engine::Ui {
class Text;
class Button;
class Image;
class InputField;
class Toggle;
} // namespace Engine::Ui

// Small helpers for the scene builders: each makes one UI object, named as the field that refers to it.
namespace Builders::Widgets {

Engine::SceneObject& Panel(Engine::SceneObject* parent, const std::string& name);
// A text showing a localised entry, rewritten when the language changes.
Engine::Ui::Text& LocalText(Engine::SceneObject* parent, const std::string& name, const std::string& table,
                            const std::string& key);
Engine::Ui::Text& PlainText(Engine::SceneObject* parent, const std::string& name,
                            const std::string& text = "");
// A button whose label (child "Label") shows a localised entry; an empty key leaves it without a label.
Engine::Ui::Button& LocalButton(Engine::SceneObject* parent, const std::string& name,
                                const std::string& table, const std::string& key);
Engine::Ui::Button& TextButton(Engine::SceneObject* parent, const std::string& name,
                               const std::string& label);
Engine::Ui::Image& Picture(Engine::SceneObject* parent, const std::string& name,
                           const std::string& sprite = "");
Engine::Ui::InputField& Input(Engine::SceneObject* parent, const std::string& name,
                              const std::string& placeholderTable, const std::string& placeholderKey);
Engine::Ui::Toggle& LocalToggle(Engine::SceneObject* parent, const std::string& name,
                                const std::string& table, const std::string& key);
// Puts a UI object at `at` from its anchor, `size` large (an object without a rect transform is left).
void Place(Engine::SceneObject& o, Engine::Vector2 at, Engine::Vector2 size);

} // namespace Builders::Widgets
