#include "engine/testing/TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/UnhandledErrors.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Engine::Testing {

TestEngine::TestEngine(uint32_t seed) : _seed(seed) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bgtest-XXXXXX").string();
    if (char* d = mkdtemp(tmpl.data())) _dataDir = d;
    Console::StartCapture(std::getenv("BG_TEST_ECHO_LOG") != nullptr);
    Restart();
}

void TestEngine::Restart() {
    _clock = std::make_shared<VirtualClock>(1767225600000, 210);
    EngineLoop::Initialize(_clock, _seed);
    Application::SetDataDir(_dataDir);
    UnhandledErrors::Reset();
}

TestEngine::~TestEngine() {
    EngineLoop::Shutdown();
    Console::StopCapture();
    std::error_code ec;
    if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
}

void TestEngine::Step(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        _clock->AdvanceSeconds(dt);
        EngineLoop::RunFrame();
    }
}

void TestEngine::Advance(double seconds, double dt) {
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    Step(frames, dt);
}

bool TestEngine::RunUntil(const std::function<bool()>& pred, double maxSeconds, double dt) {
    double elapsed = 0;
    while (!pred()) {
        if (elapsed >= maxSeconds) return false;
        Step(1, dt);
        elapsed += dt;
    }
    return true;
}

bool TestEngine::LogContains(const std::string& text) const {
    return Console::CapturedContains(text);
}
int TestEngine::UnhandledCount() const {
    return UnhandledErrors::Count();
}

} // namespace Engine::Testing
