/*
 * Checks how a list of network interfaces is reduced to one reachability value. The table feeds
 * made-up interfaces to Network::Classify, which needs no real hardware, and the last test ties
 * that rule to the interfaces of the running machine. A local network wins over a modem, and
 * loopback alone counts as not reachable.
 */
#include "engine/net/Network.h"

#include <gtest/gtest.h>

namespace {

using Engine::Net::Network;
using Engine::Net::NetworkReachability;
using Interface = Network::Interface;

struct ReachabilityCase {
    const char* label;
    std::vector<Interface> interfaces;
    NetworkReachability expected;
};

void PrintTo(const ReachabilityCase& c, std::ostream* os) {
    *os << c.label;
}

class NetworkClassify : public ::testing::TestWithParam<ReachabilityCase> {};

TEST_P(NetworkClassify, LooksAtInterfacesThatAreUpWithAnAddress) {
    EXPECT_EQ(Network::Classify(GetParam().interfaces), GetParam().expected);
}

// After the name the flags are up, loopback and has an address, in that order; all the tables
// below rely on it.
const Interface kLoopback{"lo", true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkClassify,
    ::testing::Values(
        ReachabilityCase{"nothing", {}, NetworkReachability::NotReachable},
        ReachabilityCase{"loopback only", {kLoopback}, NetworkReachability::NotReachable},
        ReachabilityCase{
            "ethernet up", {kLoopback, {"eth0", true, false, true}}, NetworkReachability::ViaLocalArea},
        ReachabilityCase{"wifi up", {{"wlan0", true, false, true}}, NetworkReachability::ViaLocalArea},
        ReachabilityCase{
            "ethernet down", {kLoopback, {"eth0", false, false, true}}, NetworkReachability::NotReachable},
        ReachabilityCase{
            "up without an address", {{"eth0", true, false, false}}, NetworkReachability::NotReachable},
        ReachabilityCase{
            "modem only", {kLoopback, {"wwan0", true, false, true}}, NetworkReachability::ViaCarrierData},
        ReachabilityCase{"modem and wifi",
                         {{"rmnet_data0", true, false, true}, {"wlan0", true, false, true}},
                         NetworkReachability::ViaLocalArea},
        ReachabilityCase{"modem down", {{"ccmni0", false, false, true}}, NetworkReachability::NotReachable}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Network, ReadsTheMachinesInterfaces) {
    auto interfaces = Network::ListInterfaces();
    bool loopback = false;
    for (const auto& i : interfaces)
        loopback = loopback || (i.Loopback && i.Up);
    EXPECT_TRUE(loopback) << "every machine has a loopback interface";
    // Reachability looks at the machine again, so the two sides agree only if no interface changes
    // between the calls.
    EXPECT_EQ(Network().Reachability(), Network::Classify(interfaces));
}

} // namespace
