/*
 * Reads the command line into an Options and derives the log file and the clock from it.
 * ParseOptions goes through the arguments from left to right, writes each value to out at once and
 * stops at the first bad one, so after an error out may be partly filled. A repeated option
 * overwrites the earlier value. LogFileOf and MakeClock only read the finished options.
 */
#include "app/Options.h"
#include "engine/core/Clock.h"
#include "engine/text/DateTime.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace App {

std::string Usage() {
    return "usage: boardgames [--virtual-time] [--start-time UTC] [--seconds S] [--data-dir DIR] [--seed N] "
           "[--log-file FILE]\n"
           "                  [--locale fa|en] [--script FILE] [--server https://HOST:PORT] [--ca-file PEM]\n"
           "                  [--open-urls] [--stand-in-store] [--expect-timeout S] [--window]\n";
}

std::optional<std::string> ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option. Whatever comes
        // next is taken, even if it looks like an option itself; at the end of the line dst stays
        // as it was.
        auto value = [&](std::string& dst) -> bool {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--virtual-time") {
            out.virtualTime = true;
        } else if (a == "--open-urls") {
            out.openUrls = true;
        } else if (a == "--stand-in-store") {
            out.standInStore = true;
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--start-time") {
            if (!value(v)) return "--start-time needs a date and time";
            auto when = Engine::Text::DateTime::Parse(v);
            if (!when) return "--start-time needs a date such as 2026-01-01T12:00:00Z, got " + v;
            out.startTimeMs = when->UnixMilliseconds();
        } else if (a == "--seconds") {
            if (!value(v)) return "--seconds needs a number";
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use: no progress means no number, and
            // anything left over, as in "5s", is an error too.
            if (end == v.c_str() || *end != '\0' || s < 0)
                return "--seconds needs a number of seconds, got " + v;
            out.seconds = s;
        } else if (a == "--expect-timeout") {
            if (!value(v)) return "--expect-timeout needs a number";
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // Zero is refused here, while --seconds accepts it.
            if (end == v.c_str() || *end != '\0' || s <= 0)
                return "--expect-timeout needs a number of seconds, got " + v;
            out.expectTimeout = s;
        } else if (a == "--seed") {
            if (!value(v)) return "--seed needs a number";
            uint32_t n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Reading into 32 unsigned bits refuses a minus sign and anything above 4294967295,
            // and "12x" leaves p short of the end.
            if (ec != std::errc() || p != v.data() + v.size()) return "--seed needs a whole number, got " + v;
            out.seed = n;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return "--data-dir needs a folder";
        } else if (a == "--log-file") {
            if (!value(out.logFile)) return "--log-file needs a file";
        } else if (a == "--locale") {
            if (!value(out.locale)) return "--locale needs fa or en";
            if (out.locale != "fa" && out.locale != "en") return "--locale must be fa or en";
        } else if (a == "--script") {
            if (!value(out.script)) return "--script needs a file";
        } else if (a == "--server") {
            if (!value(out.server)) return "--server needs an address";
        } else if (a == "--ca-file") {
            if (!value(out.caFile)) return "--ca-file needs a PEM file";
        } else {
            return "unknown option " + a;
        }
    }
    // Checked after the loop so that the two options may come in either order. The test is for
    // presence, so a start time of 0 ms counts as given.
    if (out.startTimeMs && !out.virtualTime) return "--start-time needs --virtual-time";
    return std::nullopt;
}

std::string LogFileOf(const Options& options, const std::string& dataDir) {
    if (!options.logFile.empty()) return options.logFile;
    if (!options.script.empty()) return {};
    // Uses the folder passed in, since options.dataDir is empty when --data-dir was not given.
    return (std::filesystem::path(dataDir) / "boardgames.log").string();
}

std::shared_ptr<Engine::IClock> MakeClock(const Options& options) {
    if (!options.virtualTime) return std::make_shared<Engine::RealClock>();
    // The real clock is read only for the starting time and the time zone offset; it is not kept
    // by this function.
    const Engine::RealClock wall;
    return std::make_shared<Engine::VirtualClock>(options.startTimeMs.value_or(wall.UtcNowMs()),
                                                  wall.LocalOffsetMinutes());
}

} // namespace App
