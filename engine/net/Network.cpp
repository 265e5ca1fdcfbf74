/*
 * Reads the interface list afresh on each query and reduces it to one reachability value. The
 * reduction works on the list alone, so it gives the same answer for entries made by hand.
 */
#include "engine/net/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Engine::Net {

NetworkReachability Network::Reachability() const {
    return Classify(ListInterfaces());
}

std::vector<Network::Interface> Network::ListInterfaces() {
    std::vector<Interface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_name) continue;
        Interface* entry = nullptr;
        // getifaddrs reports a node per address, so an interface with IPv4 and IPv6 addresses
        // comes up repeatedly; its nodes are merged by name.
        for (auto& known : out)
            if (known.Name == it->ifa_name) entry = &known;
        if (!entry) {
            out.push_back(Interface{it->ifa_name, false, false, false});
            entry = &out.back();
        }
        entry->Up = entry->Up || (it->ifa_flags & IFF_UP) != 0;
        entry->Loopback = entry->Loopback || (it->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null, and packet-level nodes have another family; neither counts as an
        // IP address.
        if (it->ifa_addr && (it->ifa_addr->sa_family == AF_INET || it->ifa_addr->sa_family == AF_INET6))
            entry->HasIpAddress = true;
    }
    freeifaddrs(list);
    return out;
}

bool Network::IsCellularName(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

NetworkReachability Network::Classify(const std::vector<Interface>& interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.Up || i.Loopback || !i.HasIpAddress) continue;
        // One usable non-cellular interface decides at once, so wwan0 followed by eth0 still gives
        // ViaLocalArea.
        if (!IsCellularName(i.Name)) return NetworkReachability::ViaLocalArea;
        carrier = true;
    }
    return carrier ? NetworkReachability::ViaCarrierData : NetworkReachability::NotReachable;
}

} // namespace Engine::Net
