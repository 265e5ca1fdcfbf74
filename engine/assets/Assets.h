#pragma once
#include "engine/assets/AssetError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine::Resources {

// The resource loader. Every path is relative to the assets folder; absolute paths and ".." segments are
// refused. A JSON asset is turned into its type by the loader registered for that type, once per path:
// every Load of the same path returns the same object for the rest of the run (until Reset or SetFolder).
class Assets {
public:
    using Loader = std::function<std::shared_ptr<const void>(const nlohmann::ordered_json&)>;

    // The folder given by the build; used until SetFolder.
    static std::string DefaultFolder();
    static const std::string& Folder();
    // Points the loader at another folder (a command-line option, a test's temporary folder). Loaded assets
    // are dropped, since they came from the old folder.
    static void SetFolder(std::string folder);

    // The path in its normal form ("a/./b.json" is "a/b.json"); throws AssetError when it is empty,
    // absolute or has a ".." segment.
    static std::string NormalizePath(std::string_view path);
    // The file's place on disk; refuses the same paths as NormalizePath.
    static std::string FullPath(std::string_view path);
    static bool Exists(std::string_view path);
    // The whole file; throws AssetError when it cannot be read.
    static std::string ReadText(std::string_view path);
    // The file parsed as JSON; throws AssetError when it cannot be read or parsed.
    static nlohmann::ordered_json ReadJson(std::string_view path);
    // The names of the ".json" files directly inside a folder, in ordinal order of their names.
    static std::vector<std::string> ListFolder(std::string_view folder);

    // Registers how a T is made from its JSON. `name` appears in error messages. Registering a type again
    // replaces its loader; assets already loaded are kept.
    template <class T>
    static void RegisterType(std::string name, std::function<T(const nlohmann::ordered_json&)> loader) {
        RegisterErased(typeid(T), std::move(name),
                       [loader = std::move(loader)](const nlohmann::ordered_json& json) {
                           return std::shared_ptr<const void>(std::make_shared<const T>(loader(json)));
                       });
    }
    template <class T>
    static bool IsTypeRegistered() {
        return IsRegisteredErased(typeid(T));
    }

    // The asset at `path` as a T, loaded on first use by T's registered loader. Throws AssetError when the
    // file is missing or malformed, when the loader fails, when T has no loader, or when the path was
    // already loaded as another type.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return std::static_pointer_cast<const T>(LoadErased(path, typeid(T), nullptr, nullptr));
    }
    // Like Load, with a loader of the caller's instead of a registered one; shares the same cache.
    template <class T>
    static std::shared_ptr<const T> LoadWith(std::string_view path, const std::string& typeName,
                                             const std::function<T(const nlohmann::ordered_json&)>& loader) {
        Loader erased = [&loader](const nlohmann::ordered_json& json) {
            return std::shared_ptr<const void>(std::make_shared<const T>(loader(json)));
        };
        return std::static_pointer_cast<const T>(LoadErased(path, typeid(T), &typeName, &erased));
    }
    // Every ".json" file directly inside `folder` as a T, in ordinal order of the file names.
    template <class T>
    static std::vector<std::shared_ptr<const T>> LoadFolder(std::string_view folder) {
        std::vector<std::shared_ptr<const T>> all;
        const std::string base = NormalizePath(folder);
        for (const auto& name : ListFolder(base))
            all.push_back(Load<T>(base == "." ? name : base + "/" + name));
        return all;
    }

    // Drops every loaded asset and goes back to the default folder; registered types stay.
    static void Reset();

private:
    static void RegisterErased(std::type_index type, std::string name, Loader loader);
    static bool IsRegisteredErased(std::type_index type);
    static std::shared_ptr<const void> LoadErased(std::string_view path, std::type_index type,
                                                  const std::string* typeName, const Loader* loader);
};

} // namespace Engine::Resources
