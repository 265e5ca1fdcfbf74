#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class IClock;
}

namespace App {

struct Options {
    bool virtualTime = false;
    std::optional<int64_t> startTimeMs; // where the virtual clock starts (UTC); otherwise the wall clock
    std::optional<double> seconds;
    // How long an expectation of a script may wait, in seconds of the clock.
    std::optional<double> expectTimeout;
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string logFile;
    std::string locale;
    std::string script;
    std::string server;
    std::string caFile;
    bool openUrls = false;
    bool standInStore = false;
    bool window = false; // draw in a window as well, and take the mouse and keyboard
    bool help = false;
};

// Parses the command line; returns an error text for a bad one.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string Usage();
// The clock of the run: the real one, or a virtual one that starts at --start-time or at the wall clock's
// time, in the machine's time zone.
std::shared_ptr<Engine::IClock> MakeClock(const Options& options);
// Where the console goes: --log-file, else, at the terminal (no --script), "boardgames.log" in the data
// folder, so that the log does not mix with the screen; empty for stderr.
std::string LogFileOf(const Options& options, const std::string& dataDir);

} // namespace App
