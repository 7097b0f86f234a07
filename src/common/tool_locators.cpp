/*
 * Turns a title into a file-name stem, builds the yt-dlp and ffmpeg options for downloaded titles
 * and inputs, and searches for ffmpeg. file_name_from_title replaces characters, trims, halves
 * double spaces, then cuts by characters and bytes, in that order. The yt-dlp pattern draws on the
 * same layout-control ranges as must_be_replaced. locate_ffmpeg tries fixed places before PATH and
 * reports a PATH hit; find_ffmpeg keeps only the path.
 */
#include "common/tool_locators.h"

#include <cstdio>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/env.h"
#include "common/text.h"

namespace voxloom {
namespace {

// 90 three-byte characters make 270 bytes, so for such titles the byte cut decides.
constexpr std::size_t kMaxStemChars = 90;

bool must_be_replaced(char32_t cp) {
    if (text::is_control(cp) || text::is_layout_control(cp)) return true;
    switch (cp) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return true;
        default:
            return false;
    }
}

// Decoding and re-encoding each scalar value turns any ill-formed byte into U+FFFD, which is kept.
// Each replaced character becomes a one-byte underscore.
std::string replace_unsafe_chars(std::string_view title) {
    std::string out;
    out.reserve(title.size());
    for (std::size_t pos = 0; pos < title.size();) {
        const char32_t cp = text::decode_at(title, pos);
        text::append_utf8(out, must_be_replaced(cp) ? U'_' : cp);
    }
    return out;
}

std::string_view trim_dots(std::string_view s) {
    while (!s.empty() && s.front() == '.') s.remove_prefix(1);
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    return s;
}

// "  " becomes " ", without overlap: the pair is consumed before the scan goes on.
std::string halve_double_spaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // For "a   b", i=1 copies a space and skips i=2; i=3 copies the third space, since 'b'
        // follows it.
        if (s[i] == ' ' && i + 1 < s.size() && s[i + 1] == ' ') ++i;
    }
    return out;
}

}  // namespace

std::string file_name_from_title(std::string_view title) {
    const std::string mapped = replace_unsafe_chars(title);
    // The first trim exposes dots behind outer white space, and the second removes white space the
    // dots hid: " . name . " gives ". name .", then " name ", then "name".
    const std::string_view stripped = text::trim(trim_dots(text::trim(mapped)));
    const std::string stem = halve_double_spaces(stripped);
    // A stem that passes this check starts with a character that is not white space and is at most
    // four bytes. The cut keeps at least that character, so the result is never empty.
    if (stem.empty()) return "untitled";
    // 90 four-byte emoji are 360 bytes; first_bytes keeps 37 of them (148 bytes).
    const std::string cut = text::first_bytes(text::first_chars(stem, kMaxStemChars), kTitleNameMaxBytes);
    return std::string(text::trim(cut));
}

namespace {

bool names_regular_file(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload returns false for a missing or unreadable path instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string ytdlp_title_template() { return "%(title)." + std::to_string(kTitleNameMaxBytes) + "B.%(ext)s"; }

namespace {

// A code point as yt-dlp's (Python's) regular expressions write it: \xHH, \uHHHH or \UHHHHHHHH.
std::string python_escape(char32_t cp) {
    // The longest form, "\U" plus eight digits and the terminator, takes 11 bytes.
    char escaped[16];
    if (cp < 0x100)
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(cp));
    else if (cp < 0x10000)
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
    else
        std::snprintf(escaped, sizeof escaped, "\\U%08x", static_cast<unsigned>(cp));
    return escaped;
}

std::string python_range(char32_t first, char32_t last) {
    return first == last ? python_escape(first) : python_escape(first) + "-" + python_escape(last);
}

}  // namespace

std::vector<std::string> ytdlp_title_cleaning_args() {
    std::string pattern = "[" + python_range(0x00, 0x1F) + python_range(0x7F, 0x9F);
    for (const text::CodeRange& range : text::layout_control_ranges()) pattern += python_range(range.first, range.last);
    pattern += "]";
    // Each matched character becomes one space, where file_name_from_title uses an underscore.
    return {"--replace-in-metadata", "title", pattern, " "};
}

std::vector<std::string> ffmpeg_input_limits() {
    return {"-protocol_whitelist", "file", "-format_whitelist",
            "aac,ac3,aiff,amr,ape,asf,au,avi,caf,dts,eac3,flac,flv,loas,matroska,mov,mp3,mpc,mpc8,mpeg,mpegts,mxf,nut,"
            "ogg,oma,rm,tta,truehd,voc,w64,wav,wv,xwma"};
}

std::optional<std::filesystem::path> find_ffmpeg() {
    auto found = locate_ffmpeg();
    if (!found) return std::nullopt;
    return std::move(found->path);
}

std::optional<FoundFfmpeg> locate_ffmpeg() {
    namespace fs = std::filesystem;
    constexpr const char* kName = "ffmpeg";
    // A blank value or a path that is not a regular file falls through to the next place.
    if (auto value = env::get("VOXLOOM_FFMPEG")) {
        const fs::path candidate(std::string(text::trim(*value)));
        if (!candidate.empty() && names_regular_file(candidate)) return FoundFfmpeg{candidate};
    }
    if (const fs::path in_models = config::models_root() / "bin" / kName; names_regular_file(in_models))
        return FoundFfmpeg{in_models};
    if (const fs::path in_engine = engine::engine_dir() / kName; names_regular_file(in_engine))
        return FoundFfmpeg{in_engine};
    // PATH "/usr/bin:" tries /usr/bin/ffmpeg, then the relative name ffmpeg, found in the current
    // folder.
    if (auto path = env::get("PATH")) {
        std::string_view rest = *path;
        for (;;) {
            const auto colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            const fs::path candidate = entry.empty() ? fs::path(kName) : fs::path(entry) / kName;
            // on_path is set only for a PATH hit, so a child program can find this ffmpeg itself.
            if (names_regular_file(candidate)) return FoundFfmpeg{candidate, true};
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return std::nullopt;
}

}  // namespace voxloom
