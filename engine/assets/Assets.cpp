/*
 * Reads files below one assets folder and turns JSON files into shared objects that are kept by
 * path. A typed load arrives here with its type erased: the path is normalised, the kept objects
 * are searched, and only on a miss is a loader chosen, the file parsed and the result stored. The
 * folder, loaders, kept objects and paths being loaded live in one state for the whole process. A
 * loader may load further assets, so LoadErased can be entered again before it returns.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Engine::Resources {
namespace fs = std::filesystem;
namespace {
struct Registration {
    std::string name;
    Assets::Loader loader;
};
// The object has lost its static type, so `type` must be the one it was made as: Load casts the
// pointer back without a check of its own. `typeName` serves only the error message.
struct Loaded {
    std::type_index type;
    std::string typeName;
    std::shared_ptr<const void> object;
};
struct AssetsState {
    std::string folder = Assets::DefaultFolder();
    std::map<std::type_index, Registration> types;
    std::map<std::string, Loaded> loaded;
    // Normalised paths whose loader is running now; a path found here again means that an asset
    // depends on itself.
    std::set<std::string> loading;
};
AssetsState& S() {
    // Built on the first call, so a type can be registered even while other files' static objects
    // are being set up.
    static AssetsState s;
    return s;
}

std::string TypeName(std::type_index type) {
    int status = 0;
    // The demangled name is allocated with malloc and is ours to free; on failure it is null,
    // which free accepts.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
} // namespace

std::string Assets::DefaultFolder() {
    return BOARDGAMES_ASSETS_DIR;
}

const std::string& Assets::Folder() {
    return S().folder;
}

void Assets::SetFolder(std::string folder) {
    auto& s = S();
    s.folder = std::move(folder);
    // Drops only the cache's own references: objects that callers still hold stay alive.
    // Registered loaders are kept.
    s.loaded.clear();
}

std::string Assets::NormalizePath(std::string_view path) {
    if (path.empty()) throw AssetError(std::string(path), "the path is empty");
    if (path.front() == '/') throw AssetError(std::string(path), "absolute paths are refused");
    std::string normal;
    size_t start = 0;
    // "a/./b.json" yields "a", "." and "b.json", joined as "a/b.json". The `<=` lets a trailing
    // slash give one last empty segment, which is skipped; after the last segment, start is size +
    // 1 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment == "..") throw AssetError(std::string(path), "\"..\" segments are refused");
        if (!segment.empty() && segment != ".") {
            if (!normal.empty()) normal += '/';
            normal += segment;
        }
        start = end + 1;
    }
    return normal.empty() ? "." : normal;
}

std::string Assets::FullPath(std::string_view path) {
    return (fs::path(S().folder) / NormalizePath(path)).string();
}

bool Assets::Exists(std::string_view path) {
    std::error_code ec;
    // The error code covers only the disk query; a path that NormalizePath refuses still throws.
    return fs::is_regular_file(FullPath(path), ec);
}

std::string Assets::ReadText(std::string_view path) {
    const std::string normal = NormalizePath(path);
    const fs::path full = fs::path(S().folder) / normal;
    std::error_code ec;
    auto status = fs::status(full, ec);
    if (!fs::exists(status)) throw AssetError(normal, "file not found (" + full.string() + ")");
    if (!fs::is_regular_file(status)) throw AssetError(normal, "is not a file (" + full.string() + ")");
    std::ifstream in(full, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Tests the input stream and not `text`: an empty file sets the fail bit on `text` alone, so
    // it is returned as an empty string.
    if (!in || in.bad()) throw AssetError(normal, "cannot be read (" + full.string() + ")");
    return std::move(text).str();
}

nlohmann::ordered_json Assets::ReadJson(std::string_view path) {
    const std::string text = ReadText(path);
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(NormalizePath(path), std::string("is not valid JSON: ") + e.what());
    }
}

std::vector<std::string> Assets::ListFolder(std::string_view folder) {
    const std::string normal = NormalizePath(folder);
    const fs::path full = fs::path(S().folder) / normal;
    std::error_code ec;
    if (!fs::is_directory(full, ec)) throw AssetError(normal, "folder not found (" + full.string() + ")");
    std::vector<std::string> names;
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from `ec`, so an entry that cannot be queried is skipped, while a failure of
        // the listing itself ends the loop and is thrown below.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        if (it->path().extension() != ".json") continue;
        names.push_back(it->path().filename().string());
    }
    if (ec) throw AssetError(normal, "folder cannot be listed: " + ec.message());
    std::sort(names.begin(), names.end()); // bytewise: ordinal order
    return names;
}

void Assets::RegisterErased(std::type_index type, std::string name, Loader loader) {
    S().types.insert_or_assign(type, Registration{std::move(name), std::move(loader)});
}

bool Assets::IsRegisteredErased(std::type_index type) {
    return S().types.count(type) > 0;
}

std::shared_ptr<const void> Assets::LoadErased(std::string_view path, std::type_index type,
                                               const std::string* typeName, const Loader* loader) {
    auto& s = S();
    const std::string normal = NormalizePath(path);
    // Comes before the choice of a loader, so a kept object is returned even when its type has no
    // registered loader, and a loader passed by the caller is not run.
    if (auto it = s.loaded.find(normal); it != s.loaded.end()) {
        if (it->second.type != type)
            throw AssetError(normal, "was loaded as " + it->second.typeName + ", cannot be loaded as " +
                                         (typeName ? *typeName : TypeName(type)));
        return it->second.object;
    }

    std::string name;
    Loader registered;
    if (loader) {
        name = typeName ? *typeName : TypeName(type);
    } else {
        auto reg = s.types.find(type);
        if (reg == s.types.end())
            throw AssetError(normal, "no loader is registered for type " + TypeName(type));
        name = reg->second.name;
        registered = reg->second.loader; // a copy: the loader may register types itself
        loader = &registered;
    }
    // If a.json's loader loads b.json and that one loads a.json, the second request for a.json
    // stops here instead of recursing without end.
    if (s.loading.count(normal)) throw AssetError(normal, "needs itself while it loads");

    // Read before the path is marked as loading, so a missing or malformed file leaves no mark
    // behind.
    const nlohmann::ordered_json json = ReadJson(normal);
    std::shared_ptr<const void> object;
    s.loading.insert(normal);
    try {
        object = (*loader)(json);
    } catch (...) {
        // The mark must go on failure too, or later loads would be refused as circular. Nothing is
        // stored, so the next call tries again.
        S().loading.erase(normal);
        throw AssetError(normal, "cannot be loaded as " + name + ": " + ErrorText(std::current_exception()));
    }
    s.loading.erase(normal);
    s.loaded.insert_or_assign(normal, Loaded{type, name, object});
    return object;
}

void Assets::Reset() {
    auto& s = S();
    s.folder = DefaultFolder();
    s.loaded.clear();
    s.loading.clear();
}

} // namespace Engine::Resources
