#pragma once
#include <functional>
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
};

} // namespace Engine::Net
