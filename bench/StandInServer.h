#pragma once
// The stand-in game server for a benchmark program: started in a temporary folder, stopped at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The stand-in server, started once for the program.
struct StandInServer {
    std::string dir;
    std::string port;
    StandInServer() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-standin-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        if (std::system((std::string(BOARDGAMES_SOURCE_DIR) + "/scripts/standin.sh start " + dir).c_str()) != 0) return;
        std::ifstream in(dir + "/port");
        std::getline(in, port);
    }
    ~StandInServer() {
        (void)std::system((std::string(BOARDGAMES_SOURCE_DIR) + "/scripts/standin.sh stop " + dir).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A test call of the server (reset, dice), as the script runner of the tests makes it.
    bool Post(const std::string& path, const std::string& json) const {
        const std::string command =
            "NODE_TLS_REJECT_UNAUTHORIZED=0 node -e \"fetch('https://127.0.0.1:" + port + path +
            "',{method:'POST',headers:{'content-type':'application/json'},body:process.argv[1]})"
            ".then(r=>process.exit(r.ok?0:1)).catch(()=>process.exit(1))\" '" + json + "'";
        return std::system(command.c_str()) == 0;
    }
};

} // namespace
