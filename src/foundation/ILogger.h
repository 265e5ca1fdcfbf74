/*
 * Declares two separate logging contracts, one for general lines that may point at an engine
 * object and one for network lines that may carry a JSON text; LoggerManager implements both and
 * forwards to a console logger behind each.
 */
#pragma once
#include <optional>
#include <string>

namespace Engine {
class Object;
}

namespace Logger::Interface {

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void LogInfo(const std::string& message, const Engine::Object* context) = 0;
    virtual void LogWarning(const std::string& message, const Engine::Object* context) = 0;
    virtual void LogError(const std::string& message, const Engine::Object* context) = 0;
};

class INetworkLogger {
public:
    virtual ~INetworkLogger() = default;
    virtual void LogNetworkInfo(const std::string& message, const std::optional<std::string>& json) = 0;
    virtual void LogNetworkWarning(const std::string& message, const std::optional<std::string>& json) = 0;
    virtual void LogNetworkError(const std::string& message, const std::optional<std::string>& json) = 0;
};

} // namespace Logger::Interface
