#pragma once
// The Markdown of one grabbed link: YAML front matter, title, disclaimer, facts, and the
// transcript in sections ("## [mm:ss] snippet") or, with speaker labels, in numbered
// paragraphs. A pure function; the grab worker writes the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/console_language.h"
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
    // The language of the headings, facts and disclaimer (the front matter is the same in both).
    ConsoleLanguage words = ConsoleLanguage::English;
};

std::string write_grab_markdown(const GrabMarkdownInput& input);

// The text as a double-quoted front-matter value (tab, line feed, quote and backslash
// escaped; other control characters dropped).
std::string quote_front_matter(std::string_view text);

// The display label of a subs_source word ("unknown"/"未知" for any other word).
std::string subs_source_label(std::string_view subs_source, ConsoleLanguage language);

// The words of the grab Markdown and index in one language.
struct GrabWords {
    const char* disclaimer;        // the block under the title
    const char* source;            // "- Source: "
    const char* channel;
    const char* duration;
    const char* published;
    const char* text_from;
    const char* speakers_separated;  // the whole fact line
    const char* paragraph;           // "## Part " before the number
    const char* index_title;         // the index's first line
    const char* generated;
    const char* entries;             // "- Entries: "
    const char* counts[4];           // subtitles, ASR, failed, skipped
    const char* index_disclaimer;
    const char* table_head;          // the header row and its rule
    const char* original;            // the link text of the original
};
const GrabWords& grab_words(ConsoleLanguage language);

// "|" becomes "\|".
std::string escape_table_cell(std::string_view text);

// A section start time: "mm:ss" below an hour, "h:mm:ss" from an hour on.
std::string section_time(double seconds);

}  // namespace voxl
