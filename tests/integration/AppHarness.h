/*
 * Boots the engine inside the test process, points its network client at a target server and steps
 * frames by hand, so the test's own thread drives the app. Construction chooses a data directory
 * and starts the app, RunUntil advances it until a condition holds, and destruction shuts it down.
 * Engine state is reached through static calls, so two harnesses alive at once would share it; end
 * one before building the next.
 */
#pragma once
#include "StandIn.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "scenes/SceneRegistry.h"

#include <filesystem>
#include <functional>
#include <string>

// The whole app in this process, on the real clock and the real transports, against the stand-in server.
class AppHarness {
public:
    // The server the app talks to and the extra authority it trusts (empty: the system store only).
    struct Target {
        std::string base;
        std::string caFile;
    };
    static Target SharedServer() { return {StandIn::Base(), StandIn::CaFile()}; }

    explicit AppHarness(std::string dataDir = {}) : AppHarness(SharedServer(), std::move(dataDir)) {}
    explicit AppHarness(Target target, std::string dataDir = {}) : _target(std::move(target)) {
        if (dataDir.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "bgapp-XXXXXX").string();
            // mkdtemp replaces the six X's in place, so it needs the string's writable buffer.
            // Each harness built without a directory gets a new one.
            dataDir = mkdtemp(tmpl.data());
        }
        _dataDir = dataDir;
        Start();
    }
    ~AppHarness() {
        Engine::EngineLoop::Shutdown();
        Engine::Platform::Reset();
        // closing the transports drops their completions; what that frees may leave work behind
        Engine::EngineLoop::Shutdown();
        Engine::Console::StopCapture();
    }
    // Keeps _target and _dataDir, so the second run finds the directory as the first one left it.
    void Restart() {
        Engine::EngineLoop::Shutdown();
        Start();
    }
    // Tests pred before the first frame, so a condition that already holds costs no frame. Returns
    // false on timeout. A pred that stays false turns this into a plain timed run.
    bool RunUntil(const std::function<bool()>& pred, double seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Engine::EngineLoop::RunFrame();
            Engine::MainThread::WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
        }
        return true;
    }
    static std::string Scene() { return Engine::Scenes::Active().Name(); }
    const std::string& DataDir() const { return _dataDir; }

    // The server's request log since the given sequence number.
    static Engine::Json::Value ServerLog(int since = 0) {
        return StandInCall("GET", "/__test/log?since=" + std::to_string(since), "");
    }
    static Engine::Json::Value StandInCall(const std::string& method, const std::string& path,
                                           const std::string& body);

private:
    void Start() {
        Engine::Console::StartCapture(std::getenv("BG_TEST_ECHO_LOG") != nullptr);
        Engine::EngineLoop::Initialize(std::make_shared<Engine::RealClock>(), 7);
        Engine::Application::SetDataDir(_dataDir);
        SaveManager::ResetForRestart();
        Engine::Platform::UseRealServices(_target.caFile);
        Game::Network::NetworkClient::SetServerOverride(_target.base);
        Engine::L10n::Localization::Reset();
        Engine::L10n::Localization::SetSelectedLocale("en");
        Builders::RegisterAll();
        // Loading comes last, so the data directory, server address, locale and builders are set
        // before Init begins. The caller still has to run frames for the scene to progress.
        Engine::Scenes::LoadAsync("Init");
    }
    Target _target;
    std::string _dataDir;
};
