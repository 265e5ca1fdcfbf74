#pragma once
#include "engine/assets/Assets.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Resources {

// A JSON file that maps names to entries: {"<name>": {<entry>}, ...}. Entries are made on first use and
// keep their identity for the run, like any loaded asset. A name that is not in the file is an error.
template <class T>
class Catalog {
public:
    // Makes one entry from its JSON; throws (any std::exception) when the entry is malformed.
    using EntryParser = T (*)(const std::string& name, const nlohmann::ordered_json& entry);

    Catalog(std::string file, std::string kind, EntryParser parse)
        : _file(std::move(file)), _kind(std::move(kind)), _parse(parse) {}

    const std::string& File() const { return _file; }
    // Throws AssetError when the file is missing or malformed, or when `name` is not in it.
    std::shared_ptr<const T> Get(const std::string& name) const {
        auto entries = Entries();
        auto it = entries->byName.find(name);
        if (it == entries->byName.end()) throw AssetError(_file, "has no " + _kind + " named '" + name + "'");
        // aliasing: the entry shares the lifetime of its loaded catalogue
        return std::shared_ptr<const T>(entries, &it->second);
    }
    bool Has(const std::string& name) const { return Entries()->byName.count(name) > 0; }
    // Names in the order of the file.
    std::vector<std::string> Names() const { return Entries()->order; }

private:
    struct Data {
        std::vector<std::string> order;
        std::map<std::string, T> byName;
    };
    std::shared_ptr<const Data> Entries() const {
        return Assets::LoadWith<Data>(
            _file, _kind + " catalogue", [this](const nlohmann::ordered_json& json) {
                if (!json.is_object()) throw std::runtime_error("the catalogue must be a JSON object");
                Data data;
                for (const auto& [name, entry] : json.items()) {
                    try {
                        data.byName.emplace(name, _parse(name, entry));
                    } catch (const std::exception& e) {
                        throw std::runtime_error(_kind + " '" + name + "': " + e.what());
                    }
                    data.order.push_back(name);
                }
                return data;
            });
    }

    std::string _file;
    std::string _kind;
    EntryParser _parse;
};

} // namespace Engine::Resources
