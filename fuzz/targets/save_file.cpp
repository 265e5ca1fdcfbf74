// The save file as the disk hands it back: loaded, every entry read as each type, then written and loaded
// again.
#include "engine/save/SaveStore.h"
#include "fuzz/support/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    // The process id in the name keeps fuzz processes running side by side out of each other's
    // files.
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("boardgames-fuzz-save-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    const fs::path folder = Folder();
    // Empties the folder but keeps it, since Folder() creates it only once; nothing written for an
    // earlier input may reach this load.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    const fs::path file = Engine::Save::SaveStore::PathIn(folder);
    {
        // The inner scope closes the stream, so all bytes are in the file before Open reads it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    Engine::Save::SaveStore store;
    store.Open(file);
    const auto keys = store.Keys();
    for (const auto& key : keys) {
        // Each listed key must be found, whatever its value; the typed reads only have to return,
        // so their results are dropped.
        FUZZ_CHECK(store.Has(key));
        (void)store.Get<std::string>(key);
        (void)store.Get<bool>(key);
        (void)store.Get<float>(key);
        (void)store.Get<std::int32_t>(key);
    }
    store.Set<std::string>("fuzz", "value");
    FUZZ_CHECK(store.Write());

    // Whatever was kept survives a write and a load.
    Engine::Save::SaveStore reloaded;
    reloaded.Open(file);
    auto expected = keys;
    // Order counts in the comparison: keys {"a"} become {"a", "fuzz"}, while a "fuzz" already
    // there keeps its place.
    if (std::find(expected.begin(), expected.end(), "fuzz") == expected.end()) expected.push_back("fuzz");
    FUZZ_CHECK(reloaded.Keys() == expected);
    FUZZ_CHECK(reloaded.Get<std::string>("fuzz") == std::optional<std::string>("value"));
    return 0;
}
