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
// shown, hidden, renamed or moved, all change the structure). What was read of its widgets is kept with it.
struct Visible {
    SceneObject* object = nullptr;
    int depth = 0;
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
    uint64_t builtAt = 0; // the structure generation at which the object was read

    // Its line in a dump, for each order of texts, and the generations it was read at (0: not read).
    struct Line {
        std::string text; // without the newline; empty when the object holds no widget
        Ref<SceneObject> placeholder;
        bool hasPlaceholder = false;
        uint64_t content = 0;
        uint64_t structure = 0;
    } lines[2];
    // Its visible texts and named pictures.
    struct Texts {
        std::vector<std::string> texts;
        std::vector<std::string> images;
        uint64_t content = 0;
    } texts;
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
// them or above them. With a previous walk (built at generation seen, its entries found through index),
// the parts of the tree where no structure change was made since are taken over from it with what was read
// of them: an object stamped since is read again with everything below it, and the objects above a stamped
// one are walked down to it.
std::vector<Visible> WalkVisible(std::vector<Visible>&& old, const std::unordered_map<const SceneObject*, size_t>& index,
                                 uint64_t seen, uint64_t now) {
    // where the part of the previous walk below each of its entries ends
    std::vector<size_t> oldEnd(old.size(), old.size());
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < old.size(); ++i) {
            while (!open.empty() && old[open.back()].depth >= old[i].depth) {
                oldEnd[open.back()] = i;
                open.pop_back();
            }
            open.push_back(i);
        }
    }
    std::vector<Visible> out;
    out.reserve(old.size() + 8);
    struct Pending {
        SceneObject* object;
        int parent;
        bool fresh; // read it and everything below it again
    };
    const bool all = seen == 0;
    std::vector<Pending> stack;
    for (const auto* scene : {&Scenes::Persistent(), &Scenes::Active()})
        for (auto r = scene->Roots().rbegin(); r != scene->Roots().rend(); ++r)
            stack.push_back({r->get(), -1, all});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        SceneObject& o = *next.object;
        if (o.IsDead() || !o.IsActiveSelf()) continue;
        const SceneObject* parentObject = next.parent >= 0 ? out[static_cast<size_t>(next.parent)].object : nullptr;
        const int depth = next.parent >= 0 ? out[static_cast<size_t>(next.parent)].depth + 1 : 0;
        size_t previous = old.size();
        if (!next.fresh && o.StructureStamp() <= seen)
            if (auto it = index.find(&o); it != index.end()) {
                const Visible& was = old[it->second];
                const SceneObject* wasParent = was.parent >= 0 ? old[static_cast<size_t>(was.parent)].object : nullptr;
                if (was.depth == depth && wasParent == parentObject) previous = it->second;
            }
        if (previous < old.size() && o.SubtreeStructureStamp() <= seen) {
            // nothing changed at it or below it: the whole part is taken over
            const size_t base = out.size();
            for (size_t j = previous; j < oldEnd[previous]; ++j) {
                Visible v = std::move(old[j]);
                v.parent = j == previous ? next.parent : static_cast<int>(base + static_cast<size_t>(v.parent) - previous);
                out.push_back(std::move(v));
            }
            continue;
        }
        Visible v;
        if (previous < old.size()) {
            // unchanged itself, changed below: taken over, its children walked
            v = std::move(old[previous]);
        } else {
            v.object = &o;
            if (!ReadComponents(v)) continue;
            v.builtAt = now;
            v.depth = depth;
            if (next.parent >= 0) {
                const Visible& p = out[static_cast<size_t>(next.parent)];
                v.path = p.path + "/" + o.Name();
                v.isLabel = p.isLabel;
            } else {
                v.path = o.Name();
            }
            v.isLabel = v.isLabel || v.button || v.toggle || v.field;
        }
        v.parent = next.parent;
        const bool fresh = previous >= old.size();
        out.push_back(std::move(v));
        const int at = static_cast<int>(out.size() - 1);
        const auto& children = o.Children();
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.push_back({c->get(), at, fresh});
    }
    // Labels: the shown objects below an entry are the entries that follow it while they are deeper.
    for (size_t i = 0; i < out.size(); ++i) {
        if (!out[i].button && !out[i].toggle) continue;
        Text* label = nullptr;
        for (size_t j = i; j < out.size() && (j == i || out[j].depth > out[i].depth); ++j)
            if (out[j].text) {
                label = out[j].text;
                break;
            }
        out[i].label = label;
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
        std::string_view chosen = v.path;
        for (size_t k = own; k <= parts[i].size(); ++k) {
            const std::string_view candidate = std::string_view(v.path).substr(starts[i][k - 1]);
            SceneObject* exact = FindExact(candidate);
            if (exact && exact != v.object) continue;
            chosen = candidate;
            break;
        }
        if (v.shortPath == chosen) continue;
        v.shortPath = std::string(chosen);
        for (auto& line : v.lines)
            line.content = 0; // its line names it by its short path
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

// The visible objects, walked again where the structure changed. Short paths are found when a reading
// needs them.
struct VisibleTree {
    uint64_t structure = 0;
    std::vector<Visible> visible;
    std::unordered_map<const SceneObject*, size_t> index;
    bool shortPaths = false;
};

VisibleTree& CurrentTree(bool withShortPaths = false) {
    static VisibleTree tree;
    const uint64_t now = ScreenChanges::StructureGeneration();
    if (tree.structure != now) {
        const uint64_t seen =
            ScreenChanges::StructureEverywhereGeneration() > tree.structure ? 0 : tree.structure;
        tree.visible = WalkVisible(std::move(tree.visible), tree.index, seen, now);
        tree.index.clear();
        for (size_t i = 0; i < tree.visible.size(); ++i)
            tree.index.emplace(tree.visible[i].object, i);
        tree.structure = now;
        tree.shortPaths = false;
    }
    if (withShortPaths && !tree.shortPaths) {
        SetShortPaths(tree.visible);
        tree.shortPaths = true;
    }
    return tree;
}

// A kept line is read again when the object was stamped since, when a structure change was made below a
// button or toggle (its label) or at a field's placeholder, or when the whole screen's content changed.
bool IsStale(const Visible::Line& l, const Visible& v) {
    if (l.content == 0 || ScreenChanges::ContentEverywhereGeneration() > l.content) return true;
    if (v.object->ContentStamp() > l.content) return true;
    if ((v.button || v.toggle) &&
        (v.object->SubtreeContentStamp() > l.content || v.object->SubtreeStructureStamp() > l.structure))
        return true;
    if (!l.hasPlaceholder) return false;
    const SceneObject* p = l.placeholder.Get();
    return !p || p->ContentStamp() > l.content || p->StructureStamp() > l.structure;
}

void DescribeObject(Visible& v, bool visual) {
    Visible::Line& l = v.lines[visual ? 1 : 0];
    l = {};
    if (v.field)
        if (Text* p = v.field->Placeholder().Get()) {
            l.placeholder = Ref<SceneObject>(p->GameObject());
            l.hasPlaceholder = true;
        }
    l.content = ScreenChanges::ContentGeneration();
    l.structure = ScreenChanges::StructureGeneration();
    const auto widgets = WidgetsOf(v, visual);
    if (widgets.empty()) return;
    l.text.assign(static_cast<size_t>(v.depth) * 2, ' ');
    l.text += Engine::Text::Utf8::EscapeControls(v.object->Name());
    for (const auto& w : widgets)
        l.text.append(" ").append(Describe(w));
    l.text += " (" + Engine::Text::Utf8::EscapeControls(v.shortPath) + ")";
}

// The tree of one order of texts, without the scene's line, made again from the kept lines when one of
// them changed or the entries did.
struct DumpBody {
    uint64_t structure = 0;
    uint64_t content = 0;
    std::string text;
};

const std::string& CurrentBody(bool visual) {
    VisibleTree& tree = CurrentTree(true);
    static DumpBody bodies[2];
    DumpBody& body = bodies[visual ? 1 : 0];
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (body.structure == tree.structure && body.content == now) return body.text;
    auto& visible = tree.visible;
    bool changed = body.structure != tree.structure;
    for (auto& v : visible) {
        const Visible::Line& l = v.lines[visual ? 1 : 0];
        if (!IsStale(l, v)) continue;
        const std::string was = l.content == 0 ? std::string("\n") : l.text; // "\n": never read
        DescribeObject(v, visual);
        changed = changed || was != l.text;
    }
    body.structure = tree.structure;
    body.content = now;
    if (!changed) return body.text;
    // An object is listed when it holds widgets or has some below it.
    std::vector<char> keep(visible.size(), 0);
    for (size_t i = visible.size(); i-- > 0;) {
        if (visible[i].lines[visual ? 1 : 0].text.empty()) continue;
        for (int j = static_cast<int>(i); j >= 0 && !keep[static_cast<size_t>(j)];
             j = visible[static_cast<size_t>(j)].parent)
            keep[static_cast<size_t>(j)] = 1;
    }
    body.text.clear();
    for (size_t i = 0; i < visible.size(); ++i) {
        if (!keep[i]) continue;
        const std::string& line = visible[i].lines[visual ? 1 : 0].text;
        if (!line.empty()) {
            body.text += line;
        } else {
            body.text.append(static_cast<size_t>(visible[i].depth) * 2, ' ');
            body.text += Engine::Text::Utf8::EscapeControls(visible[i].object->Name());
        }
        body.text += '\n';
    }
    return body.text;
}

} // namespace

bool UiTree::IsShown(const SceneObject& object) {
    return !object.IsDead() && object.IsActiveInHierarchy() && !CanvasGroup::HidesObject(object);
}

std::vector<UiWidget> UiTree::VisibleWidgets() {
    std::vector<UiWidget> out;
    for (const auto& v : CurrentTree(true).visible)
        for (auto& w : WidgetsOf(v, false)) {
            w.path = v.path;
            w.shortPath = v.shortPath;
            out.push_back(std::move(w));
        }
    return out;
}

std::vector<UiTree::VisibleObject> UiTree::VisibleObjects() {
    std::vector<VisibleObject> out;
    for (const auto& v : CurrentTree().visible)
        out.push_back({v.object, v.builtAt});
    return out;
}

const std::vector<std::string>& UiTree::VisibleTexts() {
    static uint64_t structure = 0;
    static uint64_t content = 0;
    static std::vector<std::string> out;
    VisibleTree& tree = CurrentTree();
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (structure == tree.structure && content == now) return out;
    bool changed = structure != tree.structure;
    for (auto& v : tree.visible) {
        Visible::Texts& t = v.texts;
        if (t.content != 0 && ScreenChanges::ContentEverywhereGeneration() <= t.content &&
            v.object->ContentStamp() <= t.content)
            continue;
        std::vector<std::string> texts, images;
        for (const auto& c : v.object->Components()) {
            if (c->IsDead() || !c->IsEnabled()) continue;
            if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                if (std::string shown = text->ShownText(); !shown.empty()) texts.push_back(std::move(shown));
            } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
                if (i->IsNamedOnScreen() && !i->Sprite().empty()) images.push_back("[image " + i->Sprite() + "]");
            }
        }
        changed = changed || t.content == 0 || texts != t.texts || images != t.images;
        t.texts = std::move(texts);
        t.images = std::move(images);
        t.content = now;
    }
    structure = tree.structure;
    content = now;
    if (!changed) return out;
    out.clear();
    for (const auto& v : tree.visible)
        out.insert(out.end(), v.texts.texts.begin(), v.texts.texts.end());
    for (const auto& v : tree.visible)
        out.insert(out.end(), v.texts.images.begin(), v.texts.images.end());
    return out;
}

std::string UiTree::Dump(bool visualOrder) {
    const std::string& body = CurrentBody(visualOrder);
    return "scene " + Engine::Text::Utf8::EscapeControls(Scenes::Active().Name()) + "\n" + body;
}

UiTree::Resolution UiTree::Resolve(std::string_view target) {
    if (target.empty()) return {{}, "an empty target"};
    if (SceneObject* exact = FindExact(target)) return {Ref<SceneObject>(exact), {}};
    const auto visible = WalkVisible({}, {}, 0, 0);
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
    const VisibleTree& tree = CurrentTree(true);
    auto it = tree.index.find(&object);
    return it != tree.index.end() ? tree.visible[it->second].shortPath : object.Path();
}

} // namespace Engine::Ui
