/*
 * Keeps typed values in a JSON object in memory and moves them to and from one file through
 * AtomicFile. Open fills _entries from Load, which passes each entry through CheckEntry; together
 * with MakeEntry this keeps the rule that every entry has a string "type" and a matching "value".
 * FindValue relies on that rule and does not check again. Set and Delete change memory alone until
 * Write, while WriteDirect goes around the copy and works on the file.
 */
#include "engine/save/SaveStore.h"
#include "engine/core/Console.h"
#include "engine/save/AtomicFile.h"

#include <fmt/format.h>

#include <cmath>
#include <sys/stat.h>

namespace Engine::Save {
namespace {

constexpr unsigned FileMode = 0600;

// Log lines show keys in JSON form, so quotes and control characters in a key come out escaped.
std::string Quoted(std::string_view key) {
    return Json::Dump(Json::Value(std::string(key)));
}

// Why an entry of the file cannot be used, or empty when it is fine. Floats stored as integers are
// turned into floats.
std::string CheckEntry(Json::Value& entry) {
    if (!entry.is_object()) return "not an object";
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || !type->is_string()) return "no type";
    if (value == entry.end()) return "no value";
    const std::string& t = type->get_ref<const std::string&>();
    try {
        if (t == "string") {
            if (!value->is_string()) return "value is not a string";
        } else if (t == "bool") {
            if (!value->is_boolean()) return "value is not a bool";
        } else if (t == "float") {
            // JSON does not keep 3 and 3.0 apart for every writer, so an integer is accepted here
            // and stored back as a float.
            if (!value->is_number()) return "value is not a number";
            *value = Json::ToJson(Json::FromJson<float>(*value));
        } else if (t == "int") {
            // The converted number is dropped; the call is made for its range check, which throws
            // for a value outside int32.
            if (!value->is_number_integer()) return "value is not an integer";
            (void)Json::FromJson<std::int32_t>(*value);
        } else {
            return "unknown type " + Quoted(t);
        }
    } catch (const Json::JsonReadError& e) {
        return e.Reason();
    }
    // Only the two members are kept.
    Json::Value clean = Json::Value::object();
    clean["type"] = *type;
    clean["value"] = *value;
    entry = std::move(clean);
    return {};
}

} // namespace

void SaveStore::Open(const std::filesystem::path& path) {
    _path = path;
    // Runs before the load, and not for an empty path, which leaves a store without a file: it
    // loads as empty and its writes fail.
    if (!_path.empty()) AtomicFile::RemoveStaleTemporaries(_path);
    _entries = Load();
}

bool SaveStore::FileExists() const {
    if (_path.empty()) return false;
    struct stat st {};
    return ::stat(_path.c_str(), &st) == 0;
}

// Gives a fresh object and leaves _entries alone, so WriteDirectEntry can use it too. Despite
// being const it can rename the file on disk, when the content does not parse.
Json::Value SaveStore::Load() const {
    Json::Value entries = Json::Value::object();
    if (_path.empty()) return entries;

    bool missing = false;
    std::string error;
    auto text = AtomicFile::Read(_path, missing, error);
    if (!text) {
        // A missing file is the normal first start and is not logged.
        if (!missing) Console::Error(fmt::format("SaveStore: {}; starting with no saved values", error));
        return entries;
    }

    auto parsed = Json::TryParse(*text);
    if (!parsed || !parsed->is_object()) {
        std::string asideError;
        // Moving the bad file away first keeps the next write from replacing it.
        if (auto aside = AtomicFile::MoveAside(_path, ".corrupt", asideError))
            Console::Error(
                fmt::format("SaveStore: save file {} does not parse; kept it as {} and started empty",
                            _path.string(), aside->string()));
        else
            Console::Error(
                fmt::format("SaveStore: save file {} does not parse and could not be kept aside as "
                            "{}.corrupt ({}); started empty",
                            _path.string(), _path.string(), asideError));
        return entries;
    }

    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        std::string problem = CheckEntry(it.value());
        if (!problem.empty()) {
            Console::Warning(fmt::format("SaveStore: skipped entry {} of {}: {}", Quoted(it.key()),
                                         _path.string(), problem));
            continue;
        }
        entries[it.key()] = std::move(it.value());
    }
    return entries;
}

bool SaveStore::WriteEntries(const Json::Value& entries) const {
    if (_path.empty()) {
        Console::Error("SaveStore: write before Open; nothing written");
        return false;
    }
    std::string error;
    // With replaceExisting true the target's presence is no obstacle, so a result other than
    // Written is a failure.
    if (AtomicFile::Write(_path, Json::Dump(entries), FileMode, true, error) != AtomicFile::Result::Written) {
        Console::Error(fmt::format("SaveStore: could not write {}: {}", _path.string(), error));
        return false;
    }
    return true;
}

// JSON has no form for NaN or infinity, so MakeEntry stops such a value here before an entry
// exists.
bool SaveStore::IsFiniteFloat(float value, std::string_view key) {
    if (std::isfinite(value)) return true;
    Console::Warning(
        fmt::format("SaveStore: {} is not a finite number; key {} left as it was", value, Quoted(key)));
    return false;
}

// The pointer leads into _entries and holds until the next change to the copy; Get converts it at
// once.
const Json::Value* SaveStore::FindValue(std::string_view key, const char* type) const {
    auto it = _entries.find(std::string(key));
    if (it == _entries.end()) return nullptr;
    const std::string& stored = (*it)["type"].get_ref<const std::string&>();
    if (stored != type) {
        Console::Warning(
            fmt::format("SaveStore: key {} holds a {}, not a {}; read as none", Quoted(key), stored, type));
        return nullptr;
    }
    return &(*it)["value"];
}

void SaveStore::SetEntry(std::string_view key, Json::Value entry) {
    _entries[std::string(key)] = std::move(entry);
}

// Starts from the file and not from _entries, so unsaved changes do not leak into it. The reverse
// also holds: a later Write() saves the copy without this key unless Open was called in between.
bool SaveStore::WriteDirectEntry(std::string_view key, Json::Value entry) {
    Json::Value onDisk = Load();
    onDisk[std::string(key)] = std::move(entry);
    return WriteEntries(onDisk);
}

bool SaveStore::Has(std::string_view key) const {
    return _entries.contains(std::string(key));
}

bool SaveStore::Delete(std::string_view key) {
    return _entries.erase(std::string(key)) > 0;
}

// Replaces the whole file, so keys that others added to it since Open are not merged in.
bool SaveStore::Write() {
    return WriteEntries(_entries);
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& item : _entries.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace Engine::Save
