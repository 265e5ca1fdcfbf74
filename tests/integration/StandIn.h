#pragma once
#include "engine/core/MainThread.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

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

} // namespace StandIn
