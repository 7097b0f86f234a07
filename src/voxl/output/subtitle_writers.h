#pragma once
// SRT and WebVTT subtitles from a transcript's segments (pure functions: the caller writes
// the text where it belongs).
#include <string>
#include <vector>

#include "common/transcript.h"

namespace voxl {

// One numbered cue per segment ("1\n00:00:01,000 --> 00:00:03,500\ntext\n\n"); without
// segments one cue from 0 to 10 seconds holding the whole text.
std::string write_srt(const std::vector<voxloom::TranscriptSegment>& segments, const std::string& text);
// "WEBVTT\n\n", then the cues of write_srt without numbers and with "." before the
// milliseconds.
std::string write_vtt(const std::vector<voxloom::TranscriptSegment>& segments, const std::string& text);

// A subtitle time "HH:MM:SS,mmm" (hours not capped, at least two digits) with `separator`
// before the milliseconds. Milliseconds are rounded half away from zero; a negative time
// is 0.
std::string format_subtitle_time(double seconds, char separator);

}  // namespace voxl
