#include "app/online/url_safety.h"

#include <arpa/inet.h>
#include <idn2.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>

#include "app/core/app_state.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 5> kBlockedNames{"localhost", "ip6-loopback", "ip6-localhost",
                                                        "broadcasthost", "localhost.localdomain"};
constexpr std::array<std::string_view, 4> kBlockedEndings{".local", ".internal", ".localdomain", ".lan"};

std::vector<std::vector<unsigned char>> system_resolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::vector<unsigned char>> out;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return out;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr);
            out.emplace_back(b, b + 4);
        } else if (a->ai_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            const auto* b = reinterpret_cast<const unsigned char*>(&in6->sin6_addr);
            out.emplace_back(b, b + 16);
        }
    }
    freeaddrinfo(found);
    return out;
}

std::atomic<Resolver> g_resolver{&system_resolve};

// The characters the downloader drops from a link wherever they are, before it reads it.
constexpr std::string_view kDroppedControls = "\t\r\n";

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The host the way the downloader reads it before it connects: text outside ASCII is
// mapped as international domain names are (full-width and circled digits become digits,
// "。" a dot, letters lower case, other names their "xn--" form). Nothing when it cannot
// be mapped.
std::optional<std::string> ascii_host(std::string_view host) {
    if (is_ascii(host)) return std::string(host);
    char* mapped = nullptr;
    if (idn2_to_ascii_8z(std::string(host).c_str(), &mapped, IDN2_NFC_INPUT | IDN2_TRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    std::string out = text::ascii_lower(mapped);
    idn2_free(mapped);
    return out;
}

bool is_host_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Whether a host outside brackets is a name or an IPv4 address as the downloader reads it:
// once its percent escapes are decoded and it is mapped as above, only letters, digits,
// "-", "_" and dots. Anything else (a colon that only looks like one, a NUL) is refused
// by the downloader's own URL reader, or read as some other host.
bool is_readable_host_name(std::string_view host) {
    const std::optional<std::string> mapped = ascii_host(text::ascii_lower(text::percent_decode(host)));
    return mapped && std::all_of(mapped->begin(), mapped->end(), is_host_name_char);
}

// A port as the downloader reads it: nothing, or a decimal number up to 65535.
bool is_readable_port(std::string_view port) {
    if (port.empty()) return true;
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return std::stoul(std::string(port)) <= 65535;
}

std::optional<std::string> classify_bytes(const std::vector<unsigned char>& address) {
    if (address.size() == 4) return classify_ipv4(address[0], address[1]);
    if (address.size() == 16) {
        unsigned char bytes[16];
        std::memcpy(bytes, address.data(), 16);
        return classify_ipv6(bytes);
    }
    return std::nullopt;
}

// The reason the resolver's reading of `host` is blocked: the host percent-decoded, any
// IPv6 zone id and trailing dots dropped, then read as an IPv4 address in any of the
// forms inet_aton takes (the resolver's numeric reading), as an IPv6 address, or as a
// name whose addresses are looked up.
std::optional<std::string> classify_resolved(std::string_view raw_host) {
    const std::optional<std::string> decoded = ascii_host(text::ascii_lower(text::percent_decode(raw_host)));
    if (!decoded) return "not a readable host name";
    std::string host = *decoded;
    if (host != raw_host) {
        if (auto reason = classify_blocked_ip(host)) return reason;
    }
    if (const auto zone = host.find('%'); zone != std::string::npos && host.find(':') != std::string::npos)
        host.erase(zone);
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return std::nullopt;

    in_addr v4{};
    if (inet_aton(host.c_str(), &v4) != 0) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v4);
        return classify_bytes({b, b + 4});
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v6);
        return classify_bytes({b, b + 16});
    }
    if (host.find(':') != std::string::npos) return std::nullopt;  // not an address, not a name
    for (const std::vector<unsigned char>& address : g_resolver.load()(host)) {
        if (auto reason = classify_bytes(address)) return *reason + " (resolved)";
    }
    return std::nullopt;
}

bool all_zero(const unsigned char* bytes, int count) {
    return std::all_of(bytes, bytes + count, [](unsigned char c) { return c == 0; });
}

// Addresses that carry an IPv4 address the traffic is sent on to: refused when that
// address is. Each form gives the bytes of the IPv4 address's first two octets (all the
// IPv4 rules look at), once or in each reading the form allows.
struct EmbeddedForm {
    const char* name;
    bool (*matches)(const unsigned char (&b)[16]);
    std::vector<std::array<unsigned char, 2>> (*first_octets)(const unsigned char (&b)[16]);
};

const EmbeddedForm kEmbeddedForms[] = {
    {"::/96 (IPv4-compatible)", [](const unsigned char (&b)[16]) { return all_zero(b, 12); },
     [](const unsigned char (&b)[16]) { return std::vector<std::array<unsigned char, 2>>{{b[12], b[13]}}; }},
    {"64:ff9b::/96 (NAT64)",
     [](const unsigned char (&b)[16]) { return b[0] == 0 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b && all_zero(b + 4, 8); },
     [](const unsigned char (&b)[16]) { return std::vector<std::array<unsigned char, 2>>{{b[12], b[13]}}; }},
    // The local-use prefix may be any of the lengths 48, 56, 64 and 96 inside it; each
    // places the IPv4 address elsewhere (byte 8 is never part of it). Bytes 6 to 11 all
    // zero are the usual /96 placement: there the other readings would see only those
    // zeros and read 0.0.0.0/8, whatever address the last four bytes carry.
    {"64:ff9b:1::/48 (local-use NAT64)",
     [](const unsigned char (&b)[16]) {
         return b[0] == 0 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b && b[4] == 0 && b[5] == 1;
     },
     [](const unsigned char (&b)[16]) {
         if (all_zero(b + 6, 6)) return std::vector<std::array<unsigned char, 2>>{{b[12], b[13]}};
         return std::vector<std::array<unsigned char, 2>>{{b[6], b[7]}, {b[7], b[9]}, {b[9], b[10]}, {b[12], b[13]}};
     }},
    {"2002::/16 (6to4)", [](const unsigned char (&b)[16]) { return b[0] == 0x20 && b[1] == 0x02; },
     [](const unsigned char (&b)[16]) { return std::vector<std::array<unsigned char, 2>>{{b[2], b[3]}}; }},
    // The server's address, and the client's (stored inverted).
    {"2001::/32 (Teredo)", [](const unsigned char (&b)[16]) { return b[0] == 0x20 && b[1] == 0x01 && b[2] == 0 && b[3] == 0; },
     [](const unsigned char (&b)[16]) {
         return std::vector<std::array<unsigned char, 2>>{
             {b[4], b[5]}, {static_cast<unsigned char>(~b[12]), static_cast<unsigned char>(~b[13])}};
     }},
};

// Every host that begins with ":" is refused (::1, and the compressed forms of the
// IPv4-mapped and other addresses whose first group is zero); the reason names the range
// the address falls in: its own blocked range when it has one, else ::/8, which the IETF
// keeps reserved. A zone ("%25eth0") does not change the address.
std::string leading_colon_reason(std::string_view h) {
    std::string address = text::percent_decode(h);
    address.erase(std::min(address.find('%'), address.size()));
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return "not a readable host name";
    unsigned char bytes[16];
    std::memcpy(bytes, &v6, 16);
    const bool one = bytes[15] == 1 && all_zero(bytes, 15);
    if (one) return "::1 (loopback)";
    return classify_ipv6(bytes).value_or("::/8 (reserved)");
}

std::optional<fs::path> canonical_of(const fs::path& p) {
    std::error_code ec;
    fs::path resolved = fs::canonical(p, ec);
    if (ec) return std::nullopt;
    return resolved;
}

}  // namespace

std::optional<std::string> classify_embedded_ipv4(const unsigned char (&b)[16]) {
    for (const EmbeddedForm& form : kEmbeddedForms) {
        if (!form.matches(b)) continue;
        // A reading whose first octet is 0 may be no more than the zeros around another
        // reading's address: a reading that falls in a range of its own names it better.
        std::optional<std::string> zero_first;
        for (const auto& octets : form.first_octets(b)) {
            auto reason = classify_ipv4(octets[0], octets[1]);
            if (!reason) continue;
            if (octets[0] != 0) return *reason + " in " + form.name;
            if (!zero_first) zero_first = *reason + " in " + form.name;
        }
        if (zero_first) return zero_first;
    }
    return std::nullopt;
}

void set_resolver_for_tests(Resolver resolver) { g_resolver.store(resolver ? resolver : &system_resolve); }

std::optional<std::string> classify_ipv4(unsigned char a, unsigned char b) {
    return classify_blocked_ip(std::to_string(a) + "." + std::to_string(b) + ".0.0");
}

std::optional<std::string> classify_ipv6(const unsigned char (&b)[16]) {
    bool zero = true;
    for (int i = 0; i < 16; ++i) zero = zero && b[i] == 0;
    if (zero) return "ipv6 unspecified";
    bool one = b[15] == 1;
    for (int i = 0; i < 15; ++i) one = one && b[i] == 0;
    if (one) return "ipv6 loopback";
    if (b[0] == 0xfc || b[0] == 0xfd) return "fc00::/7 (IPv6 ULA)";
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return "fe80::/10 (link-local)";
    if (b[0] == 0xff) return "ff00::/8 (multicast)";
    bool mapped = b[10] == 0xff && b[11] == 0xff;
    for (int i = 0; i < 10; ++i) mapped = mapped && b[i] == 0;
    if (mapped) return classify_ipv4(b[12], b[13]);
    return classify_embedded_ipv4(b);
}

std::optional<std::string> classify_blocked_ip(std::string_view h) {
    const bool digits_and_dots =
        !h.empty() && h.find_first_not_of("0123456789.") == std::string_view::npos;
    if (digits_and_dots && h.find('.') != std::string_view::npos) {
        std::uint64_t parts[4] = {};
        std::size_t count = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t dot = h.find('.', start);
            const std::string_view part = h.substr(start, dot == std::string_view::npos ? h.npos : dot - start);
            if (count == 4 || part.empty()) return "invalid_ipv4";
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
            if (ec != std::errc{} || end != part.data() + part.size() || value > 0xFFFFFFFFull) return "invalid_ipv4";
            parts[count++] = value;
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        if (count != 4) return "invalid_ipv4";
        const std::uint64_t a = parts[0], b = parts[1];
        if (a == 0) return "0.0.0.0/8 (this network)";
        if (a == 10) return "10.0.0.0/8 (private)";
        if (a == 100 && b >= 64 && b <= 127) return "100.64.0.0/10 (CGNAT)";
        if (a == 127) return "127.0.0.0/8 (loopback)";
        if (a == 169 && b == 254) return "169.254.0.0/16 (link-local + cloud metadata)";
        if (a == 172 && b >= 16 && b <= 31) return "172.16.0.0/12 (private)";
        if (a == 192 && b == 168) return "192.168.0.0/16 (private)";
        if (a == 198 && (b == 18 || b == 19)) return "198.18.0.0/15 (benchmark)";
        if (a >= 224 && a <= 239) return "224.0.0.0/4 (multicast)";
        if (a >= 240 && a <= 255) return "240.0.0.0/4 (reserved)";
        return std::nullopt;
    }
    if (h.find(':') == std::string_view::npos) return std::nullopt;
    if (h == "::") return ":: (unspecified)";
    if (h.front() == ':') return leading_colon_reason(h);
    in6_addr v6{};
    const std::string copy(h);
    if (inet_pton(AF_INET6, copy.c_str(), &v6) != 1) return std::nullopt;
    unsigned char bytes[16];
    std::memcpy(bytes, &v6, 16);
    return classify_ipv6(bytes);
}

bool is_safe_download_url(std::string_view typed) {
    if (!typed.starts_with("http://") && !typed.starts_with("https://")) return false;
    std::string link;
    for (char c : typed) {
        if (kDroppedControls.find(c) != std::string_view::npos) continue;
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        link += c;
    }
    const std::string lowered = text::ascii_lower(link);
    std::string_view authority = lowered;
    authority.remove_prefix(authority.find("://") + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
        if (!rest.empty()) port = rest.substr(1);
    } else {
        const auto colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        if (!is_readable_host_name(host)) {
            log::warn(log::kAppTarget, "[Voxloom] SSRF blocked: host=" + text::escape_controls(host) +
                                           " reason=not a readable host name");
            return false;
        }
    }
    if (!is_readable_port(port)) return false;
    const std::optional<std::string> mapped = ascii_host(host);
    if (!mapped) {
        log::warn(log::kAppTarget,
                  "[Voxloom] SSRF blocked: host=" + text::escape_controls(host) + " reason=not a readable host name");
        return false;
    }
    host = *mapped;
    for (std::string_view name : kBlockedNames) {
        if (host == name) return false;
    }
    for (std::string_view ending : kBlockedEndings) {
        if (host.ends_with(ending)) return false;
    }
    std::optional<std::string> reason = classify_blocked_ip(host);
    if (!reason) reason = classify_resolved(host);
    if (reason) {
        log::warn(log::kAppTarget, "[Voxloom] SSRF blocked: host=" + std::string(host) + " reason=" + *reason);
        return false;
    }
    return true;
}

std::vector<fs::path> allowed_save_roots(AppState& state) {
    std::vector<fs::path> roots;
    if (auto temp = folders::private_temp()) roots.push_back(temp.value() / "voxloom");
    if (auto home = folders::home()) {
        for (const char* name : {"Downloads", "Documents", "Desktop"}) roots.push_back(*home / name);
    }
    for (auto which : {folders::UserDir::Downloads, folders::UserDir::Documents, folders::UserDir::Desktop}) {
        if (auto dir = folders::user_dir(which)) {
            bool known = false;
            for (const fs::path& r : roots) known = known || r == *dir;
            if (!known) roots.push_back(*dir);
        }
    }
    std::string save = get_save_path(state);
    if (!save.empty()) roots.emplace_back(save);
    return roots;
}

bool path_is_within(const fs::path& inner, const fs::path& root) {
    auto i = inner.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++i) {
        if (r->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *r) return false;
    }
    return true;
}

bool is_inside_allowed_roots(const fs::path& folder, const std::vector<fs::path>& roots) {
    const auto resolved = canonical_of(folder);
    if (!resolved) return false;
    for (const fs::path& root : roots) {
        const auto resolved_root = canonical_of(root);
        if (resolved_root && path_is_within(*resolved, *resolved_root)) return true;
    }
    return false;
}

}  // namespace voxloom::app
