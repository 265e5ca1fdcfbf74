#pragma once
#include <stdexcept>
#include <string>

namespace Engine::Json {

// A JSON text could not be read into a model: it does not parse, a value has the wrong type, or an
// integer does not fit. what() is "<path>: <reason>", for example "data.players[2].id: expected string,
// got number". The root is written "<root>". Values themselves are never part of the message, so the
// error can be logged even when the text holds secrets.
class JsonReadError : public std::runtime_error {
public:
    JsonReadError(std::string path, std::string reason)
        : std::runtime_error(Compose(path, reason)), _path(std::move(path)), _reason(std::move(reason)) {}

    // The key path of the failing value, empty for the root.
    const std::string& Path() const { return _path; }
    const std::string& Reason() const { return _reason; }

private:
    static std::string Compose(const std::string& path, const std::string& reason) {
        return (path.empty() ? std::string("<root>") : path) + ": " + reason;
    }

    std::string _path;
    std::string _reason;
};

} // namespace Engine::Json
