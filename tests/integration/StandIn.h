#pragma once
#include "engine/core/MainThread.h"
#include "engine/json/Json.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace StandIn {

inline std::string Port() {
    std::ifstream in(std::string(STANDIN_DIR) + "/port");
    std::string p;
    std::getline(in, p);
    return p;
}
inline std::string Base() {
    return "https://127.0.0.1:" + Port();
}
inline std::string CaFile() {
    return std::string(STANDIN_DIR) + "/certs/cert.pem";
}

// Runs main-thread work in real time until pred holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Engine::MainThread::WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        Engine::MainThread::Drain();
    }
    return true;
}

// One call to a stand-in server at base, trusting caFile; the envelope's data, or null when the call failed.
Engine::Json::Value Call(const std::string& base, const std::string& caFile, const std::string& method,
                         const std::string& path, const std::string& body);

// The requests of a server log (GET /__test/log) to this path, in order.
inline std::vector<Engine::Json::Value> Requests(const Engine::Json::Value& log, const std::string& method,
                                                 const std::string& path) {
    std::vector<Engine::Json::Value> out;
    if (!log.contains("requests")) return out;
    for (auto& r : log["requests"])
        if (r.value("method", "") == method && r.value("path", "") == path) out.push_back(r);
    return out;
}

} // namespace StandIn
