/*
 * Simulates remote asset downloads by copying files from the assets folder into a cache folder.
 * Each asynchronous call wraps its work in a closure that Enqueue stores with a due frame;
 * RunFrame later runs it, which sets the handle's status and calls its callbacks. The work reads
 * the catalogue, expands keys into files and then measures or copies those not cached. Errors are
 * thrown inside the work and end up as a Failed status on the handle. The pending list and the
 * frame setting are shared static state without a lock.
 */
#include "engine/remote/RemoteAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace Engine::Remote {
namespace fs = std::filesystem;
namespace {
struct Entry {
    std::string file;
    int64_t size = 0;
    std::vector<std::string> dependencies;
};
struct Catalog {
    std::map<std::string, Entry> entries;
};

// One started operation. The state is held through its base so that operations with different
// result types fit in one list; Reset uses it to drop callbacks without running the work.
struct Pending {
    int64_t dueFrame;
    std::shared_ptr<Detail::OperationStateBase> state;
    std::function<void()> complete;
};
struct RemoteState {
    int frames = 1;
    std::vector<Pending> pending;
};
RemoteState& S() {
    static RemoteState s;
    return s;
}

Catalog ParseCatalog(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::runtime_error("the catalogue must be a JSON object");
    Catalog catalog;
    for (const auto& [key, value] : json.items()) {
        auto bad = [&key](const std::string& why) { return std::runtime_error("key '" + key + "': " + why); };
        if (!value.is_object()) throw bad("the entry must be an object");
        Entry entry;
        auto file = value.find("file");
        if (file == value.end() || !file->is_string()) throw bad("\"file\" must be a path");
        try {
            entry.file = Resources::Assets::NormalizePath(file->get<std::string>());
        } catch (const std::exception& e) {
            throw bad(e.what());
        }
        // The number must be stored as an integer: 4096 passes, 4096.0 does not.
        auto size = value.find("size");
        if (size == value.end() || !size->is_number_integer() || size->get<int64_t>() < 0)
            throw bad("\"size\" must be a whole number of bytes");
        entry.size = size->get<int64_t>();
        if (auto deps = value.find("dependencies"); deps != value.end()) {
            if (!deps->is_array()) throw bad("\"dependencies\" must be a list of keys");
            for (const auto& d : *deps) {
                if (!d.is_string()) throw bad("\"dependencies\" must be a list of keys");
                entry.dependencies.push_back(d.get<std::string>());
            }
        }
        catalog.entries.emplace(key, std::move(entry));
    }
    // Dependencies are checked only after all entries are in, since an entry may name a key that
    // comes later in the file.
    for (const auto& [key, entry] : catalog.entries)
        for (const auto& d : entry.dependencies)
            if (!catalog.entries.count(d))
                throw std::runtime_error("key '" + key + "': unknown dependency '" + d + "'");
    return catalog;
}

std::shared_ptr<const Catalog> LoadCatalog() {
    return Resources::Assets::LoadWith<Catalog>(RemoteAssets::CatalogFile, "remote catalogue", &ParseCatalog);
}

struct File {
    std::string path; // under remote/ and under the cache folder
    int64_t size;
};

// The files of a key and of everything it depends on, in the order they are reached.
std::vector<File> FilesOf(const Catalog& catalog, const std::string& key) {
    // Walks the dependencies breadth first. seenKeys ends cycles and repeated visits, and
    // seenFiles keeps a file shared by two keys from being listed, and its size counted, twice. If
    // "ludo-board" depends on "common-art", the result is the board's file, then the art file.
    std::vector<File> files;
    std::set<std::string> seenKeys, seenFiles;
    std::vector<std::string> todo{key};
    while (!todo.empty()) {
        std::string k = todo.front();
        todo.erase(todo.begin());
        if (!seenKeys.insert(k).second) continue;
        auto it = catalog.entries.find(k);
        if (it == catalog.entries.end()) throw RemoteAssetError("unknown key '" + k + "'");
        if (seenFiles.insert(it->second.file).second) files.push_back({it->second.file, it->second.size});
        todo.insert(todo.end(), it->second.dependencies.begin(), it->second.dependencies.end());
    }
    return files;
}

// Every key is expanded before the mode is looked at, so an unknown key fails even with UseFirst.
// If the first key needs files a and c and the second b and c, UseFirst gives a, c; Union gives a,
// c, b; Intersection gives c.
std::vector<File> Merge(const Catalog& catalog, const std::vector<std::string>& keys, MergeMode mode) {
    std::vector<std::vector<File>> perKey;
    for (const auto& k : keys)
        perKey.push_back(FilesOf(catalog, k));
    if (perKey.empty()) return {};
    if (mode == MergeMode::UseFirst) return perKey.front();
    auto has = [](const std::vector<File>& files, const std::string& path) {
        return std::any_of(files.begin(), files.end(), [&](const File& f) { return f.path == path; });
    };
    std::vector<File> merged;
    for (const auto& files : perKey)
        for (const auto& f : files) {
            if (has(merged, f.path)) continue;
            if (mode == MergeMode::Intersection &&
                !std::all_of(perKey.begin(), perKey.end(),
                             [&](const auto& other) { return has(other, f.path); }))
                continue;
            merged.push_back(f);
        }
    return merged;
}

fs::path CachePath(const File& f) {
    return fs::path(RemoteAssets::CacheFolder()) / f.path;
}

// Only presence counts: neither size nor content is compared, so a changed source file is not
// copied again until the cache is cleared.
bool IsCached(const File& f) {
    std::error_code ec;
    return fs::is_regular_file(CachePath(f), ec);
}

void Download(const File& f) {
    if (IsCached(f)) return;
    const std::string source = "remote/" + f.path;
    if (!Resources::Assets::Exists(source))
        throw RemoteAssetError("the file " + source + " is missing from the assets folder");
    const fs::path target = CachePath(f);
    // The copy goes to a ".part" file that is renamed when complete, so IsCached does not take a
    // half-written file for a finished one. Each step runs only if the one before left ec clear,
    // and a failure removes the partial file.
    fs::path partial = target;
    partial += ".part";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!ec)
        fs::copy_file(Resources::Assets::FullPath(source), partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw RemoteAssetError("cannot copy " + source + " into the cache: " + ec.message());
    }
}
} // namespace

AsyncOperationHandle<> RemoteAssets::InitializeAsync() {
    return Start<void>(
        "InitializeAsync", [] { LoadCatalog(); }, false);
}

AsyncOperationHandle<int64_t> RemoteAssets::GetDownloadSizeAsync(std::vector<std::string> keys) {
    return Start<int64_t>(
        "GetDownloadSizeAsync",
        [keys = std::move(keys)] {
            // With files of 20480 and 4096 bytes and only the second one cached, the total is
            // 20480.
            int64_t total = 0;
            for (const auto& f : Merge(*LoadCatalog(), keys, MergeMode::Union))
                if (!IsCached(f)) total += f.size;
            return total;
        },
        false);
}

AsyncOperationHandle<> RemoteAssets::DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode mode,
                                                               bool autoRelease) {
    return Start<void>(
        "DownloadDependenciesAsync",
        [keys = std::move(keys), mode] {
            // Files copied before a failure stay in the cache, so a retry copies only the rest.
            for (const auto& f : Merge(*LoadCatalog(), keys, mode))
                Download(f);
        },
        autoRelease);
}

// Returns the path in the assets folder, not the one in the cache: the asset is loaded from its
// source, and the cache only records what has been downloaded. The lookup with at cannot fail,
// since FilesOf has already thrown for an unknown key.
std::string RemoteAssets::Fetch(const std::string& key) {
    if (key.empty()) throw RemoteAssetError("the reference has no key");
    auto catalog = LoadCatalog();
    for (const auto& f : FilesOf(*catalog, key))
        Download(f);
    return "remote/" + catalog->entries.at(key).file;
}

bool RemoteAssets::ClearCache() {
    std::error_code ec;
    const fs::path folder = CacheFolder();
    if (!fs::exists(folder, ec)) return true;
    bool ok = true;
    // Removal errors go into their own code so that one stubborn entry does not end the loop; ec
    // reports only trouble with the listing itself. The cache folder stays, emptied.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeEc;
        fs::remove_all(it->path(), removeEc);
        ok = ok && !removeEc;
    }
    if (!ok || ec) Console::Warning("RemoteAssets:: ClearCache:: some files could not be removed");
    return ok && !ec;
}

std::string RemoteAssets::CacheFolder() {
    return (fs::path(Application::DataDir()) / "remote-cache").string();
}

// Applies to operations started afterwards; those already pending keep the due frame they were
// given.
void RemoteAssets::SetCompletionFrames(int frames) {
    S().frames = std::max(1, frames);
}
int RemoteAssets::CompletionFrames() {
    return S().frames;
}
size_t RemoteAssets::PendingOperations() {
    return S().pending.size();
}

// With a setting of 1, an operation started in frame 10 is due in frame 11.
void RemoteAssets::Enqueue(std::shared_ptr<Detail::OperationStateBase> state,
                           std::function<void()> complete) {
    S().pending.push_back(Pending{Time::FrameCount() + S().frames, std::move(state), std::move(complete)});
}

// Called after the operation's callbacks. A released handle is still reported, because Release
// leaves the status and error in place.
void RemoteAssets::ReportFailure(const std::string& what, const std::string& error) {
    Console::Warning("RemoteAssets:: " + what + ":: " + error);
}

void RemoteAssets::RunFrame() {
    auto& pending = S().pending;
    const int64_t frame = Time::FrameCount();
    // Due operations are moved out before any of them runs, because a completion may call Enqueue
    // and so change the pending list during the loop. They keep the order in which they were
    // started.
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->dueFrame <= frame) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // completions may start new operations: those wait for their own frame
    for (auto& p : due)
        UnhandledErrors::Guard("remote asset operation", p.complete);
}

void RemoteAssets::Reset() {
    // The list is taken out before the state is replaced, so the callbacks can still be dropped.
    // Clearing them also frees a state whose callback holds a copy of its own handle, which would
    // otherwise keep itself alive.
    auto pending = std::move(S().pending);
    S() = RemoteState{};
    for (auto& p : pending)
        p.state->Drop();
}

} // namespace Engine::Remote
