#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace Engine::Ui {

// Children rightwards from the left, in sibling order.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

} // namespace Engine::Ui
