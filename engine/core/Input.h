#pragma once

namespace Engine {

enum class Key { Escape };

// Key presses queued by presenters and tests; each is seen by every Update of exactly one frame.
class Input {
public:
    static bool GetKeyDown(Key key);
    static void QueueKeyDown(Key key);
    static bool HasQueued();
    static void BeginFrame(); // frame loop, phase 2
    static void Reset();
};

} // namespace Engine
