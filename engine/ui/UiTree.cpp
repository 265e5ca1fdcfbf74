#include "engine/ui/UiTree.h"
#include "engine/core/Scenes.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cstdio>
#include <functional>
#include <map>

namespace Engine::Ui {
namespace {

std::vector<SceneObject*> Roots() {
    std::vector<SceneObject*> out;
    for (auto& r : Scenes::Active().Roots())
        if (!r->IsDead()) out.push_back(r.get());
    for (auto& r : Scenes::Persistent().Roots())
        if (!r->IsDead()) out.push_back(r.get());
    return out;
}

// Pre-order over the visible objects; fn gets each with its depth.
void ForEachVisible(const std::function<void(SceneObject&, int)>& fn) {
    std::function<void(SceneObject&, int)> walk = [&](SceneObject& o, int depth) {
        if (o.IsDead() || !o.IsActiveSelf() || CanvasGroup::HidesItself(o)) return;
        fn(o, depth);
        for (auto& child : o.Children())
            walk(*child, depth + 1);
    };
    for (SceneObject* root : Roots())
        walk(*root, 0);
}

template <class T>
T* Live(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDead() && t->IsEnabled()) return t;
    return nullptr;
}

bool IsLabelled(const SceneObject& o) {
    return Live<Button>(o) || Live<Toggle>(o) || Live<InputField>(o);
}

// A Text that belongs to a button, toggle or input field at or above it.
bool IsLabel(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (IsLabelled(*p)) return true;
    return false;
}

Text* LabelOf(const SceneObject& o) {
    for (Text* t : o.GetComponentsInChildren<Text>())
        if (t->IsEnabled() && UiTree::IsShown(t->GameObject())) return t;
    return nullptr;
}

std::string TextOf(Text* t, bool visual) {
    if (!t) return {};
    return visual ? t->VisualText() : t->ShownText();
}

std::vector<UiWidget> WidgetsOf(SceneObject& o, bool visual) {
    std::vector<UiWidget> out;
    auto make = [&](WidgetKind kind) {
        UiWidget w{kind, Ref<SceneObject>(o), o.Path(), {}, {}, {}, false, false, 0};
        return w;
    };
    if (Button* b = Live<Button>(o)) {
        UiWidget w = make(WidgetKind::Button);
        w.text = TextOf(LabelOf(o), visual);
        w.interactable = b->IsClickable();
        out.push_back(std::move(w));
    }
    if (Toggle* t = Live<Toggle>(o)) {
        UiWidget w = make(WidgetKind::Toggle);
        w.text = TextOf(LabelOf(o), visual);
        w.interactable = t->IsClickable();
        w.isOn = t->IsOn();
        out.push_back(std::move(w));
    }
    if (InputField* f = Live<InputField>(o)) {
        UiWidget w = make(WidgetKind::InputField);
        w.text = visual ? Bidi::ToVisualPlain(f->Text()) : f->Text();
        if (Text* p = f->Placeholder().Get(); p && p->IsEnabled()) w.placeholder = TextOf(p, visual);
        w.interactable = f->IsClickable();
        out.push_back(std::move(w));
    }
    if (Slider* s = Live<Slider>(o)) {
        UiWidget w = make(WidgetKind::Slider);
        w.interactable = s->IsClickable();
        w.value = s->Value();
        out.push_back(std::move(w));
    }
    if (Text* t = Live<Text>(o); t && !IsLabel(o)) {
        UiWidget w = make(WidgetKind::Text);
        w.text = TextOf(t, visual);
        out.push_back(std::move(w));
    }
    if (Image* i = Live<Image>(o); i && i->IsNamedOnScreen() && !i->Sprite().empty()) {
        UiWidget w = make(WidgetKind::Image);
        w.text = i->Sprite();
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        out.emplace_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '/';
        out += parts[i];
    }
    return out;
}

bool EndsWithSegments(const std::string& path, std::string_view suffix) {
    if (path == suffix) return true;
    return path.size() > suffix.size() && path.ends_with(suffix) &&
           path[path.size() - suffix.size() - 1] == '/';
}

SceneObject* PickByName(const std::vector<SceneObject*>& candidates, const std::string& name) {
    SceneObject* first = nullptr;
    for (SceneObject* c : candidates) {
        if (c->IsDead() || c->Name() != name) continue;
        if (c->IsActiveInHierarchy() && !c->IsDestroying()) return c;
        if (!first) first = c;
    }
    return first;
}

SceneObject* FindExact(std::string_view path) {
    const auto parts = Segments(path);
    auto pickFrom = [&](const Scene& scene) -> SceneObject* {
        std::vector<SceneObject*> level;
        for (auto& r : scene.Roots())
            level.push_back(r.get());
        SceneObject* o = PickByName(level, parts[0]);
        for (size_t i = 1; o && i < parts.size(); ++i) {
            std::vector<SceneObject*> children;
            for (auto& c : o->Children())
                children.push_back(c.get());
            o = PickByName(children, parts[i]);
        }
        return o;
    };
    if (SceneObject* o = pickFrom(Scenes::Active())) return o;
    return pickFrom(Scenes::Persistent());
}

// Controls are written out, so that a text from outside cannot act on the terminal or start a line.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return Engine::Text::Utf8::EscapeControls(out) + "\"";
}

std::string FormatValue(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string Describe(const UiWidget& w) {
    std::string out;
    switch (w.kind) {
    case WidgetKind::Text:
        return "[text " + Quote(w.text) + "]";
    case WidgetKind::Button:
        out = "[button " + Quote(w.text);
        break;
    case WidgetKind::Toggle:
        out = std::string("[toggle ") + (w.isOn ? "on" : "off");
        if (!w.text.empty()) out.append(" ").append(Quote(w.text));
        break;
    case WidgetKind::InputField:
        out = "[input " + Quote(w.text);
        if (!w.placeholder.empty()) out += " placeholder " + Quote(w.placeholder);
        break;
    case WidgetKind::Slider:
        out = "[slider " + FormatValue(w.value);
        break;
    case WidgetKind::Image:
        return "[image " + Engine::Text::Utf8::EscapeControls(w.text) + "]";
    }
    if (!w.interactable) out += " disabled";
    return out + "]";
}

struct Visible {
    SceneObject* object;
    int depth;
    std::string path;
};

std::vector<Visible> VisibleObjects() {
    std::vector<Visible> out;
    ForEachVisible([&](SceneObject& o, int depth) { out.push_back({&o, depth, o.Path()}); });
    return out;
}

// Short paths of many objects at once: the shortest trailing part that only one visible object has and that
// resolves back to it.
std::map<const SceneObject*, std::string> ShortPaths(const std::vector<Visible>& visible) {
    std::map<std::string, int> counts;
    for (const auto& v : visible) {
        const auto parts = Segments(v.path);
        for (size_t from = 0; from < parts.size(); ++from)
            ++counts[Join(parts, from)];
    }
    std::map<const SceneObject*, std::string> out;
    for (const auto& v : visible) {
        const auto parts = Segments(v.path);
        std::string chosen = v.path;
        for (size_t from = parts.size(); from-- > 0;) {
            std::string candidate = Join(parts, from);
            if (counts[candidate] != 1) continue;
            SceneObject* exact = FindExact(candidate);
            if (exact && exact != v.object) continue;
            chosen = std::move(candidate);
            break;
        }
        out[v.object] = std::move(chosen);
    }
    return out;
}

// The visible objects with their short paths. Both depend only on the structure of the tree (which objects
// exist and are shown, their names and places), so they are computed again only after it changed.
struct VisibleTree {
    uint64_t structure = 0;
    std::vector<Visible> visible;
    std::map<const SceneObject*, std::string> shortPaths;
};

const VisibleTree& CurrentTree() {
    static VisibleTree tree;
    const uint64_t now = ScreenChanges::StructureGeneration();
    if (tree.structure != now) {
        tree.visible = VisibleObjects();
        tree.shortPaths = ShortPaths(tree.visible);
        tree.structure = now;
    }
    return tree;
}

} // namespace

bool UiTree::IsShown(const SceneObject& object) {
    return !object.IsDead() && object.IsActiveInHierarchy() && !CanvasGroup::HidesObject(object);
}

std::vector<UiWidget> UiTree::VisibleWidgets() {
    const VisibleTree& tree = CurrentTree();
    const auto& visible = tree.visible;
    const auto& shortPaths = tree.shortPaths;
    std::vector<UiWidget> out;
    for (const auto& v : visible)
        for (auto& w : WidgetsOf(*v.object, false)) {
            w.shortPath = shortPaths.at(v.object);
            out.push_back(std::move(w));
        }
    return out;
}

std::string UiTree::Dump(bool visualOrder) {
    const VisibleTree& tree = CurrentTree();
    const auto& visible = tree.visible;
    const auto& shortPaths = tree.shortPaths;
    // Which objects hold widgets or have some below them.
    std::vector<std::vector<UiWidget>> widgets;
    std::vector<bool> keep(visible.size(), false);
    widgets.reserve(visible.size());
    for (const auto& v : visible)
        widgets.push_back(WidgetsOf(*v.object, visualOrder));
    for (size_t i = visible.size(); i-- > 0;) {
        if (!widgets[i].empty()) keep[i] = true;
        if (!keep[i]) continue;
        // mark the ancestors: the nearest earlier entries of smaller depth
        int depth = visible[i].depth;
        for (size_t j = i; j-- > 0 && depth > 0;)
            if (visible[j].depth < depth) {
                keep[j] = true;
                depth = visible[j].depth;
            }
    }
    std::string out = "scene " + Engine::Text::Utf8::EscapeControls(Scenes::Active().Name()) + "\n";
    for (size_t i = 0; i < visible.size(); ++i) {
        if (!keep[i]) continue;
        std::string line(static_cast<size_t>(visible[i].depth) * 2, ' ');
        line += Engine::Text::Utf8::EscapeControls(visible[i].object->Name());
        for (const auto& w : widgets[i])
            line.append(" ").append(Describe(w));
        if (!widgets[i].empty())
            line += " (" + Engine::Text::Utf8::EscapeControls(shortPaths.at(visible[i].object)) + ")";
        out += line + "\n";
    }
    return out;
}

UiTree::Resolution UiTree::Resolve(std::string_view target) {
    if (target.empty()) return {{}, "an empty target"};
    if (SceneObject* exact = FindExact(target)) return {Ref<SceneObject>(exact), {}};
    const auto visible = VisibleObjects();
    std::vector<SceneObject*> matches;
    for (const auto& v : visible)
        if (EndsWithSegments(v.path, target)) matches.push_back(v.object);
    if (matches.empty()) {
        for (const auto& v : visible) {
            if (!Live<Button>(*v.object) && !Live<Toggle>(*v.object)) continue;
            Text* label = LabelOf(*v.object);
            if (label && label->ShownText() == target) matches.push_back(v.object);
        }
    }
    if (matches.size() == 1) return {Ref<SceneObject>(matches.front()), {}};
    if (matches.empty()) return {{}, "no object matches \"" + std::string(target) + "\""};
    std::string error = "\"";
    error.append(target).append("\" is ambiguous:");
    for (SceneObject* m : matches)
        error.append(" ").append(m->Path());
    return {{}, error};
}

std::string UiTree::ShortPath(const SceneObject& object) {
    const auto& shortPaths = CurrentTree().shortPaths;
    auto it = shortPaths.find(&object);
    return it != shortPaths.end() ? it->second : object.Path();
}

} // namespace Engine::Ui
