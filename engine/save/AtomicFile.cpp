/*
 * Saves, loads and sets aside whole files on a POSIX file system so that a reader of the target
 * sees either the old content or the new. Write fills a temporary file beside the target, syncs
 * and closes it, then gives it the real name by rename or link and syncs the folder last. Write
 * and RemoveStaleTemporaries share the name format, so a change to what follows the prefix must be
 * made in both. No state is kept between calls.
 */
#include "engine/save/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Save {
namespace {

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice, and by then it could belong to another file.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }
    // Closes now and reports the result (a delayed write error can show up here).
    int Close() {
        int r = ::close(_fd);
        // Cleared even when close failed, so that the destructor does not close the number a
        // second time.
        _fd = -1;
        return r;
    }

private:
    int _fd;
};

// write() may take fewer bytes than asked, so the view is shortened by what was taken until it is
// empty. With 10 bytes and a first write of 6, the second call gets the last 4. Empty data
// succeeds without a call.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::filesystem::path AtomicFile::TempPrefixFor(const std::filesystem::path& path) {
    std::filesystem::path prefix = path;
    prefix += ".tmp-";
    return prefix;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = TempPrefixFor(path).filename().string();
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A folder that cannot be opened sets ec, which skips the loop and gives 0.
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-XXXXXX"
        const std::string rest = name.substr(prefix.size());
        // For "save.json.tmp-4321-aB3xYz" the rest is "4321-aB3xYz", dash is 4 and pid becomes
        // 4321. At most nine digits are accepted, so the number fits a 32-bit pid_t.
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 9) continue;
        long pid = 0;
        bool digits = true;
        for (std::size_t i = 0; i < dash; ++i) {
            if (rest[i] < '0' || rest[i] > '9')
                digits = false;
            else
                pid = pid * 10 + (rest[i] - '0');
        }
        // Zero must not reach kill(), where it means the caller's whole process group and not one
        // process.
        if (!digits || pid <= 0) continue;
        // Signal 0 tests for the process without sending anything. A failure such as EPERM still
        // means that it exists, so ESRCH alone lets the file be removed.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // still running
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool AtomicFile::SyncDirectory(const std::filesystem::path& dir, std::string& error) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = Describe("cannot open folder", dir, errno);
        return false;
    }
    // EINVAL and ENOTSUP are accepted because some file systems cannot sync a folder; there the
    // call counts as done.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        error = Describe("cannot sync folder", dir, errno);
        return false;
    }
    return true;
}

AtomicFile::Result AtomicFile::Write(const std::filesystem::path& path, std::string_view data, unsigned mode,
                                     bool replaceExisting, std::string& error) {
    // A bare file name has an empty parent path, so the current folder stands in for it.
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return Result::Failed;
    }

    // The temporary file has to be in the target's own folder, because rename() and link() do not
    // work across file systems.
    std::string tmpName = TempPrefixFor(path).string() + std::to_string(::getpid()) + "-XXXXXX";
    // mkostemp replaces the six X in tmpName in place, so the real name can be copied into tmp
    // only after this call.
    Fd fd(::mkostemp(tmpName.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        error = Describe("cannot create a temporary file beside", path, errno);
        return Result::Failed;
    }
    const std::filesystem::path tmp = tmpName;
    auto fail = [&](const char* what, const std::filesystem::path& p) {
        // The message is built before the unlink, which could overwrite errno.
        error = Describe(what, p, errno);
        ::unlink(tmp.c_str());
        return Result::Failed;
    };
    // mkostemp creates the file as 0600. fchmod sets the exact bits, and does so before the file
    // gets its public name.
    if (::fchmod(fd.Get(), static_cast<mode_t>(mode)) != 0) return fail("cannot set the mode of", tmp);
    if (!WriteAll(fd.Get(), data)) return fail("cannot write", tmp);
    // The data must be on disk before the name changes; otherwise a crash could leave the target
    // name on an empty or partial file.
    if (::fsync(fd.Get()) != 0) return fail("cannot sync", tmp);
    if (fd.Close() != 0) return fail("cannot close", tmp);

    if (replaceExisting) {
        if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename over", path);
    } else {
        // link() publishes the file only if the name is free.
        if (::link(tmp.c_str(), path.c_str()) == 0) {
            ::unlink(tmp.c_str());
        } else if (errno == EEXIST) {
            ::unlink(tmp.c_str());
            return Result::AlreadyExists;
        } else if (errno == EPERM || errno == ENOTSUP || errno == EMLINK) {
            // No hard links on this file system: check, then rename (not atomic against a second writer).
            struct stat st {};
            // lstat does not follow links, so a dangling symbolic link also counts as a taken
            // name.
            if (::lstat(path.c_str(), &st) == 0) {
                ::unlink(tmp.c_str());
                return Result::AlreadyExists;
            }
            if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename to", path);
        } else {
            return fail("cannot create", path);
        }
    }
    // The new content already stands at `path` here. Failed from this step means that the folder
    // change may not outlast a crash, not that the old file is still in place.
    if (!SyncDirectory(dir, error)) return Result::Failed;
    return Result::Written;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, bool& missing,
                                            std::string& error) {
    missing = false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // `error` is filled for a missing file too, so callers look at `missing` to decide whether
        // to report it.
        missing = errno == ENOENT || errno == ENOTDIR;
        error = Describe("cannot open", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    // A folder can be opened read-only without an error, so the type is checked, on the open
    // descriptor rather than on the path.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + path.string();
        return std::nullopt;
    }
    std::string data;
    char buffer[16384];
    // Reads until end of file rather than trusting st_size, so a size that changes meanwhile does
    // no harm to the loop.
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot read", path, errno);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path,
                                                           std::string_view suffix, std::string& error) {
    // Tries the plain suffix first, then ".1" up to ".999", and gives up after these 1000 names.
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path target = path;
        target += std::string(suffix);
        if (n > 0) {
            target += '.';
            target += std::to_string(n);
        }
        // link() fails with EEXIST when the name is taken, so the test and the claim are one step.
        // Until the unlink below, both names refer to the same file.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                error = Describe("cannot remove", path, errno);
                return std::nullopt;
            }
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == EPERM || errno == ENOTSUP || errno == EMLINK) {
            // No hard links here: take the name only when it is free.
            std::error_code ec;
            // A name that cannot be checked is treated as taken.
            if (std::filesystem::exists(target, ec) || ec) continue;
            if (::rename(path.c_str(), target.c_str()) != 0) {
                error = Describe("cannot rename", path, errno);
                return std::nullopt;
            }
        } else {
            error = Describe("cannot keep a copy of", path, errno);
            return std::nullopt;
        }
        // The file has already moved, so a failed folder sync does not change the result.
        std::string ignored;
        SyncDirectory(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), ignored);
        return target;
    }
    error = "no free name to keep " + path.string();
    return std::nullopt;
}

} // namespace Engine::Save
