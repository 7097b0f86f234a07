/*
 * Renders one grabbed entry as Markdown: a front-matter block of quoted values, a title, a
 * disclaimer and metadata lines in Chinese or English, then the body. The body is either a speaker
 * transcript cut into numbered parts of whole lines, or the subtitle cues joined into timed
 * sections, with breaks set by gaps, span and text size. The per-language strings sit in two
 * GrabWords tables chosen by grab_words. section_time, quote_front_matter and escape_table_cell
 * are small formatters used in building this text.
 */
#include "voxl/grab/grab_markdown.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/text.h"
#include "voxl/online/media_text.h"

namespace voxl {
namespace {

namespace text = voxloom::text;

// Section limits of the time layout (seconds, characters).
constexpr double kLongGapS = 20;
// A section ends when the next cue starts more than 20 s after the previous one ends, or more than
// 3 s after once the section spans 45 s. It also ends when it spans 240 s or holds 1500
// characters.
constexpr double kShortGapS = 3;
constexpr double kSoftLengthS = 45;
constexpr double kHardLengthS = 240;
constexpr std::size_t kCueTextLimit = 1500;
// A speaker part takes whole lines until it reaches this many characters.
constexpr std::size_t kSpeakerTextLimit = 1200;
// Length of the heading snippet, in characters as text::first_chars counts them.
constexpr std::size_t kSnippetChars = 24;

// The initializer is positional, so the strings must stay in GrabWords member order or labels land
// in the wrong places.
constexpr GrabWords kChineseWords{
    "> **免责声明**：本文由 Voxloom 在本机自动提取/转写生成，**人名、专有名词、数字均可能有误**，请勿作为权威文本引用；"
    "需要引用请回看原始音视频核对。\n"
    "> Generated locally by Voxloom — names, terms and numbers may be wrong; do not cite this as an "
    "authoritative text.\n\n",
    "- 来源：",
    "- 频道：",
    "- 时长：",
    "- 发布时间：",
    "- 文本来源：",
    "- 说话人：已分离（按说话人轮次分段）\n",
    "## 段落 ",
    "# 转写索引\n\n",
    "- 生成时间：",
    "- 条目：",
    {"（字幕 ", " / ASR ", " / 失败 ", " / 跳过 "},
    "> 免责声明：转写文本由本地模型自动生成，人名/术语/数字可能有误，请勿作为权威文本引用。\n\n",
    "| 标题 | 时长 | 文本来源 | 本地文件 | 原链接 |\n|---|---|---|---|---|\n",
    "原视频",
};

constexpr GrabWords kEnglishWords{
    "> **Disclaimer**: generated locally by Voxloom — **names, terms and numbers may be wrong**. Do not cite "
    "this as an authoritative text; check the original audio/video before quoting it.\n\n",
    "- Source: ",
    "- Channel: ",
    "- Duration: ",
    "- Published: ",
    "- Text from: ",
    "- Speakers: separated (paragraphs follow the speaker turns)\n",
    "## Part ",
    "# Transcript index\n\n",
    "- Generated: ",
    "- Entries: ",
    {" (subtitles ", " / ASR ", " / failed ", " / skipped "},
    "> Disclaimer: the transcripts are machine-generated; names, terms and numbers may be wrong; do not cite "
    "them as authoritative.\n\n",
    "| Title | Duration | Text from | Local file | Original |\n|---|---|---|---|---|\n",
    "original",
};

// Newlines, '#' and square brackets become spaces, so the snippet stays on its heading line and
// cannot run into the bracketed time.
std::string snippet_of(std::string_view section_text) {
    std::string s = text::first_chars(section_text, kSnippetChars);
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '#' || c == '[' || c == ']') c = ' ';
    return std::string(text::trim(s));
}

// Every cue lands in exactly one section, and a section always takes its first cue. A single cue
// that exceeds the limits therefore forms a section of its own.
void time_layout(std::string& out, const std::vector<SubtitleCue>& cues) {
    std::size_t i = 0;
    while (i < cues.size()) {
        const double start = cues[i].start_s;
        std::string body = cues[i].text;
        std::size_t chars = text::char_count(body);
        std::size_t j = i + 1;
        for (; j < cues.size(); ++j) {
            // The gap is measured from the previous cue's end, and the span from the section's
            // start to that end. chars is checked before a cue is added, so a section can pass
            // 1500 characters by one cue. Example: with cues at 0–10 s, 12–50 s and 55–60 s, the
            // third has a gap of 5 > 3 and a span of 50 ≥ 45, so it opens a new section headed
            // [00:55].
            const double gap = cues[j].start_s - cues[j - 1].end_s;
            const double length = cues[j - 1].end_s - start;
            if (gap > kLongGapS || (gap > kShortGapS && length >= kSoftLengthS) || length >= kHardLengthS ||
                chars >= kCueTextLimit)
                break;
            body += ' ';
            body += cues[j].text;
            chars += 1 + text::char_count(cues[j].text);
        }
        const std::string trimmed(text::trim(body));
        out += "## [" + section_time(start) + "] " + snippet_of(trimmed) + "\n\n" + trimmed + "\n\n";
        i = j;
    }
}

void speaker_layout(std::string& out, std::string_view speaker_text, const GrabWords& words) {
    std::vector<std::string> lines;
    std::string_view rest = speaker_text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Lines are trimmed and blank ones dropped before grouping.
        const std::string_view line = text::trim(rest.substr(0, end));
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::size_t number = 1;
    for (std::size_t i = 0; i < lines.size();) {
        std::string section;
        // Every part takes at least one line, even one that alone passes the limit. The character
        // count includes the blank-line separators already added.
        do {
            section += lines[i++] + "\n\n";
        } while (i < lines.size() && text::char_count(section) < kSpeakerTextLimit);
        out += words.paragraph + std::to_string(number++) + "\n\n" + section;
    }
}

}  // namespace

// Negative and NaN seconds give 00:00, since the comparison is false for NaN. The 1e18 cap keeps
// the cast to uint64 in range. Under an hour the result is MM:SS, e.g. 75.4 becomes 01:15; from an
// hour on it is H:MM:SS, e.g. 3725 becomes 1:02:05.
std::string section_time(double seconds) {
    const double rounded = seconds > 0 ? std::round(seconds) : 0.0;
    const auto s = static_cast<std::uint64_t>(std::min(rounded, 1e18));
    char buffer[64];
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%02llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s % 3600 / 60), static_cast<unsigned long long>(s % 60));
    return buffer;
}

// Tab, newline, quote and backslash are escaped, and other bytes below 0x20, such as '\r', are
// dropped. Bytes from 0x80 up pass unchanged, so UTF-8 text stays whole.
std::string quote_front_matter(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out + "\"";
}

// Any language other than Chinese gets the English words.
const GrabWords& grab_words(ConsoleLanguage language) {
    return language == ConsoleLanguage::Chinese ? kChineseWords : kEnglishWords;
}

// Empty or unrecognised sources are labelled unknown.
std::string subs_source_label(std::string_view subs_source, ConsoleLanguage language) {
    const bool zh = language == ConsoleLanguage::Chinese;
    if (subs_source == "cc") return zh ? "CC 字幕（up 主/平台提供）" : "CC subtitles (from the uploader or site)";
    if (subs_source == "auto") return zh ? "自动字幕（平台 ASR）" : "automatic captions (the site's ASR)";
    if (subs_source == "asr") return zh ? "本地 ASR 转写（Voxloom）" : "local speech recognition (Voxloom)";
    return zh ? "未知" : "unknown";
}

// A backslash before each '|' keeps the text inside one Markdown table cell; nothing else is
// escaped.
std::string escape_table_cell(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Values that are missing are left out of both the front matter and the metadata lines: empty
// strings, and durations of 0 or less. The front matter keeps the raw title while the heading is
// trimmed. in.words picks the label language, which is separate from the language value written to
// the front matter.
std::string write_grab_markdown(const GrabMarkdownInput& in) {
    const EntryMeta& m = in.meta;
    std::string out = "---\n";
    out += "source_uri: " + quote_front_matter(shown_link(m.url)) + "\n";
    out += "source_title: " + quote_front_matter(m.title) + "\n";
    out += "source_type: webclip\n";
    if (!m.site.empty()) out += "site: " + quote_front_matter(m.site) + "\n";
    if (!m.channel.empty()) out += "channel: " + quote_front_matter(m.channel) + "\n";
    // The front matter holds whole seconds, e.g. 61.6 becomes 62, while the visible line uses
    // format_duration.
    if (m.duration_s > 0) out += "duration: " + std::to_string(static_cast<long long>(std::round(m.duration_s))) + "\n";
    if (!m.published_at.empty()) out += "published_at: " + quote_front_matter(m.published_at) + "\n";
    out += "subs_source: " + quote_front_matter(in.subs_source) + "\n";
    if (in.model) out += "model: " + quote_front_matter(*in.model) + "\n";
    out += std::string("diarization: ") + (in.diarize ? "true" : "false") + "\n";
    out += "language: " + quote_front_matter(in.language) + "\n";
    out += "grabbed_at: " + quote_front_matter(in.grabbed_at) + "\n";
    out += "generator: \"Voxloom voxl grab\"\n";
    out += "---\n\n";
    out += "# " + std::string(text::trim(m.title)) + "\n\n";
    const GrabWords& words = grab_words(in.words);
    out += words.disclaimer;
    out += words.source + shown_link(m.url) + "\n";
    if (!m.channel.empty()) out += words.channel + m.channel + "\n";
    if (m.duration_s > 0) out += words.duration + format_duration(m.duration_s) + "\n";
    if (!m.published_at.empty()) out += words.published + m.published_at + "\n";
    out += words.text_from + subs_source_label(in.subs_source, in.words) + "\n";
    if (in.diarize) out += words.speakers_separated;
    out += "\n";
    // Speaker text, when present, replaces the cue layout entirely.
    if (in.speaker_text) speaker_layout(out, *in.speaker_text, words);
    else time_layout(out, in.cues);
    return out;
}

}  // namespace voxl
