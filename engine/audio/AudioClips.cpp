/*
 * Serves sound lengths from one catalogue that is read on first use, checking each entry as the
 * file is loaded, not when a clip is asked for.
 */
#include "engine/audio/AudioClips.h"
#include "engine/assets/Catalog.h"

#include <cmath>

namespace Engine::Audio {
namespace {
AudioClip Parse(const std::string& name, const nlohmann::ordered_json& entry) {
    if (!entry.is_object()) throw std::runtime_error("the entry must be an object");
    auto it = entry.find("length");
    // Whole numbers count too, so 2 becomes 2.0, and 0 is allowed. The presence test must stay
    // first, since the others dereference the iterator.
    if (it == entry.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
        throw std::runtime_error("\"length\" must be a number of seconds >= 0");
    return AudioClip{name, it->get<double>()};
}

const Resources::Catalog<AudioClip>& TheCatalog() {
    static const Resources::Catalog<AudioClip> catalog(AudioClips::File, "clip", &Parse);
    return catalog;
}
} // namespace

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
    return TheCatalog().Get(name);
}
bool AudioClips::Has(const std::string& name) {
    return TheCatalog().Has(name);
}
std::vector<std::string> AudioClips::Names() {
    return TheCatalog().Names();
}

} // namespace Engine::Audio
