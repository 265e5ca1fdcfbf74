#pragma once
#include "engine/assets/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace EngineTests {

// A temporary assets folder for one test: files are written into it and the loader points at it until the
// folder goes away.
class TempAssetFolder {
public:
    TempAssetFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bgassets-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) _root = d;
        Engine::Resources::Assets::SetFolder(_root);
    }
    ~TempAssetFolder() {
        Engine::Resources::Assets::Reset();
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempAssetFolder(const TempAssetFolder&) = delete;
    TempAssetFolder& operator=(const TempAssetFolder&) = delete;

    const std::string& Root() const { return _root; }
    void Write(const std::string& relative, const std::string& text) const {
        auto path = std::filesystem::path(_root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::string _root;
};

} // namespace EngineTests
