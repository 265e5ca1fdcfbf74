/*
 * Keeps at most one tab selected. Start puts every tab into the deselected state and then selects
 * the default one; after that, button clicks and outside callers all go through SelectTab, which
 * undoes the previous tab before it shows the new one.
 */
#include "foundation/TabManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"

void TabManager::Start() {
    InitTabs();
    // Silenced, so the opening selection raises OnSelectSilenced instead of OnSelect. It must
    // follow InitTabs, which would hide the panel again.
    SelectTab(defaultTabIndex, true, true);
}

void TabManager::InitTabs() {
    for (int index = 0; index < static_cast<int>(tabs.size()); ++index) {
        Tab& tab = tabs[index];
        if (auto* button = tab.Button.Get()) {
            button->OnClick().AddListener(*this, [this, index] { SelectTab(index); });
            // A separate listener, so the click sounds even when the tab is already selected and
            // SelectTab returns early.
            button->OnClick().AddListener([] { AudioManager::Click(); });
        }
        if (auto* panel = tab.Panel.Get()) panel->SetActive(false);
        tab.OnDeSelect.Invoke();
        Restyle(deSelectedTabButton, tab);
    }
}

void TabManager::SelectTab(int index, bool invokeEvents, bool silenceMode) {
    if (tabs.empty()) return;
    if (index < 0 || index >= static_cast<int>(tabs.size())) {
        Logger::Log::Warning("TabManager::SelectTab:: no tab at index " + std::to_string(index) + ".");
        return;
    }
    if (currentTab) {
        // Selecting the current tab again raises no event and restyles nothing.
        if (*currentTab == index) return;
        Tab& previous = tabs[*currentTab];
        auto* panel = previous.Panel.Get();
        if (!panel)
            throw Engine::MissingReferenceError("TabManager::SelectTab:: Previous tab panel is null.");
        panel->SetActive(false);
        if (invokeEvents) previous.OnDeSelect.Invoke();
        Restyle(deSelectedTabButton, previous);
    }
    currentTab = index;
    lastSelectedTab = index;
    Tab& tab = tabs[index];
    auto* panel = tab.Panel.Get();
    if (!panel) throw Engine::MissingReferenceError("TabManager::SelectTab:: Current tab panel is null.");
    panel->SetActive(true);
    // Without events the panels and button styles still change; only the listeners are left out.
    if (invokeEvents) {
        if (silenceMode)
            tab.OnSelectSilenced.Invoke();
        else
            tab.OnSelect.Invoke();
    }
    Restyle(selectedTabButton, tab);
}

void TabManager::Restyle(const TabButtonStyle& style, const Tab& tab) {
    auto* button = tab.Button.Get();
    if (!button) return;
    SetColor(style, tab, button->GameObject().GetComponentsInChildren<Engine::Ui::Text>(false));
}

void TabManager::SetColor(const TabButtonStyle& style, const Tab& tab,
                          const std::vector<Engine::Ui::Text*>& texts) {
    auto* button = tab.Button.Get();
    if (!button) return;
    // Null when the button's target graphic is missing or not an Image; every image under the
    // button then gets SubColor.
    auto* own = dynamic_cast<Engine::Ui::Image*>(button->TargetGraphic().Get());
    if (own) {
        own->SetColor(style.Color);
        own->SetSprite(style.Sprite);
    }
    for (Engine::Ui::Image* image : button->GameObject().GetComponentsInChildren<Engine::Ui::Image>(false))
        if (image != own) image->SetColor(style.SubColor);
    for (Engine::Ui::Text* text : texts)
        if (text) text->SetColor(style.TextColor);
}
