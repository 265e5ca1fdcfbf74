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
#include <charconv>
#include <memory>
#include <unordered_map>

namespace Engine::Ui {
namespace {

Text* LabelOf(const SceneObject& o) {
    for (Text* t : o.GetComponentsInChildren<Text>())
        if (t->IsEnabled() && UiTree::IsShown(t->GameObject())) return t;
    return nullptr;
}

// One visible object, and what of it depends only on the structure of the tree: its place, its path, and
// which of its components are live widgets (components added, enabled, disabled or destroyed, and objects
// shown, hidden, renamed or moved, all change the structure). What was read of its widgets is kept with it.
// An entry stays where it is while its object stays visible and unchanged; the order of the entries is kept
// beside them (VisibleTree), so that a walk that takes a part over moves only pointers.
struct Visible {
    SceneObject* object = nullptr;
    int depth = 0;
    std::string path;
    std::string_view name; // the last part of path
    // The first live (not dead, enabled) component of each kind.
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
    // What its lines start and end with: the indented name, and the short path in brackets (empty: not made).
    std::string lineHead;
    std::string lineTail;
    // Its short path was found with a trailing part that starts with the name of a root, so what that part
    // names can change with the objects below the root, not only with the visible paths.
    bool anchored = false;
    uint64_t builtAt = 0; // the structure generation at which the object was read
    // Whether the canvas groups on it and above allow interaction, and the structure generation and the
    // content generation of the last change everywhere at which that was found (0: not found).
    mutable bool groupsAllow = false;
    mutable uint64_t groupsStructure = 0;
    mutable uint64_t groupsEverywhere = 0;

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

// The roots of the loaded scenes, with what of them a path from a root depends on.
struct RootState {
    const SceneObject* object;
    std::string name;
    bool live;
    bool active;
    bool operator==(const RootState&) const = default;
};

std::vector<RootState> RootStates() {
    std::vector<RootState> out;
    for (const auto* scene : {&Scenes::Active(), &Scenes::Persistent()}) {
        for (const auto& r : scene->Roots())
            out.push_back({r.get(), r->Name(), !r->IsDead(), r->IsActiveInHierarchy() && !r->IsDestroying()});
        out.push_back({nullptr, {}, false, false}); // where the next scene's roots start
    }
    return out;
}

// The visible objects in pre-order, active scene first: active, and no enabled canvas group at alpha 0 on
// them or above them. Kept in arrays by place, beside the entries themselves (owned by object).
struct VisibleTree {
    uint64_t structure = 0;
    std::vector<Visible*> order;
    std::vector<int> depth;
    std::vector<int> parent;             // the place of the parent (a visible object's parent is visible)
    std::vector<size_t> end;             // where the part of the tree below each place ends
    std::vector<UiTree::VisibleObject> objects;
    std::vector<uint8_t> flags;          // what kinds of widget each place holds (below)
    std::unordered_map<const SceneObject*, std::unique_ptr<Visible>> index;
    // The entries of each name, and the names of the entries added or removed since the short paths were
    // last found (every name: allNames).
    std::unordered_map<std::string, std::vector<Visible*>> byName;
    std::vector<std::string> changedNames;
    bool allNames = true;
    std::vector<std::string> anchoredNames; // the names with an anchored entry
    std::vector<RootState> roots;           // as they were when the short paths were last found
    bool shortPaths = false;
    // The objects whose short path changed, whose lines are read again (each body takes them from its own
    // place in the list; a body far behind reads everything again).
    std::vector<const SceneObject*> renamed;
    uint64_t renamedBase = 0; // how many were taken out of the front of the list
    // The place of each entry in the walk before (-1: a new entry), and that walk's structure generation.
    std::vector<int> previousPlace;
    uint64_t previousStructure = 0;
};

enum : uint8_t { HAS_TEXT = 1, HAS_CHOICE = 2 /* a button or a toggle */, HAS_FIELD = 4 };

uint8_t FlagsOf(const Visible& v) {
    return static_cast<uint8_t>((v.text ? HAS_TEXT : 0) | (v.button || v.toggle ? HAS_CHOICE : 0) |
                                (v.field ? HAS_FIELD : 0));
}

void EraseName(std::vector<std::string>& names, std::string_view name) {
    std::erase_if(names, [&](const std::string& n) { return n == name; });
}

// Walks the visible objects again. With a previous walk (at generation seen; 0: none), the parts of the
// tree where no structure change was made since are taken over from it with what was read of them: an
// object stamped since is read again with everything below it, and the objects above a stamped one are
// walked down to it.
void WalkVisible(VisibleTree& t, uint64_t seen, uint64_t now) {
    const std::vector<Visible*> oldOrder = std::move(t.order);
    const std::vector<int> oldDepth = std::move(t.depth);
    const std::vector<int> oldParent = std::move(t.parent);
    const std::vector<size_t> oldEnd = std::move(t.end);
    const std::vector<UiTree::VisibleObject> oldObjects = std::move(t.objects);
    const std::vector<uint8_t> oldFlags = std::move(t.flags);
    const size_t oldSize = oldOrder.size();
    t.order.clear();
    t.depth.clear();
    t.parent.clear();
    t.objects.clear();
    t.flags.clear();
    t.order.reserve(oldSize + 8);
    t.depth.reserve(oldSize + 8);
    t.parent.reserve(oldSize + 8);
    t.objects.reserve(oldSize + 8);
    t.flags.reserve(oldSize + 8);
    std::vector<char> taken(oldSize, 0);
    t.previousPlace.clear();
    t.previousPlace.reserve(oldSize + 8);
    std::vector<std::unique_ptr<Visible>> created;
    std::vector<size_t> walked; // the places read or walked down (not taken over whole)

    struct Pending {
        SceneObject* object;
        int parent;
        bool fresh;   // read it and everything below it again
        int previous; // its place in the previous walk, when it was there below the same parent (else -1)
    };
    const bool all = seen == 0;
    std::vector<Pending> stack;
    std::vector<int> oldChildren;
    std::vector<SceneObject*> next;
    // Pushes the objects of one level, first on top. The places below the parent in the previous walk are
    // matched to them in order (a reordered level is searched).
    auto push = [&](const std::vector<SceneObject*>& level, int parent, bool fresh, int oldParentPlace) {
        oldChildren.clear();
        if (!fresh) {
            size_t q = oldParentPlace < 0 ? 0 : static_cast<size_t>(oldParentPlace) + 1;
            const size_t stop = oldParentPlace < 0 ? oldSize : oldEnd[static_cast<size_t>(oldParentPlace)];
            for (; q < stop; q = oldEnd[q])
                oldChildren.push_back(static_cast<int>(q));
        }
        const size_t base = stack.size();
        size_t cursor = 0;
        for (SceneObject* o : level)
            o->PrefetchStamps();
        for (SceneObject* o : level) {
            int previous = -1;
            if (cursor < oldChildren.size() &&
                oldObjects[static_cast<size_t>(oldChildren[cursor])].object == o) {
                previous = oldChildren[cursor++];
            } else if (!oldChildren.empty()) {
                for (size_t k = 0; k < oldChildren.size(); ++k)
                    if (oldObjects[static_cast<size_t>(oldChildren[k])].object == o) {
                        previous = oldChildren[k];
                        cursor = k + 1;
                        break;
                    }
            }
            stack.push_back({o, parent, fresh, previous});
        }
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    };
    next.clear();
    for (const auto* scene : {&Scenes::Active(), &Scenes::Persistent()})
        for (const auto& r : scene->Roots())
            next.push_back(r.get());
    push(next, -1, all, -1);
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        SceneObject& o = *p.object;
        // (an object unchanged since the previous walk is as alive and active as it was then)
        const int previous = !p.fresh && o.StructureStamp() <= seen ? p.previous : -1;
        if (previous < 0 && (o.IsDead() || !o.IsActiveSelf())) continue;
        const int depth = p.parent >= 0 ? t.depth[static_cast<size_t>(p.parent)] + 1 : 0;
        if (previous >= 0 && o.SubtreeStructureStamp() <= seen) {
            // nothing changed at it or below it: the whole part is taken over
            const auto from = static_cast<size_t>(previous);
            const int shift = static_cast<int>(t.order.size()) - previous;
            for (size_t j = from; j < oldEnd[from]; ++j) {
                t.order.push_back(oldOrder[j]);
                t.depth.push_back(oldDepth[j]);
                t.parent.push_back(j == from ? p.parent : oldParent[j] + shift);
                t.objects.push_back(oldObjects[j]);
                t.flags.push_back(oldFlags[j]);
                t.previousPlace.push_back(static_cast<int>(j));
                taken[j] = 1;
            }
            continue;
        }
        Visible* v = nullptr;
        uint64_t builtAt = 0;
        if (previous >= 0) {
            // unchanged itself, changed below: taken over, its children walked
            const auto from = static_cast<size_t>(previous);
            v = oldOrder[from];
            builtAt = oldObjects[from].unchangedSince;
            taken[from] = 1;
        } else {
            auto entry = std::make_unique<Visible>();
            entry->object = &o;
            if (!ReadComponents(*entry)) continue;
            entry->builtAt = builtAt = now;
            entry->depth = depth;
            if (p.parent >= 0) {
                const Visible& parentEntry = *t.order[static_cast<size_t>(p.parent)];
                entry->path = parentEntry.path + "/" + o.Name();
                entry->isLabel = parentEntry.isLabel;
            } else {
                entry->path = o.Name();
            }
            entry->name = std::string_view(entry->path).substr(entry->path.size() - o.Name().size());
            entry->isLabel = entry->isLabel || entry->button || entry->toggle || entry->field;
            v = entry.get();
            created.push_back(std::move(entry));
        }
        t.order.push_back(v);
        t.depth.push_back(depth);
        t.parent.push_back(p.parent);
        t.objects.push_back({&o, builtAt});
        t.flags.push_back(FlagsOf(*v));
        t.previousPlace.push_back(previous);
        const int at = static_cast<int>(t.order.size() - 1);
        walked.push_back(static_cast<size_t>(at));
        next.clear();
        for (const auto& c : o.Children())
            next.push_back(c.get());
        push(next, at, previous < 0, previous);
    }
    // where the part below each place ends
    const size_t n = t.order.size();
    t.end.assign(n, n);
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < n; ++i) {
            while (!open.empty() && t.depth[open.back()] >= t.depth[i]) {
                t.end[open.back()] = i;
                open.pop_back();
            }
            open.push_back(i);
        }
    }
    // The entries of the previous walk that were not taken over are gone; the new ones take their places.
    auto forget = [&](Visible* v) {
        if (!t.allNames) t.changedNames.emplace_back(v->name);
        if (auto it = t.byName.find(std::string(v->name)); it != t.byName.end()) {
            std::erase(it->second, v);
            if (it->second.empty()) t.byName.erase(it);
        }
    };
    for (size_t j = 0; j < oldSize; ++j) {
        if (taken[j]) continue;
        Visible* v = oldOrder[j];
        forget(v);
        if (auto it = t.index.find(v->object); it != t.index.end() && it->second.get() == v) t.index.erase(it);
    }
    for (auto& entry : created) {
        if (!t.allNames) t.changedNames.emplace_back(entry->name);
        t.byName[std::string(entry->name)].push_back(entry.get());
        const SceneObject* key = entry->object;
        t.index[key] = std::move(entry);
    }
    // Labels: the shown objects below a place are the places that follow it while they are deeper. A part
    // taken over whole keeps its labels.
    for (size_t i : walked) {
        if (!(t.flags[i] & HAS_CHOICE)) continue;
        Text* label = nullptr;
        for (size_t j = i; j < t.end[i]; ++j)
            if (t.flags[j] & HAS_TEXT) {
                label = t.order[j]->text;
                break;
            }
        t.order[i]->label = label;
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

// The short paths of the entries of one name: the shortest trailing part of the path that no other visible
// object's path ends with and that resolves back to the entry. Only entries of one name share a trailing
// part, so the names are independent of each other. With the paths sorted by their parts from the last one,
// the paths that end with the same k parts lie together, so an entry's last k parts are its own once k is
// beyond what it shares with both neighbours. True when an entry's short path is anchored.
bool SetShortPaths(VisibleTree& t, const std::vector<Visible*>& entries, const std::vector<RootState>& roots) {
    const size_t n = entries.size();
    // the parts of each path, last first, and where each trailing part starts in the path
    std::vector<std::vector<std::string_view>> parts(n);
    std::vector<std::vector<size_t>> starts(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view path = entries[i]->path;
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
    auto isRootName = [&](std::string_view name) {
        return std::any_of(roots.begin(), roots.end(), [&](const RootState& r) { return r.object && r.name == name; });
    };
    bool anyAnchored = false;
    for (size_t r = 0; r < n; ++r) {
        const size_t i = order[r];
        size_t own = 1;
        if (r > 0) own = std::max(own, shared(order[r - 1], i) + 1);
        if (r + 1 < n) own = std::max(own, shared(order[r + 1], i) + 1);
        Visible& v = *entries[i];
        std::string_view chosen = v.path;
        v.anchored = false;
        for (size_t k = own; k <= parts[i].size(); ++k) {
            const std::string_view candidate = std::string_view(v.path).substr(starts[i][k - 1]);
            // a path from a root starts with a root's name; any other names nothing
            if (!isRootName(parts[i][k - 1])) {
                chosen = candidate;
                break;
            }
            // (a root's name alone names what the roots are, compared as a whole)
            v.anchored = v.anchored || k > 1;
            SceneObject* exact = FindExact(candidate);
            if (exact && exact != v.object) continue;
            chosen = candidate;
            break;
        }
        anyAnchored = anyAnchored || v.anchored;
        if (v.shortPath == chosen) continue;
        const bool named = !v.shortPath.empty();
        v.shortPath = std::string(chosen);
        v.lineTail.clear();
        if (!named) continue; // a new entry: its lines are read anyway
        for (auto& line : v.lines)
            line.content = 0; // its line names it by its short path
        t.renamed.push_back(v.object);
    }
    return anyAnchored;
}

// Finds the short paths again where they can have changed since they were last found: for the names of the
// entries added or removed (a path changes only with a structure change at or above its object, which makes
// the entry new), and for the names with an anchored entry (what a path from a root names can change with
// any structure change). Everything when the roots changed.
bool SameRoots(const std::vector<RootState>& roots) {
    size_t i = 0;
    for (const auto* scene : {&Scenes::Active(), &Scenes::Persistent()}) {
        for (const auto& r : scene->Roots()) {
            if (i >= roots.size()) return false;
            const RootState& was = roots[i++];
            if (was.object != r.get() || was.name != r->Name() || was.live != !r->IsDead() ||
                was.active != (r->IsActiveInHierarchy() && !r->IsDestroying()))
                return false;
        }
        if (i >= roots.size() || roots[i++].object) return false;
    }
    return i == roots.size();
}

void UpdateShortPaths(VisibleTree& t) {
    if (!SameRoots(t.roots)) {
        t.roots = RootStates();
        t.allNames = true;
    }
    const std::vector<RootState>& roots = t.roots;
    std::vector<std::string> names;
    if (t.allNames) {
        t.anchoredNames.clear();
        for (const auto& [name, entries] : t.byName)
            names.push_back(name);
    } else {
        names = std::move(t.changedNames);
        names.insert(names.end(), t.anchoredNames.begin(), t.anchoredNames.end());
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    for (const std::string& name : names) {
        EraseName(t.anchoredNames, name);
        auto it = t.byName.find(name);
        if (it == t.byName.end()) continue;
        if (SetShortPaths(t, it->second, roots)) t.anchoredNames.push_back(name);
    }
    t.changedNames.clear();
    t.allNames = false;
}

std::string TextOf(Text* t, bool visual) {
    if (!t) return {};
    return visual ? t->VisualText() : t->ShownText();
}

// As Selectable::IsClickable, with what the canvas groups above allow kept while the groups can only change
// by a structure change (added, enabled, disabled, moved) or a change everywhere (interactable).
bool IsClickable(const Visible& v, const Selectable& s) {
    if (!s.IsInteractable() || !s.IsActiveAndEnabled()) return false;
    const uint64_t structure = ScreenChanges::StructureGeneration();
    const uint64_t everywhere = ScreenChanges::ContentEverywhereGeneration();
    if (v.groupsStructure != structure || v.groupsEverywhere != everywhere) {
        v.groupsAllow = CanvasGroup::AllowsInteraction(*v.object);
        v.groupsStructure = structure;
        v.groupsEverywhere = everywhere;
    }
    return v.groupsAllow;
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
        w.interactable = IsClickable(v, *b);
        out.push_back(std::move(w));
    }
    if (Toggle* t = v.toggle) {
        UiWidget w = make(WidgetKind::Toggle);
        w.text = TextOf(v.label, visual);
        w.interactable = IsClickable(v, *t);
        w.isOn = t->IsOn();
        out.push_back(std::move(w));
    }
    if (InputField* f = v.field) {
        UiWidget w = make(WidgetKind::InputField);
        w.text = visual ? Bidi::ToVisualPlain(f->Text()) : f->Text();
        if (Text* p = f->Placeholder().Get(); p && p->IsEnabled()) w.placeholder = TextOf(p, visual);
        w.interactable = IsClickable(v, *f);
        out.push_back(std::move(w));
    }
    if (Slider* s = v.slider) {
        UiWidget w = make(WidgetKind::Slider);
        w.interactable = IsClickable(v, *s);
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

// As "%g" (in the "C" locale, the program's), without the formatting machinery of printf.
std::string FormatValue(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 6);
    return std::string(buf, r.ptr);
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
VisibleTree& CurrentTree(bool withShortPaths = false) {
    static VisibleTree tree;
    const uint64_t now = ScreenChanges::StructureGeneration();
    if (tree.structure != now) {
        const uint64_t seen =
            ScreenChanges::StructureEverywhereGeneration() > tree.structure ? 0 : tree.structure;
        if (seen == 0) tree.allNames = true;
        WalkVisible(tree, seen, now);
        tree.previousStructure = tree.structure;
        tree.structure = now;
        tree.shortPaths = false;
    }
    if (withShortPaths && !tree.shortPaths) {
        UpdateShortPaths(tree);
        if (tree.renamed.size() > 4096) {
            tree.renamedBase += tree.renamed.size();
            tree.renamed.clear();
        }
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

// The object's name, indented.
const std::string& LineHead(Visible& v) {
    if (v.lineHead.empty()) {
        v.lineHead.assign(static_cast<size_t>(v.depth) * 2, ' ');
        v.lineHead += Engine::Text::Utf8::EscapeControls(v.object->Name());
    }
    return v.lineHead;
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
    if (v.lineTail.empty()) v.lineTail = " (" + Engine::Text::Utf8::EscapeControls(v.shortPath) + ")";
    l.text = LineHead(v);
    for (const auto& w : widgets)
        l.text.append(" ").append(Describe(w));
    l.text += v.lineTail;
}

// The tree of one order of texts, without the scene's line, made again from the kept lines when one of
// them changed or the entries did. While the entries stay, a line that changed is put in place of the old.
struct DumpBody {
    uint64_t structure = 0;
    uint64_t content = 0;
    uint64_t renamedSeen = 0; // how far it took the objects whose short path changed
    std::string text;
    // where the line of each place starts in text and how long it is (NOT_LISTED: not listed), and
    // whether the place has a line of its own (holds widgets)
    std::vector<size_t> at;
    std::vector<size_t> length;
    std::vector<char> filled;
};

constexpr size_t NOT_LISTED = static_cast<size_t>(-1);

// Joins the lines again. With read (the places whose line was read in this pass) and the entries one walk
// on from the body's (same: false), a line read before is copied from the previous text.
void JoinBody(DumpBody& body, VisibleTree& tree, int k, bool fromPrevious, const std::vector<size_t>& read) {
    const size_t n = tree.order.size();
    std::vector<char> readNow;
    if (fromPrevious) {
        readNow.assign(n, 0);
        for (size_t i : read)
            readNow[i] = 1;
    }
    // whether each place has a line, and where it was in the previous text (-1: made again)
    std::vector<char> filled(n, 0);
    std::vector<int> from(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const int p = fromPrevious && !readNow[i] ? tree.previousPlace[i] : -1;
        if (p >= 0) {
            filled[i] = body.filled[static_cast<size_t>(p)];
            from[i] = p;
        } else {
            filled[i] = !tree.order[i]->lines[k].text.empty();
        }
    }
    // An object is listed when it holds widgets or has some below it.
    std::vector<char> keep(n, 0);
    for (size_t i = n; i-- > 0;) {
        if (!filled[i]) continue;
        for (int j = static_cast<int>(i); j >= 0 && !keep[static_cast<size_t>(j)]; j = tree.parent[static_cast<size_t>(j)])
            keep[static_cast<size_t>(j)] = 1;
    }
    std::string text;
    text.reserve(body.text.size() + 256);
    std::vector<size_t> at(n, NOT_LISTED), length(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        at[i] = text.size();
        if (const int p = from[i]; p >= 0 && body.at[static_cast<size_t>(p)] != NOT_LISTED) {
            text.append(body.text, body.at[static_cast<size_t>(p)], body.length[static_cast<size_t>(p)]);
        } else {
            Visible& v = *tree.order[i];
            const std::string& line = v.lines[k].text;
            text += line.empty() ? LineHead(v) : line;
        }
        length[i] = text.size() - at[i];
        text += '\n';
    }
    body.text = std::move(text);
    body.at = std::move(at);
    body.length = std::move(length);
    body.filled = std::move(filled);
}

const std::string& CurrentBody(bool visual) {
    VisibleTree& tree = CurrentTree(true);
    static DumpBody bodies[2];
    const int k = visual ? 1 : 0;
    DumpBody& body = bodies[k];
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (body.structure == tree.structure && body.content == now) return body.text;
    const size_t n = tree.order.size();
    bool rejoin = body.structure != tree.structure || body.at.size() != n;
    // The text can be made from the previous one when the entries are one walk on from the body's.
    bool fromPrevious = body.structure != tree.structure && body.structure == tree.previousStructure &&
                        body.at.size() == body.filled.size();
    std::vector<size_t> changed; // places whose line changed, while the entries stay
    std::vector<size_t> read;    // places whose line was read again
    auto readAgain = [&](size_t i, Visible& v) {
        const Visible::Line& l = v.lines[k];
        if (!IsStale(l, v)) return;
        read.push_back(i);
        const bool readBefore = l.content != 0;
        const bool wasEmpty = l.text.empty();
        const std::string was = l.text;
        DescribeObject(v, visual);
        if (rejoin || (readBefore && was == l.text)) return;
        if (!readBefore || wasEmpty || l.text.empty() || body.at[i] == NOT_LISTED)
            rejoin = true; // what is listed changed
        else
            changed.push_back(i);
    };
    if (body.content == 0 || ScreenChanges::ContentEverywhereGeneration() > body.content ||
        ScreenChanges::StructureEverywhereGeneration() > body.structure || body.renamedSeen < tree.renamedBase) {
        fromPrevious = false;
        for (size_t i = 0; i < n; ++i)
            readAgain(i, *tree.order[i]);
    } else {
        // Only where something was stamped since: a part of the tree with no stamp since is skipped whole,
        // the part below an object stamped with a structure change (new entries) is read whole, and else an
        // entry is read when its object, or for a button or toggle what is below it (the label), was stamped.
        for (size_t i = 0, fresh = 0; i < n;) {
            const SceneObject* o = tree.objects[i].object;
            if (i >= fresh) {
                if (o->SubtreeContentStamp() <= body.content && o->SubtreeStructureStamp() <= body.structure) {
                    i = tree.end[i];
                    continue;
                }
                if (o->StructureStamp() > body.structure) fresh = tree.end[i];
            }
            for (size_t c = i + 1; c < tree.end[i]; c = tree.end[c])
                tree.objects[c].object->PrefetchStamps(); // the places below, looked at next
            if (i < fresh || o->ContentStamp() > body.content || (tree.flags[i] & HAS_CHOICE))
                readAgain(i, *tree.order[i]);
            ++i;
        }
        // a field's placeholder can be anywhere
        for (size_t i = 0; i < n; ++i)
            if (tree.flags[i] & HAS_FIELD) readAgain(i, *tree.order[i]);
        // the lines that name their object by a short path that changed
        for (size_t r = static_cast<size_t>(body.renamedSeen - tree.renamedBase); r < tree.renamed.size(); ++r)
            if (auto it = tree.index.find(tree.renamed[r]); it != tree.index.end()) {
                rejoin = true; // (short paths change only with the entries)
                fromPrevious = false; // (its place is not known here)
                readAgain(0, *it->second);
            }
    }
    body.structure = tree.structure;
    body.content = now;
    body.renamedSeen = tree.renamedBase + tree.renamed.size();
    if (rejoin) {
        JoinBody(body, tree, k, fromPrevious, read);
        return body.text;
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (size_t c = changed.size(); c-- > 0;) {
        const size_t i = changed[c];
        const std::string& line = tree.order[i]->lines[k].text;
        body.text.replace(body.at[i], body.length[i], line);
        const auto delta = static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(body.length[i]);
        body.length[i] = line.size();
        if (delta == 0) continue;
        for (size_t j = i + 1; j < n; ++j)
            if (body.at[j] != NOT_LISTED) body.at[j] = static_cast<size_t>(static_cast<std::ptrdiff_t>(body.at[j]) + delta);
    }
    return body.text;
}

} // namespace

bool UiTree::IsShown(const SceneObject& object) {
    return !object.IsDead() && object.IsActiveInHierarchy() && !CanvasGroup::HidesObject(object);
}

std::vector<UiWidget> UiTree::VisibleWidgets() {
    std::vector<UiWidget> out;
    for (const Visible* v : CurrentTree(true).order)
        for (auto& w : WidgetsOf(*v, false)) {
            w.path = v->path;
            w.shortPath = v->shortPath;
            out.push_back(std::move(w));
        }
    return out;
}

const std::vector<UiTree::VisibleObject>& UiTree::VisibleObjects() {
    return CurrentTree().objects;
}

const std::vector<std::string>& UiTree::VisibleTexts() {
    static uint64_t structure = 0;
    static uint64_t content = 0;
    static std::vector<std::string> out;
    VisibleTree& tree = CurrentTree();
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (structure == tree.structure && content == now) return out;
    bool changed = structure != tree.structure;
    for (Visible* entry : tree.order) {
        Visible& v = *entry;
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
    for (const Visible* v : tree.order)
        out.insert(out.end(), v->texts.texts.begin(), v->texts.texts.end());
    for (const Visible* v : tree.order)
        out.insert(out.end(), v->texts.images.begin(), v->texts.images.end());
    return out;
}

std::string UiTree::Dump(bool visualOrder) {
    const std::string& body = CurrentBody(visualOrder);
    return "scene " + Engine::Text::Utf8::EscapeControls(Scenes::Active().Name()) + "\n" + body;
}

UiTree::Resolution UiTree::Resolve(std::string_view target) {
    if (target.empty()) return {{}, "an empty target"};
    if (SceneObject* exact = FindExact(target)) return {Ref<SceneObject>(exact), {}};
    const std::vector<Visible*>& visible = CurrentTree().order;
    std::vector<SceneObject*> matches;
    for (const Visible* v : visible)
        if (EndsWithSegments(v->path, target)) matches.push_back(v->object);
    if (matches.empty()) {
        for (const Visible* v : visible) {
            if (!v->button && !v->toggle) continue;
            Text* label = LabelOf(*v->object);
            if (label && label->ShownText() == target) matches.push_back(v->object);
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
    return it != tree.index.end() ? it->second->shortPath : object.Path();
}

} // namespace Engine::Ui
