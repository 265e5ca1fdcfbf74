/*
 * Checks how address text is split into its parts, which texts are refused, which hosts count as
 * loopback and how a path segment is percent-encoded. Each topic is a table of literal rows run by
 * one parameterized test, so a new case usually needs only a new row. The functions under test are
 * called directly with strings, and no name is looked up.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace {

using Engine::Net::Url;

// An address and the parts it must split into. The host has no brackets even for IPv6; they return
// only in hostHeader.
struct ParseCase {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
    bool ipv6;
    const char* hostHeader;
};

class UrlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, SplitsTheAddress) {
    const auto& c = GetParam();
    auto url = Url::Parse(c.text);
    // Must stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(url.has_value()) << c.text;
    EXPECT_EQ(url->Scheme, c.scheme);
    EXPECT_EQ(url->Host, c.host);
    EXPECT_EQ(url->Port, c.port);
    EXPECT_EQ(url->Target, c.target);
    EXPECT_EQ(url->IsIpv6Literal, c.ipv6);
    EXPECT_EQ(url->HostHeader(), c.hostHeader);
}

// Scheme and host come out in lower case, a missing path becomes "/", and a fragment is dropped
// while %20 stays encoded. The Host header names the port only when it differs from the scheme's
// default, so :443 vanishes for https and :8080 stays for http.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParse,
    ::testing::Values(
        ParseCase{"https://127.0.0.1:8443/api/v1/x?y=1", "https", "127.0.0.1", 8443, "/api/v1/x?y=1", false,
                  "127.0.0.1:8443"},
        ParseCase{"HTTPS://Example.COM", "https", "example.com", 443, "/", false, "example.com"},
        ParseCase{"https://example.com:443/a", "https", "example.com", 443, "/a", false, "example.com"},
        ParseCase{"http://localhost", "http", "localhost", 80, "/", false, "localhost"},
        ParseCase{"http://localhost:8080/", "http", "localhost", 8080, "/", false, "localhost:8080"},
        ParseCase{"wss://[::1]:9000/socket", "wss", "::1", 9000, "/socket", true, "[::1]:9000"},
        ParseCase{"ws://[::1]", "ws", "::1", 80, "/", true, "[::1]"},
        ParseCase{"ws://host?x=1", "ws", "host", 80, "/?x=1", false, "host"},
        ParseCase{"https://h/p/%20q#fragment", "https", "h", 443, "/p/%20q", false, "h"}));

class UrlRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(UrlRejects, Nullopt) {
    EXPECT_FALSE(Url::Parse(GetParam()).has_value()) << GetParam();
}

// Ports must be decimal and from 1 to 65535, so 0, 65536, "abc" and an empty port all fail. User
// names, spaces and unclosed or invalid IPv6 brackets are refused too.
INSTANTIATE_TEST_SUITE_P(Cases, UrlRejects,
                         ::testing::Values("ftp://host/", "https://", "https://:80/", "https://h:0/",
                                           "https://h:65536/", "https://h:abc/", "https://h:/",
                                           "https://user@h/", "https://[::1/", "https://[zz]/",
                                           "https://[::1]x/", "127.0.0.1:80", "https//h/", "https://h/a b",
                                           "https://ho st/", ""));

TEST(Url, PathLeavesTheQueryOut) {
    EXPECT_EQ(Url::Parse("https://h/a/b?c=d")->Path(), "/a/b");
    EXPECT_EQ(Url::Parse("https://h?c=d")->Path(), "/");
}

struct LoopbackCase {
    const char* host;
    bool loopback;
};

class Loopback : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(Loopback, ByNameOrAddress) {
    EXPECT_EQ(Engine::Net::IsLoopbackHost(GetParam().host), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(Cases, Loopback,
                         ::testing::Values(LoopbackCase{"localhost", true}, LoopbackCase{"LocalHost", true},
                                           LoopbackCase{"127.0.0.1", true}, LoopbackCase{"127.255.3.9", true},
                                           LoopbackCase{"::1", true}, LoopbackCase{"0.0.0.0", false},
                                           LoopbackCase{"128.0.0.1", false}, LoopbackCase{"::", false},
                                           LoopbackCase{"localhost.example", false},
                                           LoopbackCase{"example.com", false}, LoopbackCase{"", false}));

struct EncodeCase {
    const char* in;
    const char* out;
};

class EncodePathSegment : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodePathSegment, KeepsOnlyUnreserved) {
    EXPECT_EQ(Engine::Net::EncodePathSegment(GetParam().in), GetParam().out);
}

// The dot is encoded although RFC 3986 lists it as unreserved, so a segment of ".." cannot act as
// a step to the parent folder. Text outside ASCII is encoded byte by byte: the two UTF-8 bytes C3
// A9 become %C3%A9.
INSTANTIATE_TEST_SUITE_P(Cases, EncodePathSegment,
                         ::testing::Values(EncodeCase{"A-z_0~9", "A-z_0~9"}, EncodeCase{"a b", "a%20b"},
                                           EncodeCase{"a.b", "a%2Eb"}, EncodeCase{"..", "%2E%2E"},
                                           EncodeCase{"x/y?z#", "x%2Fy%3Fz%23"},
                                           EncodeCase{"\xC3\xA9", "%C3%A9"}, EncodeCase{"", ""}));

} // namespace
