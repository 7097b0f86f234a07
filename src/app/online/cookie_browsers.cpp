#include "app/online/cookie_browsers.h"

#include <filesystem>

#include "common/env.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/network_settings.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

enum class Base { Config, Home };

struct BrowserRow {
    const char* name;
    Base base;
    const char* folder;  // inside the base folder
};

// yt-dlp knows each of these by name and finds its profile itself.
constexpr BrowserRow kBrowsers[] = {
    {"edge", Base::Config, "microsoft-edge"},
    {"chrome", Base::Config, "google-chrome"},
    {"chromium", Base::Config, "chromium"},
    {"brave", Base::Config, "BraveSoftware/Brave-Browser"},
    {"vivaldi", Base::Config, "vivaldi"},
    {"firefox", Base::Home, ".mozilla/firefox"},
};

struct Phrase {
    std::string_view phrase;
    std::string_view code;
};

// The first two are yt-dlp's texts on Windows; the others its texts when the keyring or
// the stored key of a Chromium browser on Linux cannot be used.
constexpr Phrase kCookiePhrases[] = {
    {"could not copy chrome cookie database", kCookieDbLocked},
    {"failed to decrypt with dpapi", kCookieDecryptFailed},
    {"dpapi", kCookieDecryptFailed},
    {"cannot decrypt v1", kCookieDecryptFailed},
    {"failed to decrypt cookie", kCookieDecryptFailed},
    {"database is locked", kCookieDbLocked},
};

}  // namespace

std::vector<CookieBrowser> detect_cookie_browsers() {
    const auto config = folders::roaming_data();
    const auto home = folders::home();
    std::vector<CookieBrowser> found;
    for (const BrowserRow& row : kBrowsers) {
        const auto& base = row.base == Base::Config ? config : home;
        if (!base) continue;
        std::error_code ec;
        if (fs::exists(*base / row.folder, ec)) found.push_back({row.name, row.name});
    }
    return found;
}

std::string cookie_browser_spec() {
    if (!network::browser_cookies_enabled()) {
        log::info(log::kAppTarget, "[Voxloom] yt-dlp: browser cookies disabled by user setting (privacy)");
        return "none";
    }
    if (auto chosen = env::get("VOXLOOM_COOKIES_FROM_BROWSER")) return std::string(text::trim(*chosen));
    const auto browsers = detect_cookie_browsers();
    return browsers.empty() ? "none" : browsers.front().cookie_source;
}

std::optional<std::string_view> classify_cookie_error(std::string_view error_text) {
    const std::string lowered = text::ascii_lower(error_text);
    for (const Phrase& p : kCookiePhrases) {
        if (lowered.find(p.phrase) != std::string::npos) return p.code;
    }
    return std::nullopt;
}

}  // namespace voxloom::app
