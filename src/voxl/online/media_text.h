#pragma once
// Texts about online media shared by probe, download and grab: durations, upload dates,
// titles and links.
#include <string>
#include <string_view>

namespace voxl {

// Seconds as "59s", "1m00s" or "25h01m" (rounded half away from zero; negative and NaN
// count as 0; the seconds are dropped from an hour on).
std::string format_duration(double seconds);

// yt-dlp's eight-digit upload date "20240131" as "2024-01-31"; any other text trimmed and
// otherwise unchanged.
std::string format_upload_date(std::string_view raw);

// A text field that yt-dlp printed as JSON ("%(title)j", so that no line break of a title
// can split the printed line): the string with its control characters made spaces, fit
// to print and to write. A text that is no JSON string is taken as printed.
std::string printed_text(std::string_view printed);

// A link as a reader should see it: without the data yt-dlp smuggles into the fragment of
// links it lists ("#__youtubedl_smuggle=..."), which only yt-dlp itself reads.
std::string shown_link(std::string_view url);

}  // namespace voxl
