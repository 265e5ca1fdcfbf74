#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Save {

// Whole-file writes that a crash or a kill at any moment cannot leave half done: the data goes to a
// temporary file of its own beside the target ("<name>.tmp-<pid>-XXXXXX", created exclusively), which
// is fsynced and then moved over the target; then the folder is fsynced. Two processes writing the same
// file never publish each other's half-written data: the last complete write wins. A temporary file
// left by a killed writer is harmless; RemoveStaleTemporaries clears those of dead processes.
class AtomicFile {
public:
    enum class Result { Written, AlreadyExists, Failed };

    // Writes `data` to `path` with permission bits `mode` (not reduced by the umask). With
    // `replaceExisting` false the file is only published if `path` does not exist yet (AlreadyExists
    // otherwise, and nothing changes). On failure `error` says what went wrong.
    static Result Write(const std::filesystem::path& path, std::string_view data, unsigned mode,
                        bool replaceExisting, std::string& error);

    // The whole file; none when it cannot be read (`missing` tells a file that is not there apart,
    // also when a folder on its path is missing or is a file).
    static std::optional<std::string> Read(const std::filesystem::path& path, bool& missing,
                                           std::string& error);

    // Moves `path` to the first free name of "<path><suffix>", "<path><suffix>.1", "<path><suffix>.2"...
    // without ever replacing an existing file. Gives the new path, or none (with `error`).
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string_view suffix, std::string& error);

    static bool SyncDirectory(const std::filesystem::path& dir, std::string& error);

    // The prefix of the temporary files of `path`: "<path>.tmp-".
    static std::filesystem::path TempPrefixFor(const std::filesystem::path& path);
    // Removes the temporary files of `path` whose writing process no longer runs; gives how many. At
    // worst (a reused process id) it removes a live writer's file, whose write then fails cleanly.
    static int RemoveStaleTemporaries(const std::filesystem::path& path);
};

} // namespace Engine::Save
