#pragma once
// The table of well-known media sites: a link's host gives the site's names for error
// messages. Shared by the desktop download worker and voxl's online commands.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace voxloom {

struct SiteInfo {
    std::string_view key;      // short lower-case identifier, used in log lines
    std::string_view site_zh;  // display name in Chinese
    std::string_view site_en;  // display name in English
    std::span<const std::string_view> domains;  // registrable domains, no leading dot
};

// Every row, in lookup order.
std::span<const SiteInfo> site_table();

// The host of a link, ASCII-lower-cased, without user information or port; empty when the
// link has none. "//host/x" (no scheme) yields "host".
std::string url_host(std::string_view link);

// The first row one of whose domains equals the link's host or is a dot-separated suffix
// of it; none for an empty host or an unknown one.
std::optional<SiteInfo> lookup_site(std::string_view link);

}  // namespace voxloom
