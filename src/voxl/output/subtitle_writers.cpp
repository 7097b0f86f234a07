#include "voxl/output/subtitle_writers.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/json.h"
#include "common/text.h"

namespace voxl {
namespace {

// 10^15 ms is over 30 000 years: larger times are shown as this rather than overflowing.
constexpr double kMaxSubtitleMs = 1e15;

struct SubtitleStyle {
    std::string_view header;  // before the first cue
    bool numbered;            // SRT numbers its cues, WebVTT does not
    char ms_separator;
};

constexpr SubtitleStyle kSrt{"", true, ','};
constexpr SubtitleStyle kVtt{"WEBVTT\n\n", false, '.'};

// A blank line ends a cue, so a text with one inside would spill its rest out of the cue
// and break the file for players. Blank lines before the text's last non-blank line are
// dropped; everything else stays as it is.
std::string cue_body(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0;;) {
        const std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    std::size_t last_filled = lines.size();
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (!voxloom::text::is_blank(lines[i])) {
            last_filled = i;
            break;
        }
    }
    if (last_filled == lines.size()) return std::string(text);  // nothing but blanks: as it is
    std::string body;
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i <= last_filled && voxloom::text::is_blank(lines[i])) continue;
        if (!first) body += '\n';
        body += lines[i];
        first = false;
    }
    return body;
}

std::string cue(const SubtitleStyle& style, std::size_t number, double start_s, double end_s,
                std::string_view body) {
    std::string out;
    if (style.numbered) out += std::to_string(number) + "\n";
    out += format_subtitle_time(start_s, style.ms_separator) + " --> " +
           format_subtitle_time(end_s, style.ms_separator) + "\n";
    out += body;
    out += "\n";
    return out;
}

std::string write_subtitles(const SubtitleStyle& style, const std::vector<voxloom::TranscriptSegment>& segments,
                            const std::string& text) {
    std::string out(style.header);
    if (segments.empty()) return out + cue(style, 1, 0.0, 10.0, cue_body(text));
    std::size_t number = 1;
    for (const voxloom::TranscriptSegment& segment : segments) {
        // A labelled segment says who speaks, as the labelled text does: "[SPEAKER_00] words".
        const std::string spoken = segment.text();
        std::string words(voxloom::text::trim(spoken));
        if (const auto speaker = voxloom::json::string_member(segment.fields, "speaker"); speaker && !speaker->empty())
            words = "[" + *speaker + "] " + words;
        const std::string body = cue_body(words);
        out += cue(style, number++, segment.start_s(), segment.end_s(), body);
        out += "\n";
    }
    return out;
}

}  // namespace

std::string format_subtitle_time(double seconds, char separator) {
    double ms = seconds * 1000.0;
    if (!(ms > 0.0)) ms = 0.0;  // negative, or not a number
    if (ms > kMaxSubtitleMs) ms = kMaxSubtitleMs;
    const auto total_ms = static_cast<unsigned long long>(std::llround(ms));
    const unsigned long long hours = total_ms / 3'600'000;
    const unsigned minutes = static_cast<unsigned>(total_ms / 60'000 % 60);
    const unsigned secs = static_cast<unsigned>(total_ms / 1000 % 60);
    const unsigned millis = static_cast<unsigned>(total_ms % 1000);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02llu:%02u:%02u%c%03u", hours, minutes, secs, separator, millis);
    return buffer;
}

std::string write_srt(const std::vector<voxloom::TranscriptSegment>& segments, const std::string& text) {
    return write_subtitles(kSrt, segments, text);
}

std::string write_vtt(const std::vector<voxloom::TranscriptSegment>& segments, const std::string& text) {
    return write_subtitles(kVtt, segments, text);
}

}  // namespace voxl
