#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

namespace Engine::Ui {
namespace {
std::vector<Ref<LayoutGroup>>& Groups() {
    static std::vector<Ref<LayoutGroup>> groups;
    return groups;
}

int Depth(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}
} // namespace

void Layout::Register(LayoutGroup& group) {
    auto& groups = Groups();
    std::erase_if(groups, [](const Ref<LayoutGroup>& g) { return !g; });
    for (auto& g : groups)
        if (g.Get() == &group) return;
    groups.emplace_back(group);
}

void Layout::RebuildNow(RectTransform& rect) {
    std::vector<Ref<LayoutGroup>> groups;
    for (LayoutGroup* g : rect.GameObject().GetComponentsInChildren<LayoutGroup>())
        if (g->IsEnabled()) groups.emplace_back(g);
    for (auto& g : groups)
        if (LayoutGroup* p = g.Get()) p->Rebuild();
}

void Layout::MarkForRebuild(RectTransform& rect) {
    for (LayoutGroup* g : rect.GameObject().GetComponents<LayoutGroup>())
        g->SetDirty();
}

void Layout::RunPhase() {
    // The generation after which a whole pass rebuilt nothing and changed nothing: until something changes,
    // another pass would find every group as it left it.
    static uint64_t settled = 0;
    const uint64_t before = ScreenChanges::LayoutGeneration();
    if (before == settled) return;
    auto& all = Groups();
    std::erase_if(all, [](const Ref<LayoutGroup>& g) { return !g; });
    std::vector<std::pair<int, Ref<LayoutGroup>>> ordered;
    for (auto& g : all)
        if (g->IsActiveAndEnabled()) ordered.emplace_back(Depth(g->GameObject()), g);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A parent's rebuild can resize its children, so each group's state is read after its parents'.
    for (auto& [depth, ref] : ordered) {
        LayoutGroup* g = ref.Get();
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (g->IsDirty() || g->CurrentState() != g->_lastState) g->Rebuild();
    }
    if (ScreenChanges::LayoutGeneration() == before) settled = before;
}

} // namespace Engine::Ui
