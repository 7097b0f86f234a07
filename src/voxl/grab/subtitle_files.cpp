/*
 * Finds the .srt and .vtt files in an open folder and its subfolders, picks one for the preferred
 * languages, and labels it as uploaded subtitles or automatic captions. choose_subtitle_file
 * gathers candidates with collect_subtitle_files and reads each one's language tag with
 * subtitle_lang_tag. subtitle_source matches such a tag against yt-dlp's two key lists through
 * contains_ignore_case.
 */
#include "voxl/grab/subtitle_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/own_entries.h"
#include "common/text.h"
#include "common/unicode_case.h"

namespace voxl {

namespace fs = std::filesystem;

void collect_subtitle_files(int folder, const fs::path& prefix, std::size_t depth, std::vector<fs::path>& out) {
    auto names = voxloom::files::names_in(folder, prefix);
    if (!names) return;
    // Sorted by name, so that the choice does not depend on the order the file system lists.
    std::sort(names.value().begin(), names.value().end());
    for (const std::string& name : names.value()) {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW examines a link itself, and a link is neither a folder nor a regular
        // file, so it is skipped.
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // At depth 0, subfolders are not entered.
            if (depth == 0) continue;
            auto below = voxloom::files::open_folder_below(folder, prefix, name);
            if (below) collect_subtitle_files(below.value().get(), prefix / name, depth - 1, out);
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;
        const std::string ext = fs::path(name).extension().string();
        // The extension includes its dot, so a size below 2 means none; lower-casing needs valid
        // UTF-8, so "x.SRT" qualifies.
        if (ext.size() < 2 || !voxloom::text::is_valid_utf8(ext)) continue;
        const std::string lowered = voxloom::text::unicode_lower(ext.substr(1));
        if (lowered == "srt" || lowered == "vtt") out.push_back(prefix / name);
    }
}

std::string subtitle_lang_tag(const fs::path& file) {
    std::string stem = file.stem().string();
    if (!voxloom::text::is_valid_utf8(stem)) stem.clear();
    const std::size_t dot = stem.rfind('.');
    // A stem without a dot yields the whole stem: "Talk.srt" gives "Talk".
    return dot == std::string::npos ? stem : stem.substr(dot + 1);
}

std::optional<ChosenSubtitle> choose_subtitle_file(int folder, const std::vector<std::string>& preferred) {
    std::vector<fs::path> candidates;
    // Depth 2 reaches files in subfolders and in sub-subfolders.
    collect_subtitle_files(folder, {}, 2, candidates);
    if (candidates.empty()) return std::nullopt;
    auto chosen = [](const fs::path& path) { return ChosenSubtitle{path, subtitle_lang_tag(path)}; };
    auto begins_with_hyphenated = [](const std::string& s, const std::string& prefix) {
        // The character after the prefix must be a hyphen, so "en" matches "en-US" but not "eng".
        return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0 && s[prefix.size()] == '-';
    };
    // Languages form the outer loop, so an earlier preferred language wins over an earlier file.
    for (const std::string& language : preferred) {
        const std::string l = voxloom::text::unicode_lower(language);
        for (const fs::path& candidate : candidates) {
            const std::string t = voxloom::text::unicode_lower(subtitle_lang_tag(candidate));
            if (t == l || begins_with_hyphenated(t, l) || begins_with_hyphenated(l, t)) return chosen(candidate);
        }
    }
    for (const fs::path& candidate : candidates)
        if (candidate.extension() == ".srt") return chosen(candidate);
    return chosen(candidates.front());
}

bool contains_ignore_case(std::string_view haystack, std::string_view needle) {
    // An empty tag, for example from a stem that is not UTF-8, never matches, so subtitle_source
    // then gives "cc".
    if (needle.empty()) return false;
    return voxloom::text::unicode_lower(haystack).find(voxloom::text::unicode_lower(needle)) != std::string::npos;
}

std::string subtitle_source(const std::vector<std::string>& subtitle_keys,
                            const std::vector<std::string>& automatic_keys, std::string_view tag) {
    // Uploaded subtitles are checked first, so a tag found in both lists reads "cc"; matching is
    // by substring, so the tag "en" also matches the key "en-orig".
    for (const std::string& key : subtitle_keys)
        if (contains_ignore_case(key, tag)) return "cc";
    for (const std::string& key : automatic_keys)
        if (contains_ignore_case(key, tag)) return "auto";
    return "cc";
}

}  // namespace voxl
