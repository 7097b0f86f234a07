#pragma once
// `voxl probe <url>...`: one metadata run of yt-dlp (nothing downloaded); a TSV line per
// entry (or one JSON document), then counts, total duration and an ASR time estimate.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "voxl/console/global_options.h"

namespace voxl {

struct ProbeEntry {
    std::string url;
    std::string id;
    std::string title;
    std::string uploader;
    std::string upload_date;
    std::vector<std::string> subtitles;           // chat tracks removed, ascending
    std::vector<std::string> automatic_captions;  // the same
    // Nothing when the site gives no length (a live stream, a plain link).
    std::optional<double> duration_s;

    bool has_text() const { return !subtitles.empty() || !automatic_captions.empty(); }
};

// One line of yt-dlp's --dump-json: an entry (its link as a reader sees it, shown_link);
// nothing for a JSON value without a link; an error for a line that is not JSON.
struct ProbeLine {
    std::optional<ProbeEntry> entry;
    bool unreadable = false;
};
ProbeLine read_probe_entry(std::string_view line);

// Removes keys that name scrolling comments or live chat (danmaku, live_chat, livechat).
void drop_chat_tracks(std::vector<std::string>& keys);

// "1m05s", or "unknown" for a length the site did not give.
std::string duration_text(const std::optional<double>& seconds);
// The closing lines on standard error: counts, the total length and the recognition
// estimate, naming the items whose length is unknown rather than counting them as 0s.
std::vector<std::string> probe_summary_lines(const std::vector<ProbeEntry>& entries);

// Tabs, LF, CR and every other control character (ESC, BEL...) become spaces.
std::string tsv_clean(std::string_view text);

std::string probe_tsv_line(const ProbeEntry& entry);
voxloom::Json probe_entry_json(const ProbeEntry& entry);

int cmd_probe(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
