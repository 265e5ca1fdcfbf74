#include "app/Screen.h"
#include "engine/core/Scenes.h"
#include "engine/ui/UiTree.h"
#include "foundation/BasePopup.h"

#include <functional>

namespace App::Screen {
namespace {

using Engine::SceneObject;
using Engine::Ui::UiTree;

// Pre-order over the shown objects of the active scene, then of the persistent ones.
void ForEachShown(const std::function<void(SceneObject&)>& fn) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!UiTree::IsShown(o)) return;
        fn(o);
        for (const auto& child : o.Children())
            walk(*child);
    };
    for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()})
        for (const auto& root : scene->Roots())
            walk(*root);
}

bool IsPopup(const SceneObject& o) {
    for (BasePopup* p : o.GetComponents<BasePopup>())
        if (p->IsEnabled()) return true;
    return false;
}

bool IsPanel(const SceneObject& o) {
    const std::string& name = o.Name();
    return name.ends_with("Panel") || name.ends_with("Page");
}

std::vector<std::string> ShortPathsOf(const std::function<bool(const SceneObject&)>& pick) {
    std::vector<Engine::Ref<SceneObject>> found;
    ForEachShown([&](SceneObject& o) {
        if (pick(o)) found.emplace_back(o);
    });
    std::vector<std::string> out;
    for (const auto& ref : found)
        if (const SceneObject* o = ref.Get()) out.push_back(UiTree::ShortPath(*o));
    return out;
}

std::string JoinLine(const char* label, const std::vector<std::string>& items) {
    std::string line = label;
    for (size_t i = 0; i < items.size(); ++i)
        line += (i ? ", " : " ") + items[i];
    return line + "\n";
}

} // namespace

std::vector<std::string> OpenPopups() {
    return ShortPathsOf(IsPopup);
}

std::vector<std::string> OpenPanels() {
    return ShortPathsOf(IsPanel);
}

std::vector<std::string> VisibleTexts() {
    std::vector<std::string> out;
    for (const auto& w : UiTree::VisibleWidgets()) {
        switch (w.kind) {
        case Engine::Ui::WidgetKind::Text:
        case Engine::Ui::WidgetKind::Button:
        case Engine::Ui::WidgetKind::Toggle:
            if (!w.text.empty()) out.push_back(w.text);
            break;
        case Engine::Ui::WidgetKind::InputField:
            if (!w.text.empty())
                out.push_back(w.text);
            else if (!w.placeholder.empty())
                out.push_back(w.placeholder);
            break;
        case Engine::Ui::WidgetKind::Slider:
            break;
        }
    }
    return out;
}

std::string Describe(bool visualOrder) {
    std::string tree = UiTree::Dump(visualOrder);
    // The dump starts with the scene's line; the popups and panels go right below it.
    const size_t firstLineEnd = tree.find('\n');
    const size_t insertAt = firstLineEnd == std::string::npos ? tree.size() : firstLineEnd + 1;
    std::string extra;
    if (auto popups = OpenPopups(); !popups.empty()) extra += JoinLine("popups:", popups);
    if (auto panels = OpenPanels(); !panels.empty()) extra += JoinLine("panels:", panels);
    tree.insert(insertAt, extra);
    return tree;
}

} // namespace App::Screen
