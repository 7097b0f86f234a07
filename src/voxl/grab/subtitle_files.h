#pragma once
// Finding the subtitle files yt-dlp or the recognition wrote, choosing one for the
// preferred languages, and telling the uploader's subtitles from automatic captions.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxl {

struct ChosenSubtitle {
    // Relative to the folder searched.
    std::filesystem::path path;
    // The last dot-separated part of the file stem, case kept ("zh-Hans" of Talk.zh-Hans.srt).
    std::string language_tag;
};

// Appends the .srt and .vtt files (extension compared in lower case) of the open folder
// `folder`, and of its subfolders down to `depth` levels, by name within each folder (a
// subfolder's files join at the subfolder's place), as paths below `folder` that begin
// with `prefix`. Only regular files and folders count: no link is followed. A folder that
// cannot be listed adds nothing.
void collect_subtitle_files(int folder, const std::filesystem::path& prefix, std::size_t depth,
                            std::vector<std::filesystem::path>& out);

std::string subtitle_lang_tag(const std::filesystem::path& file);

// The first preferred language (outer loop) that a candidate's tag matches (equal, or one
// is the other followed by "-..."; case ignored); else the first ".srt" candidate; else
// the first candidate; nothing without candidates. Searches the open folder `folder` two
// folder levels down.
std::optional<ChosenSubtitle> choose_subtitle_file(int folder, const std::vector<std::string>& preferred);

// Whether `needle` (not empty) occurs in `haystack`, both lower-cased.
bool contains_ignore_case(std::string_view haystack, std::string_view needle);

// "cc" when a key of the subtitles yt-dlp reported holds the tag (case ignored), else
// "auto" when a key of its automatic captions does, else "cc".
std::string subtitle_source(const std::vector<std::string>& subtitle_keys,
                            const std::vector<std::string>& automatic_keys, std::string_view tag);

}  // namespace voxl
