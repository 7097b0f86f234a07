#pragma once
// What the online commands share about yt-dlp: where it is (the engine folder only), the
// first arguments with a fixed browser identity, the Origin/Referer pair one video site
// needs, and the cookie arguments. Every link handed to yt-dlp goes after "--", so that
// no link (typed or listed by a remote site) can be read as an option.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "voxl/console/command_args.h"

namespace voxl {

inline constexpr const char* kYtdlpUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
    "Safari/537.36";

// The program's file name in the engine folder.
inline constexpr const char* kYtdlpName = "yt-dlp";

// The engine folder's yt-dlp. When nothing is there, prints "voxl: error: yt-dlp not
// found at {}" and the install hint (whatever --quiet says) and gives nothing: the
// caller exits with kExitDownloadRefused.
std::optional<std::filesystem::path> find_ytdlp();
// The path find_ytdlp looks at.
std::filesystem::path ytdlp_path();

// --no-update, --encoding utf-8, --user-agent, --sleep-requests (the value as typed, or
// 1), --retry-sleep 5.
std::vector<std::string> ytdlp_common_args(const std::optional<std::string>& sleep);

// Appends "--add-header Origin:... --add-header Referer:..." once when any link mentions
// the site that needs them (its main or its short-link domain, anywhere in the link).
void site_header_args(std::vector<std::string>& args, const std::vector<std::string>& links);

// --cookies-from-browser (last value), then --cookies (last value, else
// VOXLOOM_COOKIES_FILE when it names a file).
void cookie_args(std::vector<std::string>& args, const ParsedArgs& parsed);

struct CookieSettings {
    std::optional<std::string> browser;
    std::optional<std::string> file;
};
void settings_cookie_args(std::vector<std::string>& args, const CookieSettings& cookies);

// VOXLOOM_COOKIES_FILE, trimmed, when it names an existing file (not a folder).
std::optional<std::string> cookies_file_from_env();

// "--" and then the links: nothing after it is an option.
void append_links(std::vector<std::string>& args, const std::vector<std::string>& links);

}  // namespace voxl
