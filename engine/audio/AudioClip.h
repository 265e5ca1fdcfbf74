#pragma once
#include <string>

namespace Engine::Audio {

// A sound known by name; headless, so only its length in seconds.
struct AudioClip {
    std::string Name;
    double Length = 0;
};

} // namespace Engine::Audio
