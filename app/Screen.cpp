#include "app/Screen.h"
#include "engine/core/Scenes.h"
#include "engine/text/Utf8.h"
#include "engine/ui/UiTree.h"
#include "foundation/BasePopup.h"

#include <algorithm>
#include <utility>

namespace App::Screen {
namespace {

using Engine::SceneObject;
using Engine::ScreenChanges;
using Engine::Ui::UiTree;

bool IsPopup(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (const auto* p = dynamic_cast<const BasePopup*>(c.get()); p && !p->IsDead() && p->IsEnabled())
            return true;
    return false;
}

bool IsPanel(const SceneObject& o) {
    const std::string& name = o.Name();
    return name.ends_with("Panel") || name.ends_with("Page");
}

std::string JoinLine(const char* label, const std::vector<std::string>& items) {
    std::string line = label;
    for (size_t i = 0; i < items.size(); ++i)
        line += (i ? ", " : " ") + Engine::Text::Utf8::EscapeControls(items[i]);
    return line + "\n";
}

// The shown popups and panels. That depends only on an object's components and name, so an object that is
// unchanged since the last look is one only if it was one then.
struct Kinds {
    bool popup = false;
    bool panel = false;
};

const std::vector<std::pair<SceneObject*, Kinds>>& ShownKinds() {
    static uint64_t structure = 0;
    static std::vector<std::pair<SceneObject*, Kinds>> out;
    if (const uint64_t now = ScreenChanges::StructureGeneration(); now != structure) {
        std::vector<std::pair<SceneObject*, Kinds>> next;
        for (const auto& v : UiTree::VisibleObjects()) {
            Kinds kinds;
            if (structure != 0 && v.unchangedSince <= structure) {
                auto it = std::find_if(out.begin(), out.end(), [&](const auto& k) { return k.first == v.object; });
                if (it == out.end()) continue;
                kinds = it->second;
            } else {
                kinds = {IsPopup(*v.object), IsPanel(*v.object)};
                if (!kinds.popup && !kinds.panel) continue;
            }
            next.emplace_back(v.object, kinds);
        }
        out = std::move(next);
        structure = now;
    }
    return out;
}

// The short paths of the shown popups or panels, in drawing order.
std::vector<std::string> ShortPathsOf(bool Kinds::*kind) {
    std::vector<std::string> out;
    for (const auto& [object, kinds] : ShownKinds())
        if (kinds.*kind) out.push_back(UiTree::ShortPath(*object));
    return out;
}

} // namespace

std::vector<std::string> OpenPopups() {
    return ShortPathsOf(&Kinds::popup);
}

std::vector<std::string> OpenPanels() {
    return ShortPathsOf(&Kinds::panel);
}

const std::vector<std::string>& VisibleTexts() {
    return UiTree::VisibleTexts();
}

std::string Describe(bool visualOrder) {
    std::string tree = UiTree::Dump(visualOrder);
    // The dump starts with the scene's line; the popups and panels go right below it. They change only with
    // the structure of the tree.
    static uint64_t structure = 0;
    static std::string extra;
    if (const uint64_t now = ScreenChanges::StructureGeneration(); now != structure) {
        extra.clear();
        if (auto popups = ShortPathsOf(&Kinds::popup); !popups.empty()) extra += JoinLine("popups:", popups);
        if (auto panels = ShortPathsOf(&Kinds::panel); !panels.empty()) extra += JoinLine("panels:", panels);
        structure = now;
    }
    const size_t firstLineEnd = tree.find('\n');
    const size_t insertAt = firstLineEnd == std::string::npos ? tree.size() : firstLineEnd + 1;
    tree.insert(insertAt, extra);
    return tree;
}

} // namespace App::Screen
