#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The app's one way to write a log line. Each call checks that there is a logger and that the level's switch
// is on, and only then joins its parts into the line, so a line that nobody reads is never built. Parts are
// texts or numbers. The LoggerManager still masks secrets in every line it writes.
namespace Logger::Log {

enum class Level { Info, Warning, Error, NetworkInfo, NetworkWarning, NetworkError };

// There is a logger and the switch of `level` is on.
bool IsOn(Level level);
// Writes one finished line (the network levels may carry a JSON text too); nothing when the level is off.
void Write(Level level, const std::string& line, const std::optional<std::string>& json = std::nullopt);

namespace Detail {
template <class Part>
void Append(std::string& line, const Part& part) {
    if constexpr (std::is_arithmetic_v<Part> && !std::is_same_v<Part, char>)
        line += std::to_string(part);
    else
        line += std::string_view(part);
}
} // namespace Detail

template <class... Parts>
void Line(Level level, const Parts&... parts) {
    if (!IsOn(level)) return;
    std::string line;
    (Detail::Append(line, parts), ...);
    Write(level, line);
}

template <class... Parts>
void Info(const Parts&... parts) {
    Line(Level::Info, parts...);
}
template <class... Parts>
void Warning(const Parts&... parts) {
    Line(Level::Warning, parts...);
}
template <class... Parts>
void Error(const Parts&... parts) {
    Line(Level::Error, parts...);
}
template <class... Parts>
void NetworkInfo(const Parts&... parts) {
    Line(Level::NetworkInfo, parts...);
}
template <class... Parts>
void NetworkWarning(const Parts&... parts) {
    Line(Level::NetworkWarning, parts...);
}
template <class... Parts>
void NetworkError(const Parts&... parts) {
    Line(Level::NetworkError, parts...);
}

} // namespace Logger::Log
