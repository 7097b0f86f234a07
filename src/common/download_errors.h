#pragma once
// Stable classes of a failed media download, read from the downloader's error text, so the
// page and voxl can explain the failure in the user's language. Shared by both programs.
#include <optional>
#include <string>
#include <string_view>

namespace voxloom {

namespace download_error {
inline constexpr std::string_view kSiteBlocked = "site_blocked";
inline constexpr std::string_view kSiteRateLimited = "site_rate_limited";
inline constexpr std::string_view kSiteForbidden = "site_forbidden";
inline constexpr std::string_view kSiteUnreachable = "site_unreachable";
inline constexpr std::string_view kSiteGeoBlocked = "site_geo_blocked";
inline constexpr std::string_view kSiteLoginRequired = "site_login_required";
inline constexpr std::string_view kSiteNotFound = "site_not_found";
// Set by the download worker itself (a file without an audio stream); never produced by
// classify_download_error.
inline constexpr std::string_view kDownloadNoAudio = "download_no_audio";
}  // namespace download_error

// The class of the first known phrase found in the text (ASCII case ignored), phrases being
// tried in a fixed order; none when no phrase is present.
std::optional<std::string_view> classify_download_error(std::string_view error_text);

// The downloader ends some errors with advice to report them upstream and to update it
// ("; please report this issue on … yt-dlp -U"), which a user of these programs cannot
// follow. The text without that advice, line by line; a line left with nothing but its
// "ERROR:" prefix is dropped. A Python traceback, which the downloader prints when it
// fails inside itself rather than at a site (on a link it cannot read, say), is reduced to
// one line as DownloaderErrorLines does.
std::string without_report_advice(std::string_view text);

// The downloader's standard error as a user should read it, fed one line at a time as it
// comes: each line without the report advice (as above), and each Python traceback as one
// line, "yt-dlp failed on an internal error: {the exception's line}" (control characters
// escaped). Answers the line to show, or nothing.
class DownloaderErrorLines {
public:
    std::optional<std::string> shown(std::string_view line);

private:
    enum class State { Plain, Traceback, AfterException } state_ = State::Plain;
};

}  // namespace voxloom
