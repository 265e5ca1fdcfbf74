/*
 * Exercises name resolution in three ways: asynchronously through Resolve, immediately through
 * ResolveNow, and by the static check that decides whether a host can be answered without a
 * network query. Asynchronous tests clear the main-thread queue, start a lookup, then pump until
 * the completion has filled a shared Answer. The local-answer cases write their own hosts and
 * nsswitch.conf files, so the machine's configuration does not affect them. The last test destroys
 * the resolver before draining the queue, to show that its completion is dropped.
 */
#include "engine/net/Dns.h"

#include "engine/core/MainThread.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using Engine::Net::Dns;
using namespace Engine::Net::Testing;

struct Answer {
    bool done = false;
    std::vector<std::string> addresses;
};

// The callback holds its own reference to the Answer, so a completion that runs after the test has
// returned still writes to live memory.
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

struct LocalCase {
    const char* label;
    const char* host;
    const char* hosts;    // the hosts file
    const char* nsswitch; // nullptr: no such file
    bool local;
};

void PrintTo(const LocalCase& c, std::ostream* os) {
    *os << c.label;
}

class DnsAnsweredLocally : public ::testing::TestWithParam<LocalCase> {};

TEST_P(DnsAnsweredLocally, OnlyWhatNeedsNoQueryOnTheNetwork) {
    // The process id keeps test processes running side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("dns-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before AnsweredLocally reads it.
    std::ofstream(dir / "hosts") << GetParam().hosts;
    if (GetParam().nsswitch) std::ofstream(dir / "nsswitch.conf") << GetParam().nsswitch;
    EXPECT_EQ(
        Dns::AnsweredLocally(GetParam().host, (dir / "hosts").string(), (dir / "nsswitch.conf").string()),
        GetParam().local);
    // Cases in one process share this directory, so a leftover nsswitch.conf would reach the case
    // that needs it absent. The check above is an EXPECT, so a failure still gets here.
    std::filesystem::remove_all(dir);
}

constexpr const char* kHosts =
    "# comment naming game.test\n127.0.0.1 localhost\n10.1.2.3\tGame.Test  alias # x\n";
// Being listed is not enough: files must also come before dns. ALIAS matches the entry "alias"
// whatever the letter case, while x stands only behind a # and does not count. In the last case
// the commented-out hosts line must be skipped as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, DnsAnsweredLocally,
    ::testing::Values(
        LocalCase{"v4 literal", "10.0.0.7", "", nullptr, true},
        LocalCase{"v6 literal", "fe80::1", "", nullptr, true},
        LocalCase{"listed, files first", "game.test", kHosts, "hosts: files dns\n", true},
        LocalCase{"an alias, files first", "ALIAS", kHosts, "hosts:\tfiles [NOTFOUND=return] dns\n", true},
        LocalCase{"listed, the network first", "game.test", kHosts, "hosts: dns files\n", false},
        LocalCase{"listed, no nsswitch.conf", "game.test", kHosts, nullptr, false},
        LocalCase{"only in a comment", "x", kHosts, "hosts: files dns\n", false},
        LocalCase{"not listed", "example.invalid", kHosts, "#hosts: files\nhosts: files dns\n", false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Dns, ALiteralIsAnsweredAtOnceAndANameOfTheNetworkIsNot) {
    Dns dns;
    EXPECT_EQ(dns.ResolveNow("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
    // The address comes back in its shortest form, not as it was typed.
    EXPECT_EQ(dns.ResolveNow("0:0::1"), std::vector<std::string>{"::1"});
    EXPECT_EQ(dns.ResolveNow("no-such-host.invalid"), std::nullopt) << "a query would block the caller";
}

TEST(Dns, DestroyedResolverDropsItsCompletions) {
    Engine::MainThread::Clear();
    auto dns = std::make_unique<Dns>();
    auto answer = Resolve(*dns, "127.0.0.1");
    // The resolver must go before the drain, so that a completion already queued by the worker
    // gets its chance to run and is seen to do nothing.
    dns.reset(); // joins the worker
    DrainAll();
    EXPECT_FALSE(answer->done);
}

} // namespace
