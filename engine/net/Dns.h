#pragma once
#include "engine/net/IDns.h"

#include <memory>

namespace Engine::Net {

// getaddrinfo. A host that needs a query on the network is looked up on a worker thread of its own (made
// on the first such look-up); an address literal, or a name the hosts file answers, is looked up on the
// calling thread, whose completion still comes later through the main thread's queue. Destroying it drops
// the completions still to come (and waits for a look-up under way).
class Dns final : public IDns {
public:
    Dns();
    ~Dns() override;
    Dns(const Dns&) = delete;
    Dns& operator=(const Dns&) = delete;

    void ResolveAsync(const std::string& host, Completion onDone) override;
    std::optional<std::vector<std::string>> ResolveNow(const std::string& host) override;

    // Blocking look-up, as the worker does it.
    static std::vector<std::string> Resolve(const std::string& host);
    // Whether the system answers host without a query on the network: an IPv4 or IPv6 literal, or a name
    // listed in hostsFile while nsswitchFile has the system consult that file first.
    static bool AnsweredLocally(const std::string& host, const std::string& hostsFile,
                                const std::string& nsswitchFile);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net
