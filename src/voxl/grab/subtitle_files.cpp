#include "voxl/grab/subtitle_files.h"

#include <algorithm>
#include <system_error>

#include "common/text.h"
#include "common/unicode_case.h"

namespace voxl {

namespace fs = std::filesystem;

void collect_subtitle_files(const fs::path& folder, std::size_t depth, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    // Sorted by name, so that the choice does not depend on the order the file system lists.
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& entry : entries) {
        std::error_code type_ec;
        if (entry.is_directory(type_ec)) {
            if (depth > 0) collect_subtitle_files(entry.path(), depth - 1, out);
            continue;
        }
        if (type_ec) continue;
        const std::string ext = entry.path().extension().string();
        if (ext.size() < 2 || !voxloom::text::is_valid_utf8(ext)) continue;
        const std::string lowered = voxloom::text::unicode_lower(ext.substr(1));
        if (lowered == "srt" || lowered == "vtt") out.push_back(entry.path());
    }
}

std::string subtitle_lang_tag(const fs::path& file) {
    std::string stem = file.stem().string();
    if (!voxloom::text::is_valid_utf8(stem)) stem.clear();
    const std::size_t dot = stem.rfind('.');
    return dot == std::string::npos ? stem : stem.substr(dot + 1);
}

std::optional<ChosenSubtitle> choose_subtitle_file(const fs::path& folder, const std::vector<std::string>& preferred) {
    std::vector<fs::path> candidates;
    collect_subtitle_files(folder, 2, candidates);
    if (candidates.empty()) return std::nullopt;
    auto chosen = [](const fs::path& path) { return ChosenSubtitle{path, subtitle_lang_tag(path)}; };
    auto begins_with_hyphenated = [](const std::string& s, const std::string& prefix) {
        return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0 && s[prefix.size()] == '-';
    };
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
    if (needle.empty()) return false;
    return voxloom::text::unicode_lower(haystack).find(voxloom::text::unicode_lower(needle)) != std::string::npos;
}

std::string subtitle_source(const std::vector<std::string>& subtitle_keys,
                            const std::vector<std::string>& automatic_keys, std::string_view tag) {
    for (const std::string& key : subtitle_keys)
        if (contains_ignore_case(key, tag)) return "cc";
    for (const std::string& key : automatic_keys)
        if (contains_ignore_case(key, tag)) return "auto";
    return "cc";
}

}  // namespace voxl
