#pragma once
#include "engine/net/IDns.h"

#include <memory>

namespace Engine::Net {

// getaddrinfo on a worker thread of its own. Destroying it drops the completions still to come (and waits
// for a look-up under way).
class Dns final : public IDns {
public:
    Dns();
    ~Dns() override;
    Dns(const Dns&) = delete;
    Dns& operator=(const Dns&) = delete;

    void ResolveAsync(const std::string& host, Completion onDone) override;

    // Blocking look-up, as the worker does it.
    static std::vector<std::string> Resolve(const std::string& host);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net
