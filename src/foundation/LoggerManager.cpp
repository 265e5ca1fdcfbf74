/*
 * Filters each line by its level's switch, masks it and hands it to one of two console loggers,
 * general or network. The loggers are created in AfterAwake and owned here.
 */
#include "foundation/LoggerManager.h"
#include "engine/core/Application.h"
#include "engine/json/MaskStringValues.h"
#include "foundation/ConsoleLogger.h"

namespace Logger {

void LoggerManager::AfterAwake() {
    Singleton::AfterAwake();
    // Until this has run both pointers are null, and the Log methods drop their lines.
    _logger = std::make_unique<ConsoleLogger>();
    _networkLogger = std::make_unique<ConsoleNetworkLogger>();
}

std::string LoggerManager::Mask(const std::string& text) {
    return Engine::Json::MaskStringValues(text);
}
// An absent text stays absent, so the network logger can still tell no JSON from an empty one.
std::optional<std::string> LoggerManager::Mask(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Mask(*text);
}

// The switch is tested here as well as in Logger::Log, since the method can be called directly.
// Both tests come before Mask, so a line that is switched off costs no masking.
void LoggerManager::LogInfo(const std::string& message, const Engine::Object* context) {
    if (logInfo && _logger) _logger->LogInfo(Mask(message), context);
}
void LoggerManager::LogWarning(const std::string& message, const Engine::Object* context) {
    if (logWarning && _logger) _logger->LogWarning(Mask(message), context);
}
void LoggerManager::LogError(const std::string& message, const Engine::Object* context) {
    if (logError && _logger) _logger->LogError(Mask(message), context);
}
// The message and the JSON are masked separately, as either may hold a secret.
void LoggerManager::LogNetworkInfo(const std::string& message, const std::optional<std::string>& json) {
    if (logNetworkInfo && _networkLogger) _networkLogger->LogNetworkInfo(Mask(message), Mask(json));
}
void LoggerManager::LogNetworkWarning(const std::string& message, const std::optional<std::string>& json) {
    if (logNetworkWarning && _networkLogger) _networkLogger->LogNetworkWarning(Mask(message), Mask(json));
}
void LoggerManager::LogNetworkError(const std::string& message, const std::optional<std::string>& json) {
    if (logNetworkError && _networkLogger) _networkLogger->LogNetworkError(Mask(message), Mask(json));
}

// Builds one labelled line per property, the last one also ending in a line break. Numbers are
// written without a unit, so a processor count of 8 gives "Processor Count: 8". The text is
// returned to the caller and not logged here.
std::string LoggerManager::GetSystemInfo() {
    using Engine::SystemInfo;
    std::string s;
    s += "Client Version: " + Engine::Application::Version() + "\n";
    s += "Device Model: " + SystemInfo::DeviceModel() + "\n";
    s += "Device Name: " + SystemInfo::DeviceName() + "\n";
    s += "Device ID: " + SystemInfo::DeviceUniqueIdentifier() + "\n";
    s += "Operating System: " + SystemInfo::OperatingSystem() + "\n";
    s += "Graphic Name: " + SystemInfo::GraphicsDeviceName() + "\n";
    s += "Graphic Memory Size: " + std::to_string(SystemInfo::GraphicsMemorySize()) + "\n";
    s += "Processor: " + SystemInfo::ProcessorType() + "\n";
    s += "Processor Count: " + std::to_string(SystemInfo::ProcessorCount()) + "\n";
    s += "System Memory Size: " + std::to_string(SystemInfo::SystemMemorySize()) + "\n";
    return s;
}

} // namespace Logger
