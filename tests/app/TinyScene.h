#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"
#include "scenes/Widgets.h"
#include "tests/engine/TempAssetFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AppTests {

// Counts the back key and shows the count.
class BackCounter : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> label;
    int count = 0;
    void Update() override {
        if (!Engine::Input::GetKeyDown(Engine::Key::Escape)) return;
        ++count;
        if (auto* t = label.Get()) t->SetText("back " + std::to_string(count));
    }
};

// Shows "Loading" until three seconds have passed, then "Ready".
class LateStatus : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> status;
    void Start() override {
        ScheduleCall("ready", 3, [this] {
            if (auto* t = status.Get()) t->SetText("Ready");
        });
    }
};

// A scene small enough to read at a glance:
//   Tiny
//     title          text "Hello <b>world</b>"
//     greeting       text of Tiny/GREETING (markup inside)
//     okBtn          button labelled Tiny/OK; counts clicks into "counter"
//     counter        text "clicks N"
//     nameField      input field, placeholder Tiny/NAME_HINT
//     musicToggle    toggle labelled "Music"
//     left/dupBtn, right/dupBtn   two buttons of one name
//     lockedBtn      a button that is not interactable
//     settingsPanel  a panel with closeBtn
//     secret         an inactive text "Secret"
//     status         "Loading", "Ready" after 3 s
//     backText       "back N" after N presses of the back key
struct TinyScene : ::testing::Test {
    Engine::Testing::TestEngine engine;
    EngineTests::TempAssetFolder assets;
    int clicks = 0;
    Engine::Ref<BackCounter> back;

    void SetUp() override {
        assets.Write("strings/Tiny.json", R"({
            "OK": {"fa": "باشه", "en": "OK"},
            "GREETING": {"fa": "سلام <b>دنیا</b>", "en": "Good <color=#FF0000>morning</color>"},
            "NAME_HINT": {"fa": "نام", "en": "Your name"},
            "NAME": {"fa": "مریم", "en": "Maryam"}
        })");
        Engine::Scenes::Register("Tiny", [this] { Build(); });
        Engine::Scenes::LoadNow("Tiny");
        engine.Step();
    }

    void Build() {
        namespace W = Builders::Widgets;
        using Engine::SceneObject;
        auto& root = W::Panel(nullptr, "Tiny");
        W::PlainText(&root, "title", "Hello <b>world</b>");
        W::LocalText(&root, "greeting", "Tiny", "GREETING");
        auto& counter = W::PlainText(&root, "counter", "clicks 0");
        auto& ok = W::LocalButton(&root, "okBtn", "Tiny", "OK");
        ok.OnClick().AddListener([this, c = Engine::Ref<Engine::Ui::Text>(counter)] {
            ++clicks;
            if (auto* t = c.Get()) t->SetText("clicks " + std::to_string(clicks));
        });
        W::Input(&root, "nameField", "Tiny", "NAME_HINT");
        auto& toggle = W::LocalToggle(&root, "musicToggle", "", "");
        W::PlainText(&toggle.GameObject(), "Label", "Music");
        W::TextButton(&W::Panel(&root, "left"), "dupBtn", "Left");
        W::TextButton(&W::Panel(&root, "right"), "dupBtn", "Right");
        W::TextButton(&root, "lockedBtn", "Locked").SetInteractable(false);
        auto& panel = W::Panel(&root, "settingsPanel");
        W::TextButton(&panel, "closeBtn", "Close panel");
        W::PlainText(&root, "secret", "Secret").GameObject().SetActive(false);
        auto& status = W::PlainText(&root, "status", "Loading");
        root.AddComponent<LateStatus>().status = status;
        auto& backText = W::PlainText(&root, "backText", "back 0");
        auto& counterOfBack = root.AddComponent<BackCounter>();
        counterOfBack.label = backText;
        back = counterOfBack;
    }

    Engine::Ui::InputField& Field() {
        return *Engine::Ui::UiTree::Resolve("nameField").object.Get()->GetComponent<Engine::Ui::InputField>();
    }
    Engine::Ui::Toggle& MusicToggle() {
        return *Engine::Ui::UiTree::Resolve("musicToggle").object.Get()->GetComponent<Engine::Ui::Toggle>();
    }
    double ClockSeconds() const { return static_cast<double>(Engine::Clock::MonotonicNs()) / 1e9; }
};

} // namespace AppTests
