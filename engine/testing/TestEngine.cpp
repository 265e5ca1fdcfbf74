/*
 * Builds a whole engine for one test and drives it frame by frame. The constructor makes the data
 * folder and starts log capture once, then Restart resets the engine's static state and installs
 * new fakes. Because that state is static, two instances alive at once would disturb each other.
 * Advance and RunUntil both move time through Step.
 */
#include "engine/testing/TestEngine.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioMonitor.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/crypto/MemoryKeyStore.h"
#include "engine/localization/Localization.h"
#include "engine/platform/IntentLauncher.h"
#include "engine/platform/Platform.h"
#include "engine/remote/RemoteAssets.h"
#include "engine/ui/Selection.h"
#include "engine/ui/UiInput.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Engine::Testing {

TestEngine::TestEngine(uint32_t seed) : _seed(seed) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bgtest-XXXXXX").string();
    // mkdtemp fills in the X's in place and returns null on failure, which leaves _dataDir empty.
    if (char* d = mkdtemp(tmpl.data())) _dataDir = d;
    Console::StartCapture(std::getenv("BG_TEST_ECHO_LOG") != nullptr);
    Restart();
}

void TestEngine::Restart() {
    _clock = std::make_shared<VirtualClock>(1767225600000, 210);
    EngineLoop::Initialize(_clock, _seed);
    Application::SetDataDir(_dataDir);
    UnhandledErrors::Reset();
    Resources::Assets::Reset();
    L10n::Localization::Reset();
    L10n::Localization::SetSelectedLocale("en");
    Audio::AudioMonitor::Reset();
    Remote::RemoteAssets::Reset();
    Ui::UiInput::Reset();
    Ui::Selection::Reset();
    Platform::IntentLauncher::Reset();
    Platform::Reset();
    _http = std::make_shared<FakeHttp>();
    _web = std::make_shared<FakeWebRequest>();
    _network = std::make_shared<FakeNetwork>();
    _dns = std::make_shared<FakeDns>();
    _pinger = std::make_shared<FakePinger>();
    _sockets.clear();
    Platform::SetHttp(_http);
    Platform::SetWebRequest(_web);
    Platform::SetNetwork(_network);
    Platform::SetDns(_dns);
    Platform::SetPinger(_pinger);
    if (!_keys) _keys = std::make_shared<Crypto::MemoryKeyStore>();
    Platform::SetKeyStore(_keys);
    // The factory captures this, so it must not be called once this object is gone.
    Platform::SetSocketFactory([this](const std::string& address) {
        auto s = std::make_shared<FakeSocket>(address);
        _sockets.push_back(s);
        return s;
    });
}

TestEngine::~TestEngine() {
    // The engine shuts down first, while the fakes are still installed.
    EngineLoop::Shutdown();
    Platform::Reset();
    Console::StopCapture();
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
}

void TestEngine::Step(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        _clock->AdvanceSeconds(dt);
        EngineLoop::RunFrame();
    }
}

void TestEngine::Advance(double seconds, double dt) {
    // The small term absorbs division error: 60.0000000001 gives 60 frames, not 61, while 1.2
    // still gives 2.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    Step(frames, dt);
}

bool TestEngine::RunUntil(const std::function<bool()>& pred, double maxSeconds, double dt) {
    double elapsed = 0;
    // pred is tested before the first frame and again after the last, so maxSeconds 0 still tests
    // it once.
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
