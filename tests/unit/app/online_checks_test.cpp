// The link and save-folder checks of the online media import.
#include <gtest/gtest.h>

#include <cstring>

#include "app/core/app_state.h"
#include "app/online/url_safety.h"
#include "common/logging.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;

namespace {

// Names resolve through this table instead of the system's resolver.
std::vector<std::vector<unsigned char>> fake_resolve(const std::string& name) {
    // Names not in the table get no addresses; the cases show such a name is accepted.
    if (name == "intranet.example") return {{10, 1, 2, 3}};
    // One public and one loopback address: a single blocked address is enough to refuse the name.
    if (name == "dual.example") return {{93, 184, 216, 34}, {127, 0, 0, 1}};
    if (name == "v6loop.example") {
        // Sixteen zero bytes with the last set to 1, the IPv6 loopback.
        std::vector<unsigned char> v6(16, 0);
        v6[15] = 1;
        return {v6};
    }
    if (name == "public.example") return {{93, 184, 216, 34}};
    // A network whose DNS64 answers in the local-use NAT64 prefix (/96 placement).
    if (name == "dns64.example") return {{0, 0x64, 0xff, 0x9b, 0, 1, 0, 0, 0, 0, 0, 0, 93, 184, 216, 34}};
    // Same prefix as dns64.example but with a private IPv4 address in the last four bytes; this
    // one is refused while the public one passes.
    if (name == "dns64-intranet.example") return {{0, 0x64, 0xff, 0x9b, 0, 1, 0, 0, 0, 0, 0, 0, 10, 1, 2, 3}};
    return {};
}

// Installs fake_resolve for its lifetime and passes nullptr on destruction, so the table does not
// outlive the test that made it.
struct ResolverScope {
    ResolverScope() { set_resolver_for_tests(&fake_resolve); }
    ~ResolverScope() { set_resolver_for_tests(nullptr); }
};

}  // namespace

// The fake resolver covers the whole table, so the name cases never reach real DNS. Only a
// lower-case http or https scheme passes. localhost and the .local, .internal and .lan suffixes
// are refused by name. The range edges are checked from both sides: 100.63 passes and 100.64 is
// refused, 172.15 passes and 172.31 is refused.
TEST(online_url_safety, links_by_scheme_name_and_address) {
    ResolverScope resolver;
    struct Case {
        const char* link;
        bool safe;
    };
    const Case cases[] = {
        {"https://www.example.org/watch?v=1", true},
        {"HTTPS://www.example.org/", false},
        {"ftp://example.org/a.mp3", false},
        {"file:///etc/passwd", false},
        {"-o/tmp/x", false},
        {"http://LocalHost:8080/", false},
        {"http://media.local/", false},
        {"http://x.internal/", false},
        {"http://.lan/", false},
        {"http://127.0.0.1/", false},
        {"http://10.1.2.3:8080/", false},
        {"http://169.254.169.254/latest/meta-data", false},
        {"http://100.63.0.1/", true},
        {"http://100.64.0.1/", false},
        {"http://172.15.0.1/", true},
        {"http://172.31.0.1/", false},
        {"http://1.2.3/", false},
        {"http://1.2.3.4.5/", false},
        {"http://300.1.1.1/", true},
        {"http://127.300.1.1/", false},
        {"http://user@10.0.0.1/", false},
        {"http://user@example.org/", true},
        {"http://[::1]/", false},
        {"http://[0:0:0:0:0:0:0:1]/", false},
        {"http://[::]/", false},
        {"http://[fd00::1]/", false},
        {"http://[0:0:0:0:0:ffff:7f00:1]/", false},
        {"http://[2001:db8::1]/", true},
        {"http://[::1/", false},
        {"http://203.0.113.5:8000/talk.m4a", true},
        // Other spellings of blocked addresses, read the way the resolver reads them.
        {"http://2130706433/", false},
        {"http://0177.0.0.1/", false},
        {"http://0x7f000001/", false},
        {"http://0x7f.1/", false},
        {"http://127.1/", false},
        {"http://017700000001/", false},
        {"http://0xa9.0xfe.0xa9.0xfe/", false},
        {"http://3232235777/", false},  // 192.168.1.1
        {"http://16909060/", true},     // 1.2.3.4
        {"http://127.0.0.1./", false},
        {"http://%31%32%37.0.0.1/", false},
        {"http://[fe80::1%25eth0]/", false},
        {"http://[fe80::1%eth0]/", false},
        {"http://[fd12::1%25lo]/", false},
        {"http://[2001:db8::1%25eth0]/", true},
        {"http://[::ffff:127.0.0.1]/", false},
        // Addresses that carry an IPv4 address the traffic goes on to.
        {"http://[64:ff9b::127.0.0.1]:8080/", false},
        {"http://[64:ff9b::a9fe:a9fe]/", false},
        {"http://[64:ff9b::8.8.8.8]/", true},
        {"http://[64:ff9b:1:7f00:1::]/", false},
        {"http://[64:ff9b:1::192.168.0.1]/", false},
        {"http://[64:ff9b:1::808:808]/", true},
        {"http://[64:ff9b:1::93.184.216.34]:8080/", true},
        {"http://[64:ff9b:1::7f00:1]/", false},
        {"http://[64:ff9b:1:c0:a8:1::]/", false},
        {"http://[0:0:0:0:0:0:7f00:1]/", false},
        {"http://[2002:7f00:1::1]/", false},
        {"http://[2002:0808:0808::1]/", true},
        {"http://[2001:0:4136:e378:8000:63bf:80ff:fffe]/", false},
        {"http://[2001:0:4136:e378:8000:63bf:3fff:fdd2]/", true},
        // The host as the downloader reads it: mapped like a domain name, tabs and line
        // breaks dropped.
        {"http://１２７．０．０．１:8080/", false},
        {"http://127。0。0。1:8080/", false},
        {"http://①②⑦.⓪.⓪.①:8080/", false},
        {"http://ｌｏｃａｌｈｏｓｔ:8080/", false},
        {"http://ＩＮＴＲＡＮＥＴ.example/", false},
        {"http://%EF%BC%91%EF%BC%92%EF%BC%97.0.0.1/", false},
        {"http://127.0.0.\t1:8080/", false},
        {"http://127.0.0.\n1:8080/", false},
        {"http://127.0.0.\r1:8080/", false},
        {"http://loc\talhost/", false},
        {"http://public.exa\x01mple/", false},
        {"http://public.exa\tmple/", true},
        {"http://ｐｕｂｌｉｃ.example/", true},
        {"http://中文.example/", true},
        {"http://\xff.example/", false},
        // Hosts and ports the downloader cannot read, whatever host they seem to name: a
        // colon that only looks like one, escaped or not; control characters, escaped.
        {"http://127.0.0.1：8080/", false},
        {"http://public.example：443/", false},
        {"http://127.0.0.1%EF%BC%9A8080/", false},
        {"http://127.0.0.1%3A8080/", false},
        {"http://%00127.0.0.1/", false},
        {"http://public.example%00/", false},
        {"http://public.exa%0Ample/", false},
        {"http://public.exa mple/", false},
        {"http://public.example:8080/", true},
        {"http://public.example:/", true},
        {"http://public.example:80a/", false},
        {"http://public.example:99999/", false},
        {"http://[2001:db8::1]:8080/", true},
        {"http://[2001:db8::1]x/", false},
        // Names are refused when they resolve to a blocked address.
        {"http://intranet.example/", false},
        {"http://dual.example/", false},
        {"http://v6loop.example/", false},
        {"http://public.example/", true},
        {"http://unresolvable.example/", true},
        {"http://dns64.example/", true},
        {"http://dns64-intranet.example/", false},
    };
    // Each link is checked on its own, with the link text as the trace label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(is_safe_download_url(c.link), c.safe);
    }
}

// classify_blocked_ip takes a bare host and returns the label of the range that blocks it, or
// nothing. Only dotted IPv4 and IPv6 text is read: the decimal "2130706433" gets no label here,
// though the link check above refuses it. A plain name, or an empty one, also gets nothing. The
// local-use NAT64 labels name the /48 prefix whichever placement carried the address.
TEST(online_url_safety, reasons_of_blocked_hosts) {
    struct Case {
        const char* host;
        const char* reason;  // nullptr: none
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.0/8 (loopback)"},
        {"10.1.2.3", "10.0.0.0/8 (private)"},
        {"169.254.169.254", "169.254.0.0/16 (link-local + cloud metadata)"},
        {"100.64.0.1", "100.64.0.0/10 (CGNAT)"},
        {"172.31.0.1", "172.16.0.0/12 (private)"},
        {"192.168.0.1", "192.168.0.0/16 (private)"},
        {"198.19.0.1", "198.18.0.0/15 (benchmark)"},
        {"0.1.2.3", "0.0.0.0/8 (this network)"},
        {"239.1.1.1", "224.0.0.0/4 (multicast)"},
        {"255.255.255.255", "240.0.0.0/4 (reserved)"},
        {"1.2.3", "invalid_ipv4"},
        {"1..2.3", "invalid_ipv4"},
        {"::", ":: (unspecified)"},
        {"::1", "::1 (loopback)"},
        // Every host that begins with ":" is refused, for the range it falls in.
        {"::ffff:10.0.0.1", "10.0.0.0/8 (private)"},
        {"::ffff:127.0.0.1", "127.0.0.0/8 (loopback)"},
        {"::10.0.0.1", "10.0.0.0/8 (private) in ::/96 (IPv4-compatible)"},
        {"::ffff:a00:1%25eth0", "10.0.0.0/8 (private)"},
        {"::ffff:8.8.8.8", "::/8 (reserved)"},
        {"::808:808", "::/8 (reserved)"},
        {":zz", "not a readable host name"},
        {"0:0:0:0:0:0:0:0", "ipv6 unspecified"},
        {"0:0:0:0:0:0:0:1", "ipv6 loopback"},
        {"fd00::1", "fc00::/7 (IPv6 ULA)"},
        {"febf::1", "fe80::/10 (link-local)"},
        {"fec0::1", nullptr},
        {"ff02::1", "ff00::/8 (multicast)"},
        {"0:0:0:0:0:ffff:a00:1", "10.0.0.0/8 (private)"},
        {"64:ff9b::127.0.0.1", "127.0.0.0/8 (loopback) in 64:ff9b::/96 (NAT64)"},
        {"64:ff9b::1.2.3.4", nullptr},
        // The local-use NAT64 prefix: public addresses in the usual /96 placement pass;
        // blocked ones are refused in each placement (/96, /48, /56, /64).
        {"64:ff9b:1::808:808", nullptr},
        {"64:ff9b:1::93.184.216.34", nullptr},
        {"64:ff9b:1::192.168.0.1", "192.168.0.0/16 (private) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1::7f00:1", "127.0.0.0/8 (loopback) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1::1", "0.0.0.0/8 (this network) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1::f000:1", "240.0.0.0/4 (reserved) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1:a00:1::", "10.0.0.0/8 (private) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1:c0:a8:1::", "192.168.0.0/16 (private) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"64:ff9b:1:0:a9:fea9:fe00::", "169.254.0.0/16 (link-local + cloud metadata) in 64:ff9b:1::/48 (local-use NAT64)"},
        {"0:0:0:0:0:0:a9fe:1", "169.254.0.0/16 (link-local + cloud metadata) in ::/96 (IPv4-compatible)"},
        {"2002:c0a8:1::", "192.168.0.0/16 (private) in 2002::/16 (6to4)"},
        {"2001:0:4136:e378:8000:63bf:f5ff:fffe", "10.0.0.0/8 (private) in 2001::/32 (Teredo)"},
        {"2001:db8::1", nullptr},
        {"2130706433", nullptr},
        {"example.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const auto reason = classify_blocked_ip(c.host);
        if (c.reason == nullptr) {
            // gtest evaluates the streamed message only when the check fails, so *reason is
            // dereferenced only when a value exists.
            EXPECT_FALSE(reason.has_value()) << *reason;
        } else {
            // value_or avoids a throw when the reason is missing, and the failure shows "none"
            // instead.
            EXPECT_EQ(reason.value_or("none"), c.reason);
        }
    }
}

// The warning the owner reads names the range that refused the host.
TEST(online_url_safety, the_log_names_the_range_that_refused_a_host) {
    struct Case {
        const char* link;
        const char* logged;
    };
    const Case cases[] = {
        {"http://[::ffff:10.0.0.1]/", "host=::ffff:10.0.0.1 reason=10.0.0.0/8 (private)"},
        {"http://[::10.0.0.1]:8080/", "host=::10.0.0.1 reason=10.0.0.0/8 (private) in ::/96 (IPv4-compatible)"},
        {"http://[::1]/", "host=::1 reason=::1 (loopback)"},
        {"http://[64:ff9b:1::7f00:1]/", "host=64:ff9b:1::7f00:1 reason=127.0.0.0/8 (loopback) in 64:ff9b:1::/48 (local-use NAT64)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A new capture per case, so the count sees only the warnings of this link.
        log::Capture capture;
        EXPECT_FALSE(is_safe_download_url(c.link));
        EXPECT_EQ(capture.count(log::Level::Warn, std::string("[Voxloom] SSRF blocked: ") + c.logged), 1u);
    }
}

// The cases show two roots: the Downloads folder and the configured save path. Downloads2 shares a
// text prefix yet is refused, so whole path parts are compared. A folder that does not exist is
// refused. ".." and the symlink are resolved, so a path that ends up outside the roots is refused,
// while "talks/../talks" stays inside.
TEST(online_save_roots, folders_inside_the_allowed_roots) {
    testkit::FakeHome home;
    namespace fs = std::filesystem;
    fs::create_directories(home.home() / "Downloads" / "talks");
    fs::create_directories(home.home() / "Downloads2");
    fs::create_directories(home.home() / "Music" / "saved" / "sub");
    fs::create_directories(home.home() / "Elsewhere");
    fs::create_symlink(home.home() / "Elsewhere", home.home() / "Downloads" / "link-out");
    AppState state;
    *state.save_path->lock() = (home.home() / "Music" / "saved").string();
    // The roots are read once, after the save path is set, so they include it.
    const auto roots = allowed_save_roots(state);
    struct Case {
        fs::path folder;
        bool allowed;
    };
    const Case cases[] = {
        {home.home() / "Downloads", true},
        {home.home() / "Downloads" / "talks", true},
        {home.home() / "Downloads" / "talks" / ".." / "talks", true},
        {home.home() / "Downloads2", false},
        {home.home() / "Downloads" / "missing", false},
        {home.home() / "Downloads" / "link-out", false},
        {home.home() / "Downloads" / ".." / "Elsewhere", false},
        {home.home() / "Music" / "saved" / "sub", true},
        {home.home() / "Music", false},
        {"/etc", false},
    };
    // The parent of the save path is refused while its child passes: a root covers only itself and
    // what lies below it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(is_inside_allowed_roots(c.folder, roots), c.allowed);
    }
}
