/*
 * Serves sprite sizes from one catalogue that is read on first use, where a single malformed entry
 * makes the whole catalogue fail to load.
 */
#include "engine/assets/Sprites.h"
#include "engine/assets/Catalog.h"

namespace Engine::Resources {
namespace {
int Pixels(const nlohmann::ordered_json& entry, const char* field) {
    auto it = entry.find(field);
    // The order matters: presence and type are checked before the value is read, and the range
    // before it is narrowed to int. 0 and 1000000 pass; -1 and 64.0 are refused.
    if (it == entry.end() || !it->is_number_integer() || it->get<int64_t>() < 0 ||
        it->get<int64_t>() > 1'000'000)
        throw std::runtime_error(std::string("\"") + field + "\" must be a whole number of pixels");
    return static_cast<int>(it->get<int64_t>());
}

Sprite Parse(const std::string& name, const nlohmann::ordered_json& entry) {
    if (!entry.is_object()) throw std::runtime_error("the entry must be an object");
    return Sprite{name, Pixels(entry, "width"), Pixels(entry, "height")};
}

const Catalog<Sprite>& TheCatalog() {
    static const Catalog<Sprite> catalog(Sprites::File, "sprite", &Parse);
    return catalog;
}
} // namespace

std::shared_ptr<const Sprite> Sprites::Get(const std::string& name) {
    return TheCatalog().Get(name);
}
bool Sprites::Has(const std::string& name) {
    return TheCatalog().Has(name);
}
std::vector<std::string> Sprites::Names() {
    return TheCatalog().Names();
}

} // namespace Engine::Resources
