#pragma once

namespace Engine::Ui {

// A component that reacts to clicks. A click goes to the nearest object, from the clicked one up through its
// parents, that has an active and enabled handler; every such handler on that object is called.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
};

} // namespace Engine::Ui
