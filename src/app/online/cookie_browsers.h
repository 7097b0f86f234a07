#pragma once
// Which browser's login cookies yt-dlp reads for a download, the browsers present on this
// machine, and the classes of yt-dlp's cookie-reading failures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

struct CookieBrowser {
    std::string cookie_source;  // given to yt-dlp after --cookies-from-browser
    std::string name;  // short name for log lines
};

inline constexpr std::string_view kCookieDbLocked = "cookie_db_locked";
inline constexpr std::string_view kCookieDecryptFailed = "cookie_decrypt_failed";

// The cookie source a new download starts with: "none" when browser cookies are off;
// VOXLOOM_COOKIES_FROM_BROWSER (trimmed) when set; else the first detected browser's source;
// else "none".
std::string cookie_browser_spec();

// The browsers whose profile folder exists, in a fixed order: edge, chrome, chromium,
// brave, vivaldi, firefox (the usual folders under $XDG_CONFIG_HOME, and ~/.mozilla for
// Firefox).
std::vector<CookieBrowser> detect_cookie_browsers();

std::optional<std::string_view> classify_cookie_error(std::string_view error_text);

}  // namespace voxloom::app
