#include "app/Screen.h"
#include "engine/core/Scenes.h"
#include "engine/text/Utf8.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "foundation/BasePopup.h"

#include <functional>
#include <string_view>
#include <unordered_map>

namespace App::Screen {
namespace {

using Engine::SceneObject;
using Engine::Ui::Image;
using Engine::Ui::Text;
using Engine::Ui::UiTree;

struct Shown {
    SceneObject* object;
    std::string path;
};

// As UiTree sees it: active, and no enabled canvas group at alpha 0 here or above.
bool ShownHere(const SceneObject& o) {
    return !o.IsDead() && o.IsActiveSelf() && !Engine::Ui::CanvasGroup::HidesItself(o);
}

// The shown objects of the active scene, then of the persistent ones, in pre-order, with their paths.
std::vector<Shown> ShownObjects() {
    std::vector<Shown> out;
    std::function<void(SceneObject&, const std::string&)> walk = [&](SceneObject& o,
                                                                     const std::string& parent) {
        if (!ShownHere(o)) return;
        std::string path = parent.empty() ? o.Name() : parent + "/" + o.Name();
        out.push_back({&o, path});
        for (const auto& child : o.Children())
            walk(*child, path);
    };
    for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()})
        for (const auto& root : scene->Roots())
            walk(*root, {});
    return out;
}

// The same objects in the same order, without their paths.
void ForEachShown(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    if (!ShownHere(o)) return;
    fn(o);
    for (const auto& child : o.Children())
        ForEachShown(*child, fn);
}

// The trailing parts of a path, shortest first: "a/b/c" gives "c", "b/c", "a/b/c".
std::vector<std::string> Suffixes(const std::string& path) {
    std::vector<std::string> out;
    for (size_t end = path.size();;) {
        const size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        out.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        if (slash == std::string::npos) return out;
        end = slash;
    }
}

// Among objects of one name, as a path from a root picks them: an active one first.
SceneObject* PickByName(const std::vector<std::shared_ptr<SceneObject>>& level, std::string_view name) {
    SceneObject* first = nullptr;
    for (const auto& c : level) {
        if (c->IsDead() || c->Name() != name) continue;
        if (c->IsActiveInHierarchy() && !c->IsDestroying()) return c.get();
        if (!first) first = c.get();
    }
    return first;
}

// The object that a path from a root names, shown or not (the first way a target is resolved).
SceneObject* AtExactPath(std::string_view path) {
    for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()}) {
        const std::vector<std::shared_ptr<SceneObject>>* level = &scene->Roots();
        SceneObject* o = nullptr;
        for (size_t start = 0;;) {
            const size_t slash = path.find('/', start);
            o = PickByName(*level,
                           path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
            if (!o || slash == std::string_view::npos) break;
            level = &o->Children();
            start = slash + 1;
        }
        if (o) return o;
    }
    return nullptr;
}

// The short paths of the picked shown objects, in drawing order: the shortest trailing part of each path
// that no other shown object has and that a target resolves back to it (as UiTree::ShortPath gives it, for
// many objects in one walk).
std::vector<std::string> ShortPathsOf(const std::vector<Shown>& shown, bool (*pick)(const SceneObject&)) {
    std::unordered_map<std::string, int> counts;
    for (const auto& s : shown)
        for (auto& suffix : Suffixes(s.path))
            ++counts[std::move(suffix)];
    std::vector<std::string> out;
    for (const auto& s : shown) {
        if (!pick(*s.object)) continue;
        std::string chosen = s.path;
        for (auto& suffix : Suffixes(s.path)) {
            if (counts[suffix] != 1) continue;
            if (SceneObject* exact = AtExactPath(suffix); exact && exact != s.object) continue;
            chosen = std::move(suffix);
            break;
        }
        out.push_back(std::move(chosen));
    }
    return out;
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

std::string JoinLine(const char* label, const std::vector<std::string>& items) {
    std::string line = label;
    for (size_t i = 0; i < items.size(); ++i)
        line += (i ? ", " : " ") + Engine::Text::Utf8::EscapeControls(items[i]);
    return line + "\n";
}

} // namespace

std::vector<std::string> OpenPopups() {
    return ShortPathsOf(ShownObjects(), IsPopup);
}

std::vector<std::string> OpenPanels() {
    return ShortPathsOf(ShownObjects(), IsPanel);
}

std::vector<std::string> VisibleTexts() {
    // A label, a field's value and a shown placeholder are texts of their own objects.
    std::vector<std::string> out;
    // then each picture named on the screen, as the screen shows it
    std::vector<std::string> images;
    auto take = [&](SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (c->IsDead() || !c->IsEnabled()) continue;
            if (const auto* t = dynamic_cast<const Text*>(c.get())) {
                if (std::string shown = t->ShownText(); !shown.empty()) out.push_back(std::move(shown));
            } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
                if (i->IsNamedOnScreen() && !i->Sprite().empty()) images.push_back("[image " + i->Sprite() + "]");
            }
        }
    };
    for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()})
        for (const auto& root : scene->Roots())
            ForEachShown(*root, take);
    out.insert(out.end(), std::make_move_iterator(images.begin()), std::make_move_iterator(images.end()));
    return out;
}

std::string Describe(bool visualOrder) {
    std::string tree = UiTree::Dump(visualOrder);
    // The dump starts with the scene's line; the popups and panels go right below it. They change only with
    // the structure of the tree.
    static uint64_t structure = 0;
    static std::string extra;
    if (const uint64_t now = Engine::ScreenChanges::StructureGeneration(); now != structure) {
        const auto shown = ShownObjects();
        extra.clear();
        if (auto popups = ShortPathsOf(shown, IsPopup); !popups.empty()) extra += JoinLine("popups:", popups);
        if (auto panels = ShortPathsOf(shown, IsPanel); !panels.empty()) extra += JoinLine("panels:", panels);
        structure = now;
    }
    const size_t firstLineEnd = tree.find('\n');
    const size_t insertAt = firstLineEnd == std::string::npos ? tree.size() : firstLineEnd + 1;
    tree.insert(insertAt, extra);
    return tree;
}

} // namespace App::Screen
