/*
 * Turns values that yt-dlp reports into text for the console and for saved lists: a count of
 * seconds into a compact duration, an eight-digit date into dashed form, a string printed as JSON
 * into plain printable text, and a listed link cut before yt-dlp's smuggled fragment. The
 * functions share no state and do not call one another.
 */
#include "voxl/online/media_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "common/json.h"
#include "common/text.h"

namespace voxl {

std::string format_duration(double seconds) {
    double x = std::isnan(seconds) || seconds < 0 ? 0.0 : std::round(seconds);
    constexpr double kMax = 18446744073709549568.0;  // the largest double below 2^64
    // Converting a double at or above 2^64 to uint64_t is undefined, so any such value is clamped
    // to the largest uint64_t.
    const std::uint64_t s = x >= kMax ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(x);
    char buffer[64];
    // Examples: 59.4 rounds to 59 and gives "59s"; 125 gives "2m05s"; 3725 is 1 hour and 125
    // seconds, so it gives "1h02m".
    if (s < 60) std::snprintf(buffer, sizeof buffer, "%llus", static_cast<unsigned long long>(s));
    else if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%llum%02llus", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%lluh%02llum", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s % 3600 / 60));
    return buffer;
}

std::string format_upload_date(std::string_view raw) {
    const std::string_view s = voxloom::text::trim(raw);
    bool digits = s.size() == 8;
    for (char c : s) digits = digits && c >= '0' && c <= '9';
    // A seven- or nine-digit value, or a date such as "2024-01-31" that already has dashes, comes
    // back only trimmed.
    if (!digits) return std::string(s);
    return std::string(s.substr(0, 4)) + "-" + std::string(s.substr(4, 2)) + "-" + std::string(s.substr(6, 2));
}

std::string printed_text(std::string_view printed) {
    const auto parsed = voxloom::json::parse(printed);
    if (parsed && parsed->is_string()) return voxloom::text::controls_as_spaces(parsed->get<std::string>());
    return voxloom::text::controls_as_spaces(printed);
}

std::string shown_link(std::string_view url) {
    const std::size_t at = url.find("#__youtubedl_smuggle=");
    return std::string(at == std::string_view::npos ? url : url.substr(0, at));
}

}  // namespace voxl
