#pragma once
// The Markdown of one grabbed link: YAML front matter, title, disclaimer, facts, and the
// transcript in sections ("## [mm:ss] snippet") or, with speaker labels, in numbered
// paragraphs. A pure function; the grab worker writes the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/grab/subtitle_cues.h"

namespace voxl {

// What is known of one entry.
struct EntryMeta {
    std::string url;
    std::string id;  // never empty: the entry key stands in for a missing id
    std::string title;
    std::string channel;
    std::string site;
    std::string published_at;
    double duration_s = 0;
};

struct GrabMarkdownInput {
    EntryMeta meta;
    std::vector<SubtitleCue> cues;
    std::string subs_source;           // "cc", "auto" or "asr"
    std::optional<std::string> model;  // the recognition road only
    bool diarize = false;
    std::string language;
    std::optional<std::string> speaker_text;  // one speaker turn per line
    std::string grabbed_at;                   // utc_timestamp() of the writing
};

std::string write_grab_markdown(const GrabMarkdownInput& input);

// The text as a double-quoted front-matter value (tab, line feed, quote and backslash
// escaped; other control characters dropped).
std::string quote_front_matter(std::string_view text);

// The display label of a subs_source word ("未知" for any other word).
std::string subs_source_label(std::string_view subs_source);

// "|" becomes "\|".
std::string escape_table_cell(std::string_view text);

// A section start time: "mm:ss" below an hour, "h:mm:ss" from an hour on.
std::string section_time(double seconds);

}  // namespace voxl
