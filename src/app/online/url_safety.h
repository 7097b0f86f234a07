#pragma once
// May yt-dlp be pointed at a link, and may a download be written into a folder.
//
// The link check refuses hosts that reach this machine or its networks: loopback,
// private, link-local (cloud metadata), CGNAT, multicast and reserved ranges, local names.
// A host is read the way the system resolver reads it, so an address written in another
// form (2130706433, 0177.0.0.1, 0x7f000001, 127.1, fe80::1%eth0) is refused like its
// dotted form, and a name is refused when it resolves to a blocked address. Before that
// the link is read as the downloader reads it: tabs and line breaks dropped (any other
// control character refuses the link) and a host outside ASCII mapped as an international
// domain name ("１２７．０．０．１" and "ｌｏｃａｌｈｏｓｔ" are what they look like); a host that
// cannot be mapped is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

struct AppState;

// True when the link may be downloaded. Never fails. Refusals by address are logged at
// warn ("[Voxloom] SSRF blocked: host={} reason={}").
bool is_safe_download_url(std::string_view link);

// The reason text of the blocked range that a lower-cased host text written in the
// standard forms falls in (dotted IPv4, IPv6 text), or none.
std::optional<std::string> classify_blocked_ip(std::string_view host);

// The reason text for a 32-bit IPv4 address / a 16-byte IPv6 address, or none.
std::optional<std::string> classify_ipv4(unsigned char a, unsigned char b);
std::optional<std::string> classify_ipv6(const unsigned char (&bytes)[16]);
// The reason an IPv6 address that carries an IPv4 address is blocked: the IPv4-compatible
// form, NAT64 (64:ff9b::/96, and the local-use 64:ff9b:1::/48 in each prefix length it
// allows), 6to4 and Teredo, whose IPv4 address is blocked. Nothing for any other address.
std::optional<std::string> classify_embedded_ipv4(const unsigned char (&bytes)[16]);

// The host as the resolver would read it, for hosts given in other forms than the
// standard ones, with the addresses it names; a name that does not resolve names none.
// Exposed for tests through the resolver seam below.
using Resolver = std::vector<std::vector<unsigned char>> (*)(const std::string& name);
void set_resolver_for_tests(Resolver resolver);

// The folders a download may be written into, in order: voxloom in the private temporary
// folder; Downloads, Documents and Desktop in the home folder (and the user's own folders
// of those kinds where user-dirs.dirs names others); the save path when it is set.
std::vector<std::filesystem::path> allowed_save_roots(AppState& state);

// True when the folder exists and, resolved, lies inside one of the resolved roots
// (component-wise).
bool is_inside_allowed_roots(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& roots);

// Component-wise prefix test of two absolute, normalised paths.
bool path_is_within(const std::filesystem::path& inner, const std::filesystem::path& root);

}  // namespace voxloom::app
