#include "foundation/ConnectionChecker.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"

#include <algorithm>
#include <limits>

void ConnectionChecker::Awake() {
    if (ConnectionChecker* existing = _instance.Get(); existing && existing != this) {
        Engine::Destroy(GameObject());
        return;
    }
    GameObject().SetParent(nullptr);
    _instance = Engine::Ref<ConnectionChecker>(*this);
    Engine::Scenes::KeepAcrossLoads(GameObject());
}

void ConnectionChecker::Start() {
    HideConnectionErrorPanel();
    CheckConnection();
    if (auto* t = pingText.Get()) t->SetText("");
    if (auto* b = retryButton.Get()) {
        Engine::Ref<ConnectionChecker> self(*this);
        b->OnClick().AddListener([self] {
            if (auto* c = self.Get()) c->ReloadGame();
        });
        b->OnClick().AddListener([] { AudioManager::Click(); });
    }
}

void ConnectionChecker::TimeOut() {
    if (ConnectionChecker* c = Instance()) c->OnNoServerConnection();
}

void ConnectionChecker::CheckConnection() {
    StopPingLoop();
    StartRoutine(ConnectionCheck(nullptr));
}

void ConnectionChecker::StartSend(std::function<void()> onConnect) {
    StartRoutine(ConnectionCheck(std::move(onConnect)));
}

void ConnectionChecker::ShowConnectionErrorPanel(const std::string& title) {
    if (auto* t = titleText.Get()) t->SetText(title);
    if (auto* p = noConnectionPanel.Get()) p->SetActive(true);
}

void ConnectionChecker::HideConnectionErrorPanel() {
    if (auto* p = noConnectionPanel.Get()) p->SetActive(false);
}

bool ConnectionChecker::CheckInternetConnection() {
    if (Engine::Platform::Network().Reachability() != Engine::Net::NetworkReachability::NotReachable) {
        Logger::Log::Info("ConnectionChecker:: CheckInternetConnection:: <color=#00EA00>Internet connection "
                          "is OK.</color>");
        return true;
    }
    OnNoInternetConnection();
    Logger::Log::NetworkWarning(
        "ConnectionChecker:: CheckInternetConnection:: <color=#D90000>Internet is disconnected.</color>");
    return false;
}

Engine::Routine ConnectionChecker::ConnectionCheck(std::function<void()> action) {
    if (action) executeOnConnection.push_back(std::move(action));
    if (!CheckInternetConnection()) {
        // the check is not repeated: this one waits from now on
        co_await Engine::WaitUntil{[] { return false; }};
    }
    // the server check sends nothing and passes at once
    while (!executeOnConnection.empty()) {
        auto next = std::move(executeOnConnection.front());
        executeOnConnection.pop_front();
        Engine::UnhandledErrors::Guard("connection action", next);
    }
    if (!_pingLoop || !Engine::Scheduler::IsRunning(_pingLoop)) _pingLoop = StartRoutine(PingLoop());
}

void ConnectionChecker::StartDelayIfNone() {
    if (_delayRecorded) return;
    _delayRecorded = true;
    _delay = StartRoutine(IndicatorDelay(false));
}

void ConnectionChecker::ForgetDelay() {
    if (_delay) StopRoutine(_delay);
    _delay = {};
    _delayRecorded = false;
}

Engine::Routine ConnectionChecker::IndicatorDelay(bool forced) {
    co_await Engine::WaitSeconds{forced ? 0.0 : 3.0};
    if (auto* i = highPingIndicator.Get()) i->SetActive(true);
}

Engine::Routine ConnectionChecker::PingLoop() {
    // a new loop starts clean: the indicator hidden and no delay left over from an earlier outage
    ForgetDelay();
    if (auto* i = highPingIndicator.Get()) i->SetActive(false);
    currentPingTime = 0;
    // While a look-up or a ping is under way the routine sleeps until its completion or until the waiting
    // time reaches the next threshold, instead of looking every frame; the frame that resumes it adds all
    // the unscaled time since the last one that looked, which is the sum the frames in between would add.
    auto addWaited = [this] {
        currentPingTime += static_cast<float>(Engine::Time::UnscaledTime() - _waitingSince);
        _waitingSince = -1;
    };
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    for (;;) {
        std::shared_ptr<Engine::Net::PingHandle> ping;
        std::string address;
        const std::string host = Game::Network::NetworkClient::ProductionHost();
        if (auto now = Engine::Platform::Dns().ResolveNow(host)) {
            if (!now->empty()) address = now->front();
        } else {
            // shared with the look-up's callback, which may come after this routine was stopped
            struct Lookup {
                bool resolved = false;
                std::string address;
            };
            auto lookup = std::make_shared<Lookup>();
            Engine::Platform::Dns().ResolveAsync(host, [lookup](std::vector<std::string> found) {
                if (!found.empty()) lookup->address = found.front();
                lookup->resolved = true;
            });
            _waitingSince = Engine::Time::UnscaledTime();
            // named, not a temporary of the co_await expression (which this compiler may destroy twice)
            Engine::WaitForCompletion resolved{[lookup] { return lookup->resolved; }, kUnbounded};
            co_await std::move(resolved);
            addWaited();
            address = lookup->address;
        }
        if (!address.empty()) {
            ping = Engine::Platform::Pinger().Ping(address, Game::Network::NetworkClient::ProductionPort());
            // a nearby host answers within this frame's I/O poll: seen at its end, no frame waits for it
            co_await Engine::WaitEndOfFrame{};
        }
        // a host that does not resolve counts as a failed ping
        while (ping && !ping->IsDone()) {
            // the next time the waiting crosses a threshold, strictly: the frame at or after it looks again
            const double highPingSeconds = highPing / 1000.0f;
            const double next =
                !_delayRecorded && currentPingTime <= highPingSeconds ? highPingSeconds : PING_TIMEOUT;
            _waitingSince = Engine::Time::UnscaledTime();
            Engine::WaitForCompletion answered{[ping] { return ping->IsDone(); },
                                               std::max(0.0, next - currentPingTime)};
            co_await std::move(answered);
            addWaited();
            if (ping->IsDone()) break;
            if (currentPingTime > highPing / 1000.0f) StartDelayIfNone();
            if (currentPingTime > PING_TIMEOUT) {
                _pingLoop = {};
                StartRoutine(ConnectionCheck(nullptr));
                co_return;
            }
        }
        currentPingTime = 0;
        if (ping && ping->TimeMs() >= 0) {
            ForgetDelay();
            if (auto* i = highPingIndicator.Get()) i->SetActive(false);
        } else {
            StartDelayIfNone();
        }
        co_await Engine::WaitSeconds{0.2};
    }
}

float ConnectionChecker::CurrentPingTime() const {
    if (_waitingSince < 0 || !_pingLoop || !Engine::Scheduler::IsRunning(_pingLoop)) return currentPingTime;
    return currentPingTime + static_cast<float>(Engine::Time::UnscaledTime() - _waitingSince);
}

void ConnectionChecker::StopPingLoop() {
    currentPingTime = CurrentPingTime();
    _waitingSince = -1;
    if (_pingLoop) StopRoutine(_pingLoop);
    _pingLoop = {};
}

void ConnectionChecker::ReloadGame() {
    StopPingLoop();
    executeOnConnection.clear();
    if (auto* i = highPingIndicator.Get()) i->SetActive(false);
    HideConnectionErrorPanel();
}
