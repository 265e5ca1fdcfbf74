/*
 * Keeps the application's settings in one process-wide state, created on first use, and reads
 * facts about the machine from the system. The quit flag set here is what EngineLoop::Run polls.
 * The data folder ties the two halves together: the device id is stored in it, so the folder must
 * be set before the id is first asked for.
 */
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/Random.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Engine {
namespace {
struct AppState {
    int fps = 60;
    bool quit = false;
    bool openForReal = false;
    std::vector<std::string> urls;
    std::string dataDir;
};
AppState& S() {
    static AppState s;
    return s;
}
// Picks the first usable base: XDG_DATA_HOME, then HOME, then the working directory. A variable
// that is set but empty counts as unset.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/boardgames";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/boardgames";
    return "./boardgames-data";
}
} // namespace

std::string Application::Version() {
    return BOARDGAMES_VERSION;
}
std::string Application::Identifier() {
    return BOARDGAMES_APP_ID;
}
int Application::TargetFrameRate() {
    return S().fps;
}
void Application::SetTargetFrameRate(int fps) {
    // Zero and negative rates fall back to 60, so the stored rate is always positive.
    S().fps = fps > 0 ? fps : 60;
}
void Application::Quit() {
    S().quit = true;
}
bool Application::QuitRequested() {
    return S().quit;
}
void Application::SetOpenUrlsForReal(bool on) {
    S().openForReal = on;
}
const std::vector<std::string>& Application::OpenedUrls() {
    return S().urls;
}

void Application::OpenURL(const std::string& url) {
    S().urls.push_back(url);
    Console::Info("Application:: OpenURL:: " + url);
    // rfind from position 0 can match only at the start, which makes it a prefix test. An address
    // with another scheme has been recorded and logged by now but goes no further.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
    OpenWithDesktop(url);
}

bool Application::OpenWithDesktop(const std::string& address) {
    if (!S().openForReal) return false;
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(address.c_str()), nullptr};
    // Zero means that the opener was started, not that it managed to show the address.
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) == 0) {
        // reaped by nobody waiting on it would leave a zombie; the opener exits quickly
        waitpid(pid, nullptr, WNOHANG);
        return true;
    }
    Console::Warning("Application:: OpenURL:: no desktop opener");
    return false;
}

std::string Application::DataDir() {
    // The default is worked out once and kept, so later changes to the environment have no effect.
    // Setting an empty folder makes the next call work it out again.
    if (S().dataDir.empty()) S().dataDir = DefaultDataDir();
    return S().dataDir;
}
void Application::SetDataDir(std::string dir) {
    S().dataDir = std::move(dir);
}

void Application::Reset() {
    // The data folder outlives a reset; the frame rate, quit flag, opener switch and recorded URLs
    // return to their defaults.
    auto dir = S().dataDir;
    S() = AppState{};
    S().dataDir = dir;
}

std::string SystemInfo::DeviceModel() {
    std::ifstream f("/sys/devices/virtual/dmi/id/product_name");
    std::string s;
    // Where the file is absent, unreadable or starts with an empty line, the machine architecture
    // from uname stands in.
    if (f && std::getline(f, s) && !s.empty()) return s;
    utsname u{};
    uname(&u);
    return u.machine;
}
std::string SystemInfo::DeviceName() {
    utsname u{};
    uname(&u);
    return u.nodename;
}
std::string SystemInfo::OperatingSystem() {
    utsname u{};
    uname(&u);
    return std::string(u.sysname) + " " + u.release;
}
std::string SystemInfo::ProcessorType() {
    std::ifstream f("/proc/cpuinfo");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("model name", 0) == 0) {
            // Takes what follows the colon and its spaces: "model name : Foo" gives "Foo". The
            // first matching line is enough, since the file repeats it per processor.
            auto p = line.find(':');
            if (p != std::string::npos) return line.substr(line.find_first_not_of(' ', p + 1));
        }
    utsname u{};
    uname(&u);
    return u.machine;
}
int SystemInfo::ProcessorCount() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
int SystemInfo::SystemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // Dividing the pages first keeps the product small: 4194304 pages of 4096 bytes give 4096 *
    // 4096 / 1024 = 16384 MB.
    return static_cast<int>(pages / 1024 * size / 1024);
}
std::string SystemInfo::DeviceUniqueIdentifier() {
    namespace fs = std::filesystem;
    fs::path p = fs::path(Application::DataDir()) / "device-id";
    std::ifstream in(p);
    std::string id;
    // Only the length of the stored line is checked. A missing file or a line of another length
    // leads to a new id, which replaces the file's content.
    if (in && std::getline(in, id) && id.size() == 32) return id;
    static const char* hex = "0123456789abcdef";
    id.clear();
    std::random_device rd;
    // Each digit carries 4 random bits, 128 in all, and the result has the 32 characters that the
    // check above expects.
    for (int i = 0; i < 32; ++i)
        id += hex[rd() % 16];
    std::error_code ec;
    // With the error code, a folder that cannot be created does not throw, and the new id is still
    // returned.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p);
    out << id << "\n";
    return id;
}

} // namespace Engine
