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

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace Engine::Ui {
namespace {

template <class T>
T* Live(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDead() && t->IsEnabled()) return t;
    return nullptr;
}

Text* LabelOf(const SceneObject& o) {
    for (Text* t : o.GetComponentsInChildren<Text>())
        if (t->IsEnabled() && UiTree::IsShown(t->GameObject())) return t;
    return nullptr;
}

// One visible object, and what of it depends only on the structure of the tree: its place, its path, and
// which of its components are live widgets (components added, enabled, disabled or destroyed, and objects
// shown, hidden or moved, all change the structure).
struct Visible {
    SceneObject* object;
    int depth;
    std::string path;
    int parent = -1; // the entry of the parent (a visible object is shown only below a visible parent)
    // The first live (not dead, enabled) component of each kind, as Live<T> finds it.
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    InputField* field = nullptr;
    Slider* slider = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    // A Text here belongs to a button, toggle or input field here or above, and is not listed on its own.
    bool isLabel = false;
    // A button's or toggle's label: the first live Text here or below among the shown objects.
    Text* label = nullptr;
    std::string shortPath;
};

// Reads the widgets of an object and whether a canvas group hides it, in one pass over its components.
// False when the object is not shown (walks that go down the tree stop there).
bool ReadComponents(Visible& v) {
    for (const auto& c : v.object->Components()) {
        Component* p = c.get();
        if (p->IsDead()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(p)) {
            if (g->IsEnabled() && g->Alpha() <= 0) return false;
            continue;
        }
        if (!p->IsEnabled()) continue;
        if (auto* s = dynamic_cast<Selectable*>(p)) {
            if (!v.button) v.button = dynamic_cast<Button*>(s);
            if (!v.toggle) v.toggle = dynamic_cast<Toggle*>(s);
            if (!v.field) v.field = dynamic_cast<InputField*>(s);
            if (!v.slider) v.slider = dynamic_cast<Slider*>(s);
        }
        if (auto* g = dynamic_cast<Graphic*>(p)) {
            if (!v.text) v.text = dynamic_cast<Text*>(g);
            if (!v.image) v.image = dynamic_cast<Image*>(g);
        }
    }
    return true;
}

// The visible objects in pre-order, active scene first: active, and no enabled canvas group at alpha 0 on
// them or above them.
std::vector<Visible> BuildVisible() {
    std::vector<Visible> out;
    struct Pending {
        SceneObject* object;
        int parent;
    };
    std::vector<Pending> stack;
    for (const auto* scene : {&Scenes::Persistent(), &Scenes::Active()})
        for (auto r = scene->Roots().rbegin(); r != scene->Roots().rend(); ++r)
            stack.push_back({r->get(), -1});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        SceneObject& o = *next.object;
        if (o.IsDead() || !o.IsActiveSelf()) continue;
        Visible v{&o, 0, {}, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, {}};
        if (!ReadComponents(v)) continue;
        v.parent = next.parent;
        if (next.parent >= 0) {
            const Visible& p = out[static_cast<size_t>(next.parent)];
            v.depth = p.depth + 1;
            v.path = p.path + "/" + o.Name();
            v.isLabel = p.isLabel;
        } else {
            v.path = o.Name();
        }
        v.isLabel = v.isLabel || v.button || v.toggle || v.field;
        out.push_back(std::move(v));
        const int index = static_cast<int>(out.size() - 1);
        const auto& children = o.Children();
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.push_back({c->get(), index});
    }
    // Labels: the shown objects below an entry are the entries that follow it while they are deeper.
    for (size_t i = 0; i < out.size(); ++i) {
        if (!out[i].button && !out[i].toggle) continue;
        for (size_t j = i; j < out.size() && (j == i || out[j].depth > out[i].depth); ++j)
            if (out[j].text) {
                out[i].label = out[j].text;
                break;
            }
    }
    return out;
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

// The object that a path from a root names, shown or not: in the active scene, else among the persistent
// objects.
SceneObject* FindExact(std::string_view path) {
    for (const auto* scene : {&Scenes::Active(), &Scenes::Persistent()}) {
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

bool EndsWithSegments(const std::string& path, std::string_view suffix) {
    if (path == suffix) return true;
    return path.size() > suffix.size() && path.ends_with(suffix) &&
           path[path.size() - suffix.size() - 1] == '/';
}

// The short paths of the entries: the shortest trailing part of the path that no other visible object's
// path ends with and that resolves back to the entry. With the paths sorted by their parts from the last
// one, the paths that end with the same k parts lie together, so an entry's last k parts are its own once
// k is beyond what it shares with both neighbours.
void SetShortPaths(std::vector<Visible>& visible) {
    const size_t n = visible.size();
    // the parts of each path, last first, and where each trailing part starts in the path
    std::vector<std::vector<std::string_view>> parts(n);
    std::vector<std::vector<size_t>> starts(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view path = visible[i].path;
        for (size_t end = path.size();;) {
            const size_t slash = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
            const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
            parts[i].push_back(path.substr(start, end - start));
            starts[i].push_back(start);
            if (slash == std::string_view::npos) break;
            end = slash;
        }
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::lexicographical_compare(parts[a].begin(), parts[a].end(), parts[b].begin(), parts[b].end());
    });
    auto shared = [&](size_t a, size_t b) {
        const auto& x = parts[a];
        const auto& y = parts[b];
        size_t k = 0;
        while (k < x.size() && k < y.size() && x[k] == y[k])
            ++k;
        return k;
    };
    for (size_t r = 0; r < n; ++r) {
        const size_t i = order[r];
        size_t own = 1;
        if (r > 0) own = std::max(own, shared(order[r - 1], i) + 1);
        if (r + 1 < n) own = std::max(own, shared(order[r + 1], i) + 1);
        Visible& v = visible[i];
        v.shortPath = v.path;
        for (size_t k = own; k <= parts[i].size(); ++k) {
            const std::string_view candidate = std::string_view(v.path).substr(starts[i][k - 1]);
            SceneObject* exact = FindExact(candidate);
            if (exact && exact != v.object) continue;
            v.shortPath = std::string(candidate);
            break;
        }
    }
}

std::string TextOf(Text* t, bool visual) {
    if (!t) return {};
    return visual ? t->VisualText() : t->ShownText();
}

// The widgets of one visible object, without their paths.
std::vector<UiWidget> WidgetsOf(const Visible& v, bool visual) {
    std::vector<UiWidget> out;
    auto make = [&](WidgetKind kind) {
        UiWidget w{kind, Ref<SceneObject>(*v.object), {}, {}, {}, {}, false, false, 0};
        return w;
    };
    if (Button* b = v.button) {
        UiWidget w = make(WidgetKind::Button);
        w.text = TextOf(v.label, visual);
        w.interactable = b->IsClickable();
        out.push_back(std::move(w));
    }
    if (Toggle* t = v.toggle) {
        UiWidget w = make(WidgetKind::Toggle);
        w.text = TextOf(v.label, visual);
        w.interactable = t->IsClickable();
        w.isOn = t->IsOn();
        out.push_back(std::move(w));
    }
    if (InputField* f = v.field) {
        UiWidget w = make(WidgetKind::InputField);
        w.text = visual ? Bidi::ToVisualPlain(f->Text()) : f->Text();
        if (Text* p = f->Placeholder().Get(); p && p->IsEnabled()) w.placeholder = TextOf(p, visual);
        w.interactable = f->IsClickable();
        out.push_back(std::move(w));
    }
    if (Slider* s = v.slider) {
        UiWidget w = make(WidgetKind::Slider);
        w.interactable = s->IsClickable();
        w.value = s->Value();
        out.push_back(std::move(w));
    }
    if (v.text && !v.isLabel) {
        UiWidget w = make(WidgetKind::Text);
        w.text = TextOf(v.text, visual);
        out.push_back(std::move(w));
    }
    if (Image* i = v.image; i && i->IsNamedOnScreen() && !i->Sprite().empty()) {
        UiWidget w = make(WidgetKind::Image);
        w.text = i->Sprite();
        out.push_back(std::move(w));
    }
    return out;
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

// The visible objects with their short paths. Both depend only on the structure of the tree (which objects
// exist and are shown, their names and places), so they are computed again only after it changed.
struct VisibleTree {
    uint64_t structure = 0;
    std::vector<Visible> visible;
    std::unordered_map<const SceneObject*, size_t> index;
};

const VisibleTree& CurrentTree() {
    static VisibleTree tree;
    const uint64_t now = ScreenChanges::StructureGeneration();
    if (tree.structure != now) {
        tree.visible = BuildVisible();
        SetShortPaths(tree.visible);
        tree.index.clear();
        for (size_t i = 0; i < tree.visible.size(); ++i)
            tree.index.emplace(tree.visible[i].object, i);
        tree.structure = now;
    }
    return tree;
}

// What Dump shows of one visible object: its line, kept until something that line reads changes. Besides
// the structure of the tree, a line reads the object's own widgets, the label below a button or toggle, an
// input field's placeholder and the interactable flags of the canvas groups above; a change to any of them
// stamps the object (ScreenChanges::ContentOf), an object above it, or the whole screen.
struct DescribedObject {
    std::string line; // without the newline; empty when the object holds no widget
    Ref<SceneObject> placeholder;
    bool hasPlaceholder = false;
};

bool IsStale(const DescribedObject& d, const Visible& v, uint64_t seen) {
    if (v.object->ContentStamp() > seen) return true;
    if ((v.button || v.toggle) && v.object->SubtreeContentStamp() > seen) return true;
    if (!d.hasPlaceholder) return false;
    const SceneObject* p = d.placeholder.Get();
    return !p || p->ContentStamp() > seen;
}

DescribedObject DescribeObject(const Visible& v, bool visual) {
    DescribedObject d;
    if (v.field)
        if (Text* p = v.field->Placeholder().Get()) {
            d.placeholder = Ref<SceneObject>(p->GameObject());
            d.hasPlaceholder = true;
        }
    const auto widgets = WidgetsOf(v, visual);
    if (widgets.empty()) return d;
    d.line.assign(static_cast<size_t>(v.depth) * 2, ' ');
    d.line += Engine::Text::Utf8::EscapeControls(v.object->Name());
    for (const auto& w : widgets)
        d.line.append(" ").append(Describe(w));
    d.line += " (" + Engine::Text::Utf8::EscapeControls(v.shortPath) + ")";
    return d;
}

// The lines of the visible objects for one order of texts, and the tree they make (without the scene's
// line); only the objects whose lines went stale are described again.
struct DumpCache {
    uint64_t structure = 0;
    uint64_t seen = 0; // the content generation described
    std::vector<DescribedObject> objects;
    std::string body;
};

const std::string& CurrentBody(bool visual) {
    const VisibleTree& tree = CurrentTree();
    static DumpCache caches[2];
    DumpCache& cache = caches[visual ? 1 : 0];
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (cache.structure == tree.structure && cache.seen == now) return cache.body;
    const bool all =
        cache.structure != tree.structure || ScreenChanges::ContentEverywhereGeneration() > cache.seen;
    const auto& visible = tree.visible;
    if (all) cache.objects.assign(visible.size(), {});
    bool changed = all;
    for (size_t i = 0; i < visible.size(); ++i) {
        DescribedObject& d = cache.objects[i];
        if (!all && !IsStale(d, visible[i], cache.seen)) continue;
        DescribedObject next = DescribeObject(visible[i], visual);
        changed = changed || next.line != d.line;
        d = std::move(next);
    }
    cache.structure = tree.structure;
    cache.seen = now;
    if (!changed) return cache.body;
    // An object is listed when it holds widgets or has some below it.
    std::vector<char> keep(visible.size(), 0);
    for (size_t i = visible.size(); i-- > 0;) {
        if (cache.objects[i].line.empty()) continue;
        for (int j = static_cast<int>(i); j >= 0 && !keep[static_cast<size_t>(j)];
             j = visible[static_cast<size_t>(j)].parent)
            keep[static_cast<size_t>(j)] = 1;
    }
    cache.body.clear();
    for (size_t i = 0; i < visible.size(); ++i) {
        if (!keep[i]) continue;
        if (!cache.objects[i].line.empty()) {
            cache.body += cache.objects[i].line;
        } else {
            cache.body.append(static_cast<size_t>(visible[i].depth) * 2, ' ');
            cache.body += Engine::Text::Utf8::EscapeControls(visible[i].object->Name());
        }
        cache.body += '\n';
    }
    return cache.body;
}

} // namespace

bool UiTree::IsShown(const SceneObject& object) {
    return !object.IsDead() && object.IsActiveInHierarchy() && !CanvasGroup::HidesObject(object);
}

std::vector<UiWidget> UiTree::VisibleWidgets() {
    std::vector<UiWidget> out;
    for (const auto& v : CurrentTree().visible)
        for (auto& w : WidgetsOf(v, false)) {
            w.path = v.path;
            w.shortPath = v.shortPath;
            out.push_back(std::move(w));
        }
    return out;
}

std::vector<SceneObject*> UiTree::VisibleObjects() {
    std::vector<SceneObject*> out;
    for (const auto& v : CurrentTree().visible)
        out.push_back(v.object);
    return out;
}

std::string UiTree::Dump(bool visualOrder) {
    const std::string& body = CurrentBody(visualOrder);
    return "scene " + Engine::Text::Utf8::EscapeControls(Scenes::Active().Name()) + "\n" + body;
}

UiTree::Resolution UiTree::Resolve(std::string_view target) {
    if (target.empty()) return {{}, "an empty target"};
    if (SceneObject* exact = FindExact(target)) return {Ref<SceneObject>(exact), {}};
    const auto visible = BuildVisible();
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
    const VisibleTree& tree = CurrentTree();
    auto it = tree.index.find(&object);
    return it != tree.index.end() ? tree.visible[it->second].shortPath : object.Path();
}

} // namespace Engine::Ui
