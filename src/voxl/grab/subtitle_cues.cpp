/*
 * Turns raw SRT or WebVTT text into cues and back into SRT. parse_cues normalises line ends,
 * splits the text into blank-line blocks, finds each block's timing line and reads both times with
 * parse_cue_time, then passes the joined text lines through clean_cue_text, which strips markup,
 * decodes entities and collapses white space. merge_rolling_cues then works on the parsed list,
 * and cues_to_srt renders any list with numbers counting from 1.
 */
#include "voxl/grab/subtitle_cues.h"

#include <cctype>
#include <cstdlib>

#include "common/text.h"
#include "voxl/output/subtitle_writers.h"

namespace voxl {
namespace {

namespace text = voxloom::text;

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

// Empty input gives one empty part, and a trailing separator gives a trailing empty part.
std::vector<std::string_view> split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(separator);
        if (at == std::string_view::npos) {
            parts.push_back(s);
            return parts;
        }
        parts.push_back(s.substr(0, at));
        s.remove_prefix(at + separator.size());
    }
}

std::optional<double> read_number(std::string_view s) {
    const std::string part(text::trim(s));
    if (part.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(part.c_str(), &end);
    // The whole trimmed part must be consumed, so "5s" or "1 2" is rejected.
    if (end != part.c_str() + part.size()) return std::nullopt;
    // strtod also reads "inf", "nan" and hexadecimal forms; a subtitle time is decimal.
    for (char c : part)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    return value;
}

// Removes <...> and {...} spans. An opening mark counts only when its closing mark comes
// later in the text; nested marks of either kind share one depth count.
std::string strip_markup(std::string_view s) {
    std::string out;
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<' || c == '{') {
            const char close = c == '<' ? '>' : '}';
            // Once inside a span, any opening mark deepens it without looking ahead; "<b{x}>y"
            // yields "y".
            if (depth > 0 || s.find(close, i + 1) != std::string_view::npos) {
                ++depth;
                continue;
            }
            out += c;  // a lone opening mark is text
            continue;
        }
        if (c == '>' || c == '}') {
            if (depth > 0) --depth;
            else out += c;
            continue;
        }
        if (depth == 0) out += c;
    }
    return out;
}

std::string normalise_space(std::string_view s) {
    std::string out;
    std::string word;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        // Works on code points, so multi-byte white space also separates words; leading and
        // trailing runs vanish.
        const char32_t cp = text::decode_at(s, pos);
        if (text::is_white_space(cp)) {
            if (!word.empty()) {
                if (!out.empty()) out += ' ';
                out += word;
                word.clear();
            }
        } else {
            word.append(s.substr(start, pos - start));
        }
    }
    if (!word.empty()) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

}  // namespace

std::optional<double> parse_cue_time(std::string_view raw) {
    // Commas become dots so both millisecond separators read alike: "00:01:02,500" splits into 00,
    // 01 and 02.500, and the total is (0*60+1)*60+2.5 = 62.5.
    const std::string s = replace_all(std::string(text::trim(raw)), ",", ".");
    const auto parts = split(s, ":");
    // A bare number such as "5" has one part and is refused.
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    double total = 0;
    for (std::string_view part : parts) {
        const auto value = read_number(part);
        if (!value) return std::nullopt;
        total = total * 60 + *value;
    }
    return total;
}

std::string clean_cue_text(std::string_view joined) {
    // Markup goes before entities are decoded, so "&lt;b&gt;" ends up as the text "<b>" and is not
    // stripped.
    std::string s = strip_markup(joined);
    s = replace_all(std::move(s), "&nbsp;", " ");
    s = replace_all(std::move(s), "&amp;", "&");
    s = replace_all(std::move(s), "&lt;", "<");
    s = replace_all(std::move(s), "&gt;", ">");
    s = replace_all(std::move(s), "&quot;", "\"");
    s = replace_all(std::move(s), "&#39;", "'");
    return normalise_space(s);
}

std::vector<SubtitleCue> parse_cues(std::string_view input) {
    std::string s = replace_all(std::string(input), "\r\n", "\n");
    s = replace_all(std::move(s), "\r", "\n");
    std::vector<SubtitleCue> cues;
    // A block with no "-->" line, such as a WEBVTT header or a note, is skipped; lines before the
    // timing line, such as cue numbers, are ignored.
    for (std::string_view block : split(s, "\n\n")) {
        auto lines = split(block, "\n");
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        std::size_t timing = 0;
        while (timing < lines.size() && lines[timing].find("-->") == std::string_view::npos) ++timing;
        if (timing == lines.size()) continue;
        const std::string_view line = lines[timing];
        const std::size_t arrow = line.find("-->");
        const auto start = parse_cue_time(line.substr(0, arrow));
        // Only the first word after the arrow is the end time; WebVTT settings such as
        // "align:start" that follow it are dropped.
        std::string_view after = text::trim_start(line.substr(arrow + 3));
        std::size_t word_end = 0;
        while (word_end < after.size()) {
            std::size_t next = word_end;
            if (text::is_white_space(text::decode_at(after, next))) break;
            word_end = next;
        }
        const auto end = parse_cue_time(after.substr(0, word_end));
        if (!start || !end) continue;
        std::string joined;
        for (std::size_t i = timing + 1; i < lines.size(); ++i) {
            if (i > timing + 1) joined += ' ';
            joined.append(lines[i]);
        }
        std::string cleaned = clean_cue_text(joined);
        // A cue whose text is only tags or white space is dropped, which keeps SubtitleCue text
        // non-empty.
        if (cleaned.empty()) continue;
        cues.push_back({std::move(cleaned), *start, *end});
    }
    return cues;
}

std::vector<SubtitleCue> merge_rolling_cues(std::vector<SubtitleCue> cues) {
    std::vector<SubtitleCue> out;
    for (SubtitleCue& cue : cues) {
        if (!out.empty()) {
            SubtitleCue& last = out.back();
            // For example, "hello" 1–2 s followed by "hello world" 2–3 s becomes one cue "hello
            // world" 1–3 s; the kept cue's start never changes.
            if (cue.text == last.text) {
                last.end_s = cue.end_s;
                continue;
            }
            if (cue.text.size() > last.text.size() && cue.text.compare(0, last.text.size(), last.text) == 0) {
                last.text = std::move(cue.text);
                last.end_s = cue.end_s;
                continue;
            }
        }
        out.push_back(std::move(cue));
    }
    return out;
}

std::string cues_to_srt(const std::vector<SubtitleCue>& cues) {
    std::string out;
    std::size_t number = 1;
    for (const SubtitleCue& cue : cues) {
        // Each cue's text is already one line, because cleaning removed line breaks.
        out += std::to_string(number++) + "\n" + format_subtitle_time(cue.start_s, ',') + " --> " +
               format_subtitle_time(cue.end_s, ',') + "\n" + cue.text + "\n\n";
    }
    return out;
}

}  // namespace voxl
