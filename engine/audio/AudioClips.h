#pragma once
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

// The clip catalogue, "audio.json" in the assets folder: one entry per clip name with its length in
// seconds (a number >= 0):
//
//   {
//     "Click":  {"length": 0.12},
//     "Music":  {"length": 95.5}
//   }
class AudioClips {
public:
    static constexpr const char* File = "audio.json";
    // Throws Resources::AssetError when the name is unknown or the catalogue is missing or malformed.
    static std::shared_ptr<const AudioClip> Get(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

} // namespace Engine::Audio
