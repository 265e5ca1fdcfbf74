#pragma once
#include "engine/core/RectTransform.h"

namespace Engine::Ui {

class LayoutGroup;

// The rebuilding of layout groups.
class Layout {
public:
    // Rebuilds the layout groups on rect's object and below it, parents before children.
    static void RebuildNow(RectTransform& rect);
    // Marks the layout group on rect's object for the next layouts phase.
    static void MarkForRebuild(RectTransform& rect);
    // The layouts phase: rebuilds, parents first, every active layout group that is dirty or whose children
    // changed.
    static void RunPhase();

private:
    friend class LayoutGroup;
    static void Register(LayoutGroup& group);
};

} // namespace Engine::Ui
