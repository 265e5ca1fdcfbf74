#pragma once
#include "engine/core/Behaviour.h"

#include <deque>
#include <functional>
#include <memory>

namespace Engine::Net {
class PingHandle;
}
namespace Engine::Ui {
class Text;
class Button;
} // namespace Engine::Ui

// Watches the connection while the app runs: checks network access at start, then pings the server's host
// without pause; slow pings show an indicator, request time-outs show the no-server panel.
class ConnectionChecker : public Engine::Behaviour {
public:
    static ConnectionChecker* Instance() { return _instance.Get(); }

    int highPing = 300;
    Engine::Ref<Engine::SceneObject> noConnectionPanel;
    Engine::Ref<Engine::Ui::Text> titleText;
    Engine::Ref<Engine::Ui::Button> retryButton;
    Engine::Ref<Engine::Ui::Text> pingText;
    Engine::Ref<Engine::SceneObject> highPingIndicator;

    static constexpr float PING_TIMEOUT = 5.0f;
    static constexpr const char* NO_NETWORK_TEXT =
        "دسترسی به شبکه امکان پذیر نیست.\nاتصال اینترنت خود را بررسی کنید.";
    static constexpr const char* NO_SERVER_TEXT =
        "با عرض پوزش دسترسی به سرور امکان پذیر نیست.\nلطفا دقایقی دیگر تلاش کنید.";

    void CheckConnection();
    void StartSend(std::function<void()> onConnect);
    void ShowConnectionErrorPanel(const std::string& title);
    void HideConnectionErrorPanel();
    void OnNoInternetConnection() { ShowConnectionErrorPanel(NO_NETWORK_TEXT); }
    void OnNoServerConnection() { ShowConnectionErrorPanel(NO_SERVER_TEXT); }
    // A request timed out (the REST handler reports it here).
    static void TimeOut();
    void ReloadGame();

    bool IsPinging() const { return static_cast<bool>(_pingLoop); }
    // How long the current ping has waited, up to this frame.
    float CurrentPingTime() const;

    void Awake() override;
    void Start() override;

private:
    Engine::Routine ConnectionCheck(std::function<void()> action);
    Engine::Routine PingLoop();
    Engine::Routine IndicatorDelay(bool forced);
    bool CheckInternetConnection();
    void StopPingLoop();
    void StartDelayIfNone();
    void ForgetDelay();

    static inline Engine::Ref<ConnectionChecker> _instance;
    std::deque<std::function<void()>> executeOnConnection;
    Engine::RoutineHandle _delay;
    bool _delayRecorded = false;
    Engine::RoutineHandle _pingLoop;
    float currentPingTime = 0;
    // While the ping loop sleeps on a look-up or a ping: the unscaled time its waiting was last added at.
    double _waitingSince = -1;
};
