#pragma once
#include <stdexcept>
#include <string>

namespace Engine::Resources {

// An asset that could not be read or turned into its type. The message names the asset's path.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string path, const std::string& message)
        : std::runtime_error("Asset '" + path + "': " + message), _path(std::move(path)) {}
    // The path as it was asked for (relative to the assets folder).
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

} // namespace Engine::Resources
