/*
 * Maps each level to its switch and its write method on the LoggerManager; with no manager, every
 * level counts as off.
 */
#include "foundation/Log.h"
#include "foundation/LoggerManager.h"

namespace Logger::Log {

bool IsOn(Level level) {
    if (!LoggerManager::HasInstance()) return false;
    const auto& logger = LoggerManager::Instance();
    switch (level) {
    case Level::Info:
        return logger.logInfo;
    case Level::Warning:
        return logger.logWarning;
    case Level::Error:
        return logger.logError;
    case Level::NetworkInfo:
        return logger.logNetworkInfo;
    case Level::NetworkWarning:
        return logger.logNetworkWarning;
    case Level::NetworkError:
        return logger.logNetworkError;
    }
    // Reached only by a value outside the enum, which counts as off.
    return false;
}

// The JSON text goes along for the network levels only; the general levels ignore it.
void Write(Level level, const std::string& line, const std::optional<std::string>& json) {
    // Callers may come here without going through Line, and the check also ensures that the
    // instance used below exists.
    if (!IsOn(level)) return;
    auto& logger = LoggerManager::Instance();
    switch (level) {
    case Level::Info:
        logger.LogInfo(line);
        break;
    case Level::Warning:
        logger.LogWarning(line);
        break;
    case Level::Error:
        logger.LogError(line);
        break;
    case Level::NetworkInfo:
        logger.LogNetworkInfo(line, json);
        break;
    case Level::NetworkWarning:
        logger.LogNetworkWarning(line, json);
        break;
    case Level::NetworkError:
        logger.LogNetworkError(line, json);
        break;
    }
}

} // namespace Logger::Log
