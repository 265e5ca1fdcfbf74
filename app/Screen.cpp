#include "app/Screen.h"
#include "engine/core/Scenes.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "foundation/BasePopup.h"

namespace App::Screen {
namespace {

using Engine::SceneObject;
using Engine::ScreenChanges;
using Engine::Ui::Image;
using Engine::Ui::Text;
using Engine::Ui::UiTree;

// The short paths of the picked shown objects, in drawing order.
std::vector<std::string> ShortPathsOf(bool (*pick)(const SceneObject&)) {
    std::vector<std::string> out;
    for (SceneObject* o : UiTree::VisibleObjects())
        if (pick(*o)) out.push_back(UiTree::ShortPath(*o));
    return out;
}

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

} // namespace

std::vector<std::string> OpenPopups() {
    return ShortPathsOf(IsPopup);
}

std::vector<std::string> OpenPanels() {
    return ShortPathsOf(IsPanel);
}

const std::vector<std::string>& VisibleTexts() {
    // A label, a field's value and a shown placeholder are texts of their own objects, so what one object
    // gives reads only its own components: it is read again when that object was stamped, after a change
    // to the structure or to the content of the whole screen, and at the first call.
    struct Read {
        SceneObject* object;
        std::vector<std::string> texts;
        std::vector<std::string> images; // each picture named on the screen, as the screen shows it
    };
    static uint64_t structure = 0;
    static uint64_t seen = 0;
    static std::vector<Read> read;
    static std::vector<std::string> out;
    auto take = [](Read& r) {
        std::vector<std::string> texts, images;
        for (const auto& c : r.object->Components()) {
            if (c->IsDead() || !c->IsEnabled()) continue;
            if (const auto* t = dynamic_cast<const Text*>(c.get())) {
                if (std::string shown = t->ShownText(); !shown.empty()) texts.push_back(std::move(shown));
            } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
                if (i->IsNamedOnScreen() && !i->Sprite().empty()) images.push_back("[image " + i->Sprite() + "]");
            }
        }
        const bool changed = texts != r.texts || images != r.images;
        r.texts = std::move(texts);
        r.images = std::move(images);
        return changed;
    };
    const uint64_t now = ScreenChanges::ContentGeneration();
    if (now == seen && structure == ScreenChanges::StructureGeneration()) return out;
    bool changed = false;
    if (structure != ScreenChanges::StructureGeneration() || ScreenChanges::ContentEverywhereGeneration() > seen) {
        read.clear();
        for (SceneObject* o : UiTree::VisibleObjects()) {
            read.push_back({o, {}, {}});
            take(read.back());
        }
        changed = true;
        structure = ScreenChanges::StructureGeneration();
    } else {
        for (Read& r : read)
            if (r.object->ContentStamp() > seen) changed = take(r) || changed;
    }
    seen = now;
    if (!changed) return out;
    out.clear();
    for (const Read& r : read)
        out.insert(out.end(), r.texts.begin(), r.texts.end());
    for (const Read& r : read)
        out.insert(out.end(), r.images.begin(), r.images.end());
    return out;
}

std::string Describe(bool visualOrder) {
    std::string tree = UiTree::Dump(visualOrder);
    // The dump starts with the scene's line; the popups and panels go right below it. They change only with
    // the structure of the tree.
    static uint64_t structure = 0;
    static std::string extra;
    if (const uint64_t now = ScreenChanges::StructureGeneration(); now != structure) {
        extra.clear();
        if (auto popups = ShortPathsOf(IsPopup); !popups.empty()) extra += JoinLine("popups:", popups);
        if (auto panels = ShortPathsOf(IsPanel); !panels.empty()) extra += JoinLine("panels:", panels);
        structure = now;
    }
    const size_t firstLineEnd = tree.find('\n');
    const size_t insertAt = firstLineEnd == std::string::npos ? tree.size() : firstLineEnd + 1;
    tree.insert(insertAt, extra);
    return tree;
}

} // namespace App::Screen
