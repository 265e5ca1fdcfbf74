#pragma once
#include <string>

namespace Engine::Resources {

// A picture known by name; headless, so only its size in pixels.
struct Sprite {
    std::string Name;
    int Width = 0;
    int Height = 0;
};

} // namespace Engine::Resources
