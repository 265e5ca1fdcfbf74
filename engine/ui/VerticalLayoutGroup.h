#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace Engine::Ui {

// Children down from the top, in sibling order.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

} // namespace Engine::Ui
