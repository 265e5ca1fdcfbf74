#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/UiEvent.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

// One tab of a TabManager, set in the editor.
struct Tab {
    std::string Title;
    Engine::Ref<Engine::SceneObject> Panel;
    Engine::Ref<Engine::Ui::Button> Button;
    Engine::Ui::UiEvent<> OnSelect;
    // Raised instead of OnSelect when the selection is silenced.
    Engine::Ui::UiEvent<> OnSelectSilenced;
    Engine::Ui::UiEvent<> OnDeSelect;
};

// The look of a tab button.
struct TabButtonStyle {
    // The picture of the button's own image.
    std::string Sprite;
    // The tint of the button's own image.
    Engine::Color Color = Engine::Color::White();
    // The tint of every other image under the button.
    Engine::Color SubColor = Engine::Color::White();
    // The colour of every text under the button.
    Engine::Color TextColor = Engine::Color::White();
};

// A tab bar: selecting a tab shows its panel, hides the one selected before, raises the tabs' events and
// restyles both buttons. A tab's index in `tabs` is its index.
class TabManager : public Engine::Behaviour {
public:
    // Tabs are added in place (their events cannot be copied); a deque keeps them where they are.
    std::deque<Tab> tabs;
    int defaultTabIndex = 0;
    TabButtonStyle selectedTabButton;
    TabButtonStyle deSelectedTabButton;

    void SelectTab(int index, bool invokeEvents, bool silenceMode);
    void SelectTab(int index) { SelectTab(index, true, false); }
    void SelectLastTab() { SelectTab(lastSelectedTab, true, false); }
    const std::deque<Tab>& GetTabs() const { return tabs; }
    void SetColor(const TabButtonStyle& style, const Tab& tab, const std::vector<Engine::Ui::Text*>& texts);

    // The index of the selected tab, if any.
    std::optional<int> CurrentTab() const { return currentTab; }
    int LastSelectedTab() const { return lastSelectedTab; }

    void Start() override;

private:
    void InitTabs();
    void Restyle(const TabButtonStyle& style, const Tab& tab);

    std::optional<int> currentTab;
    int lastSelectedTab = 0;
};
