#pragma once
#include "engine/json/Json.h"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Save {

template <class T>
concept SaveValue = std::same_as<T, std::string> || std::same_as<T, bool> || std::same_as<T, float> ||
    std::same_as<T, std::int32_t>;

// One save file and an in-memory copy of it. The file is a JSON object of typed entries in the order the
// keys were first set: {"key": {"type": "string"|"bool"|"float"|"int", "value": ...}}, mode 0600. Every
// write replaces the file atomically (AtomicFile), so a kill at any moment leaves a file that loads.
//
// Loading: a missing file gives an empty copy. A file that does not parse, or whose top level is not an
// object, is moved aside to "<file>.corrupt" (".corrupt.1", ... when that name is taken), logged as an
// error with both paths, and treated as absent. An entry that is not a well-formed typed entry (unknown
// type, value of another type, int out of the int32 range) is skipped with a warning; the next write
// leaves it out.
//
// Main thread only.
class SaveStore {
public:
    static constexpr std::string_view FileName = "save.json";
    static std::filesystem::path PathIn(const std::filesystem::path& dataDir) { return dataDir / FileName; }

    // (Re)loads the copy from the file at `path`, dropping unsaved changes. Temporary files left beside
    // it by writers that were killed are removed.
    void Open(const std::filesystem::path& path);
    const std::filesystem::path& Path() const { return _path; }
    // Whether the file is there now.
    bool FileExists() const;

    // Writes one key straight to the file: the file as it is now, with this key set, written back. The
    // in-memory copy is not changed (Open again to see the key there). False, with an error line, when
    // the file cannot be written.
    template <SaveValue T>
    bool WriteDirect(std::string_view key, const T& value) {
        auto entry = MakeEntry(key, value);
        return entry && WriteDirectEntry(key, std::move(*entry));
    }
    bool WriteDirect(std::string_view key, const char* value) { return WriteDirect(key, std::string(value)); }

    // The copy only; Write() saves it.
    bool Has(std::string_view key) const;
    // None when the key is missing, or (with a warning) when it holds another type.
    template <SaveValue T>
    std::optional<T> Get(std::string_view key) const;
    // A new key goes last; an existing one keeps its place, whatever its type was. A float that is not
    // finite is refused with a warning and the key is left as it was.
    template <SaveValue T>
    void Set(std::string_view key, const T& value) {
        if (auto entry = MakeEntry(key, value)) SetEntry(key, std::move(*entry));
    }
    void Set(std::string_view key, const char* value) { Set(key, std::string(value)); }
    // True when the key was there.
    bool Delete(std::string_view key);
    // Writes the whole copy to the file. False, with an error line, when it cannot be written.
    bool Write();

    // The keys of the copy, in file order.
    std::vector<std::string> Keys() const;

private:
    template <SaveValue T>
    static constexpr const char* TypeName() {
        if constexpr (std::same_as<T, std::string>)
            return "string";
        else if constexpr (std::same_as<T, bool>)
            return "bool";
        else if constexpr (std::same_as<T, float>)
            return "float";
        else
            return "int";
    }
    template <SaveValue T>
    static std::optional<Json::Value> MakeEntry(std::string_view key, const T& value) {
        if constexpr (std::same_as<T, float>) {
            if (!IsFiniteFloat(value, key)) return std::nullopt;
        }
        Json::Value entry = Json::Value::object();
        entry["type"] = TypeName<T>();
        entry["value"] = Json::ToJson(value);
        return entry;
    }
    static bool IsFiniteFloat(float value, std::string_view key);
    const Json::Value* FindValue(std::string_view key, const char* type) const;
    void SetEntry(std::string_view key, Json::Value entry);
    bool WriteDirectEntry(std::string_view key, Json::Value entry);
    Json::Value Load() const;
    bool WriteEntries(const Json::Value& entries) const;

    std::filesystem::path _path;
    Json::Value _entries = Json::Value::object();
};

template <SaveValue T>
std::optional<T> SaveStore::Get(std::string_view key) const {
    const Json::Value* value = FindValue(key, TypeName<T>());
    if (!value) return std::nullopt;
    // Entries are checked when loaded and made by MakeEntry, so the value has the right form.
    return Json::FromJson<T>(*value);
}

} // namespace Engine::Save
