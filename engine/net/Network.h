#pragma once
#include "engine/net/INetwork.h"

#include <string>
#include <vector>

namespace Engine::Net {

// Reachability from the machine's interfaces (getifaddrs): ViaLocalArea when a non-loopback interface is up
// with an IP address, ViaCarrierData when the only such interfaces are cellular modems, NotReachable
// otherwise. It says nothing about whether a server answers.
class Network final : public INetwork {
public:
    struct Interface {
        std::string Name;
        bool Up = false;
        bool Loopback = false;
        bool HasIpAddress = false;
    };

    NetworkReachability Reachability() const override;

    // The interfaces as getifaddrs reports them, one entry per interface.
    static std::vector<Interface> ListInterfaces();
    static NetworkReachability Classify(const std::vector<Interface>& interfaces);
    // Names that Linux gives to cellular modems (wwan*, rmnet*, ccmni*).
    static bool IsCellularName(const std::string& name);
};

} // namespace Engine::Net
