/*
 * Builds the pieces of a yt-dlp command line: its path in the engine folder, the fixed first
 * arguments, the site headers, the cookie options and the links. Callers append these pieces to
 * one argument vector. append_links must come last, because everything after "--" is read as a
 * link.
 */
#include "voxl/online/ytdlp_args.h"

#include <system_error>

#include "common/engine_paths.h"
#include "common/env.h"
#include "common/text.h"
#include "voxl/console/console_output.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

// The one site whose requests need an Origin and a Referer of its own web origin.
constexpr const char* kHeaderSiteDomain = "bilibili.com";
// This short-link domain gets the same headers as the main domain.
constexpr const char* kHeaderSiteShortDomain = "b23.tv";
// This one origin value is sent as both the Origin and the Referer header.
constexpr const char* kHeaderSiteOrigin = "https://www.bilibili.com";

}  // namespace

fs::path ytdlp_path() { return voxloom::engine::engine_dir() / kYtdlpName; }

std::optional<fs::path> find_ytdlp() {
    const fs::path path = ytdlp_path();
    std::error_code ec;
    // An error while checking the path counts as the file not being there.
    if (fs::exists(path, ec)) return path;
    print_error("yt-dlp not found at " + voxloom::engine::shown_path(path));
    eprint_line("  engine/yt-dlp runs the system's yt-dlp (Debian package yt-dlp) — the install looks incomplete");
    return std::nullopt;
}

std::vector<std::string> ytdlp_common_args(const std::optional<std::string>& sleep) {
    // The sleep value is passed on as typed and is not checked here.
    return {"--no-update",   "--encoding",      "utf-8", "--user-agent", kYtdlpUserAgent, "--sleep-requests",
            sleep.value_or("1"), "--retry-sleep", "5"};
}

void site_header_args(std::vector<std::string>& args, const std::vector<std::string>& links) {
    for (const std::string& link : links) {
        const std::string lowered = voxloom::text::ascii_lower(link);
        // The match is case-insensitive and finds the domain anywhere in the link, including in
        // its path or query.
        if (lowered.find(kHeaderSiteDomain) == std::string::npos &&
            lowered.find(kHeaderSiteShortDomain) == std::string::npos)
            continue;
        args.insert(args.end(), {"--add-header", std::string("Origin:") + kHeaderSiteOrigin, "--add-header",
                                 std::string("Referer:") + kHeaderSiteOrigin});
        // Stopping at the first matching link adds the header pair only once, however many links
        // match.
        return;
    }
}

void cookie_args(std::vector<std::string>& args, const ParsedArgs& parsed) {
    // The browser option does not rule out a cookie file, so both may be passed.
    if (auto browser = option_value(parsed, "cookies-from-browser"))
        args.insert(args.end(), {"--cookies-from-browser", *browser});
    if (auto file = option_value(parsed, "cookies")) {
        args.insert(args.end(), {"--cookies", *file});
        // An explicit --cookies wins, so the environment variable is consulted only when that
        // option is absent.
        return;
    }
    if (auto file = cookies_file_from_env()) args.insert(args.end(), {"--cookies", *file});
}

void settings_cookie_args(std::vector<std::string>& args, const CookieSettings& cookies) {
    if (cookies.browser) args.insert(args.end(), {"--cookies-from-browser", *cookies.browser});
    if (cookies.file) args.insert(args.end(), {"--cookies", *cookies.file});
}

std::optional<std::string> cookies_file_from_env() {
    const auto value = voxloom::env::get("VOXLOOM_COOKIES_FILE");
    if (!value) return std::nullopt;
    const std::string trimmed(voxloom::text::trim(*value));
    if (trimmed.empty()) return std::nullopt;
    std::error_code ec;
    // A folder, a missing path or a failed check all give nothing.
    if (!fs::is_regular_file(trimmed, ec)) return std::nullopt;
    return trimmed;
}

void append_links(std::vector<std::string>& args, const std::vector<std::string>& links) {
    // The links follow "--", so a link that starts with "-" cannot be taken as an option.
    args.push_back("--");
    args.insert(args.end(), links.begin(), links.end());
}

}  // namespace voxl
