#pragma once
// What a failed yt-dlp run means: the class of its error text (the numbers and codes the
// grab manifest stores), and the advice printed after it.
#include <string>
#include <string_view>

namespace voxl {

// The download-error classes: 0 site_blocked, 1 site_forbidden, 2 site_login_required,
// 3 site_geo_blocked, 4 site_not_found, 5 site_rate_limited, 6 site_unreachable, 7 none
// of these.
int download_error_class(std::string_view error_text);

// The code of a class: "site_blocked" ... "site_unreachable", and "download_failed" for 7.
std::string download_error_code(int error_class);

// The English name of the link's site, or "this site".
std::string site_display_name(std::string_view link);

// Prints on standard error (also when quiet) the cookie note and the site's refusal with
// its advice lines, each when the error text shows one; nothing for an unknown failure.
void explain_site_error(std::string_view link, std::string_view error_text);

}  // namespace voxl
