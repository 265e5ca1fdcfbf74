#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Net {

class IDns {
public:
    using Completion = std::function<void(std::vector<std::string> addresses)>;

    virtual ~IDns() = default;
    // The host's addresses as text, IPv4 first, empty when it does not resolve. onDone runs on the main
    // thread, never inside the call.
    virtual void ResolveAsync(const std::string& host, Completion onDone) = 0;
    // The same answer at once, when it needs no query on the network (an address literal, a name of the
    // hosts file); nothing when only ResolveAsync can answer.
    virtual std::optional<std::vector<std::string>> ResolveNow(const std::string& /*host*/) { return {}; }
};

} // namespace Engine::Net
