#pragma once
#include "engine/assets/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Resources {

// The sprite catalogue, "sprites.json" in the assets folder: one entry per sprite name with its size in
// pixels, both whole numbers >= 0:
//
//   {
//     "Avatar01": {"width": 128, "height": 128},
//     "DiceSix":  {"width": 64,  "height": 64}
//   }
class Sprites {
public:
    static constexpr const char* File = "sprites.json";
    // Throws AssetError when the name is unknown or the catalogue is missing or malformed.
    static std::shared_ptr<const Sprite> Get(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

} // namespace Engine::Resources
