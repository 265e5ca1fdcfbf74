/*
 * Creates the small UI objects from which the scene builders assemble their screens. Each factory
 * makes a child of the given parent, adds and links its components and returns the main one, or
 * the bare object for Panel. An empty text, key or sprite means that this part is skipped.
 * Buttons, toggles and input fields get their texts from the text helpers, as child objects.
 */
#include "scenes/Widgets.h"
#include "engine/core/RectTransform.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Builders::Widgets {

using Engine::SceneObject;

// Adds no component of its own. A null parent is allowed and is how BuildMenu makes its root.
SceneObject& Panel(SceneObject* parent, const std::string& name) {
    return SceneObject::CreateUi(name, parent);
}

Engine::Ui::Text& LocalText(SceneObject* parent, const std::string& name, const std::string& table,
                            const std::string& key) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& text = o.AddComponent<Engine::Ui::Text>();
    // Sits on the same object as the text and names the entry to show; the text itself is given no
    // content here.
    auto& loc = o.AddComponent<Engine::L10n::LocalizedText>();
    loc.table = table;
    loc.key = key;
    return text;
}

Engine::Ui::Text& PlainText(SceneObject* parent, const std::string& name, const std::string& text) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& t = o.AddComponent<Engine::Ui::Text>();
    if (!text.empty()) t.SetText(text);
    return t;
}

Engine::Ui::Button& LocalButton(SceneObject* parent, const std::string& name, const std::string& table,
                                const std::string& key) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& image = o.AddComponent<Engine::Ui::Image>();
    auto& button = o.AddComponent<Engine::Ui::Button>();
    // The image is created first so that the button can refer to it as its graphic. It has no
    // sprite at this point.
    button.SetTargetGraphic(Engine::Ref<Engine::Ui::Graphic>(image));
    if (!key.empty()) LocalText(&o, "Label", table, key);
    return button;
}

Engine::Ui::Button& TextButton(SceneObject* parent, const std::string& name, const std::string& label) {
    // The empty key suppresses the localised label, as otherwise the button would have two
    // children called "Label". The plain one keeps that name, so a search for "Label" works on
    // both kinds of button.
    auto& button = LocalButton(parent, name, "", "");
    PlainText(&button.GameObject(), "Label", label);
    return button;
}

Engine::Ui::Image& Picture(SceneObject* parent, const std::string& name, const std::string& sprite) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& image = o.AddComponent<Engine::Ui::Image>();
    if (!sprite.empty()) image.SetSprite(sprite);
    return image;
}

Engine::Ui::InputField& Input(SceneObject* parent, const std::string& name,
                              const std::string& placeholderTable, const std::string& placeholderKey) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& field = o.AddComponent<Engine::Ui::InputField>();
    // The typed text is a child that starts empty. The placeholder is a separate sibling, made and
    // linked only when a key is given.
    auto& text = PlainText(&o, "Text");
    field.SetTextComponent(Engine::Ref<Engine::Ui::Text>(text));
    if (!placeholderKey.empty()) {
        auto& placeholder = LocalText(&o, "Placeholder", placeholderTable, placeholderKey);
        field.SetPlaceholder(Engine::Ref<Engine::Ui::Text>(placeholder));
    }
    return field;
}

Engine::Ui::Toggle& LocalToggle(SceneObject* parent, const std::string& name, const std::string& table,
                                const std::string& key) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& toggle = o.AddComponent<Engine::Ui::Toggle>();
    // The label is just a child; the toggle holds no reference to it.
    if (!key.empty()) LocalText(&o, "Label", table, key);
    return toggle;
}

void Place(Engine::SceneObject& o, Engine::Vector2 at, Engine::Vector2 size) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&o.GetTransform())) {
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(size);
    }
}

} // namespace Builders::Widgets
