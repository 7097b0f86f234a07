#pragma once
// Subtitle text (SRT or WebVTT) to clean cues, rolling captions folded, and cues back to
// SRT. Pure functions; reading and writing the files is the caller's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxl {

struct SubtitleCue {
    // Markup removed, entities decoded, white space runs reduced to one space; never empty.
    std::string text;
    double start_s = 0;
    double end_s = 0;
};

// The cues of `text` in file order. Blocks are separated by a blank line; a block counts
// when one of its lines holds "-->" with two readable times around it, and its text lines
// (those after the timing line, joined with a space) are not empty once cleaned.
std::vector<SubtitleCue> parse_cues(std::string_view text);

// "HH:MM:SS.mmm", "MM:SS,mmm" (either separator) to seconds; nothing for any other shape.
// No part is limited to a range (0:75 is 75 s).
std::optional<double> parse_cue_time(std::string_view text);

// One cue's text lines, joined: tags (<...>) and brace overrides ({...}) removed, the six
// common entities decoded, white space normalised. A "<" or "{" that no closing ">" or
// "}" follows is text, not the start of a tag ("a < b" stays "a < b").
std::string clean_cue_text(std::string_view joined);

// Folds each cue whose text equals, or begins with and extends, the text of the cue kept
// before it into that cue (rolling captions). Only the last kept cue is compared.
std::vector<SubtitleCue> merge_rolling_cues(std::vector<SubtitleCue> cues);

// Numbered SRT blocks, one text line each; empty text for no cue.
std::string cues_to_srt(const std::vector<SubtitleCue>& cues);

}  // namespace voxl
