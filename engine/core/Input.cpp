#include "engine/core/Input.h"

#include <deque>

namespace Engine {
namespace {
struct InputState {
    std::deque<Key> queued;
    bool escapeThisFrame = false;
};
InputState& S() {
    static InputState s;
    return s;
}
} // namespace

bool Input::GetKeyDown(Key key) {
    return key == Key::Escape && S().escapeThisFrame;
}
void Input::QueueKeyDown(Key key) {
    S().queued.push_back(key);
}
bool Input::HasQueued() {
    return !S().queued.empty();
}
void Input::BeginFrame() {
    auto& s = S();
    s.escapeThisFrame = false;
    // one press per frame, so that two presses are seen by two frames
    if (!s.queued.empty()) {
        s.escapeThisFrame = s.queued.front() == Key::Escape;
        s.queued.pop_front();
    }
}
void Input::Reset() {
    S() = InputState{};
}

} // namespace Engine
