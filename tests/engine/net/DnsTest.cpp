#include "engine/net/Dns.h"

#include "engine/core/MainThread.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>

namespace {

using Engine::Net::Dns;
using namespace Engine::Net::Testing;

struct Answer {
    bool done = false;
    std::vector<std::string> addresses;
};

std::shared_ptr<Answer> Resolve(Dns& dns, const std::string& host) {
    auto answer = std::make_shared<Answer>();
    dns.ResolveAsync(host, [answer](std::vector<std::string> a) {
        answer->done = true;
        answer->addresses = std::move(a);
    });
    return answer;
}

bool IsV4(const std::string& a) {
    in_addr x{};
    return inet_pton(AF_INET, a.c_str(), &x) == 1;
}

struct LiteralCase {
    const char* host;
    std::vector<std::string> expected;
};

class DnsLiterals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(DnsLiterals, ComeBackAsTheyAre) {
    Engine::MainThread::Clear();
    Dns dns;
    auto answer = Resolve(dns, GetParam().host);
    EXPECT_FALSE(answer->done) << "never inside the call";
    ASSERT_TRUE(PumpUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->addresses, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DnsLiterals,
                         ::testing::Values(LiteralCase{"127.0.0.1", {"127.0.0.1"}},
                                           LiteralCase{"::1", {"::1"}}, LiteralCase{"", {}}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Dns, LocalhostGivesLoopbackAddressesIpv4First) {
    Engine::MainThread::Clear();
    Dns dns;
    auto answer = Resolve(dns, "localhost");
    ASSERT_TRUE(PumpUntil([&] { return answer->done; }));
    ASSERT_FALSE(answer->addresses.empty());
    bool seenV6 = false;
    for (const auto& a : answer->addresses) {
        EXPECT_TRUE(a == "::1" || a.rfind("127.", 0) == 0) << a;
        if (!IsV4(a)) {
            seenV6 = true;
        } else {
            EXPECT_FALSE(seenV6) << "IPv4 comes first";
        }
    }
}

TEST(Dns, DestroyedResolverDropsItsCompletions) {
    Engine::MainThread::Clear();
    auto dns = std::make_unique<Dns>();
    auto answer = Resolve(*dns, "127.0.0.1");
    dns.reset(); // joins the worker
    DrainAll();
    EXPECT_FALSE(answer->done);
}

} // namespace
