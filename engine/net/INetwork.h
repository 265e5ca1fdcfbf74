/*
 * Lets callers ask how the machine is connected without knowing how it is found out.
 */
#pragma once

namespace Engine::Net {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

class INetwork {
public:
    virtual ~INetwork() = default;
    virtual NetworkReachability Reachability() const = 0;
};

} // namespace Engine::Net
