#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace App {

struct Options {
    bool virtualTime = false;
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
    bool help = false;
};

// Parses the command line; returns an error text for a bad one.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string Usage();

} // namespace App
