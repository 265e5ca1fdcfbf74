#pragma once
#include "foundation/ILogger.h"
#include "foundation/Singleton.h"

#include <memory>

namespace Logger {

// The one logging path of the app: six levels, each with its own switch (off unless set), and secrets
// ("token", "refreshToken", "otp" string values) masked in every line before it is written.
class LoggerManager : public Singleton<LoggerManager>,
                      public Interface::ILogger,
                      public Interface::INetworkLogger {
public:
    bool logInfo = false;
    bool logWarning = false;
    bool logError = false;
    bool logNetworkInfo = false;
    bool logNetworkWarning = false;
    bool logNetworkError = false;

    void LogInfo(const std::string& message, const Engine::Object* context = nullptr) override;
    void LogWarning(const std::string& message, const Engine::Object* context = nullptr) override;
    void LogError(const std::string& message, const Engine::Object* context = nullptr) override;
    void LogNetworkInfo(const std::string& message,
                        const std::optional<std::string>& json = std::nullopt) override;
    void LogNetworkWarning(const std::string& message,
                           const std::optional<std::string>& json = std::nullopt) override;
    void LogNetworkError(const std::string& message,
                         const std::optional<std::string>& json = std::nullopt) override;

    bool IsInfoLogsActive() const { return logInfo; }
    static std::string GetSystemInfo();

protected:
    void AfterAwake() override;

private:
    static std::string Mask(const std::string& text);
    static std::optional<std::string> Mask(const std::optional<std::string>& text);
    std::unique_ptr<Interface::ILogger> _logger;
    std::unique_ptr<Interface::INetworkLogger> _networkLogger;
};

} // namespace Logger
