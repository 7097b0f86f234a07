#pragma once
// Turns the paths the user picked or dropped into the media files the program works on:
// folders are replaced by the supported files beneath them, unsupported and missing
// entries fall away, and duplicates are removed. Nothing here fails; problems only shorten
// the list.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

namespace fs = std::filesystem;

// Folders deeper than this below the named folder are not opened.
inline constexpr int kMaxInputFolderDepth = 6;

// Whether a lower-case extension (without the dot) is one that a road of the program takes
// (input_kinds.h).
bool is_supported_input_extension(std::string_view lowered_extension);

// The supported files inside `folder` at `depth` and in its subfolders down to
// kMaxInputFolderDepth, in listing order. Links are followed, but a folder reached again
// under another path (a link back up the tree, or a second link to it) is not walked
// twice. Hidden files count like all others.
std::vector<fs::path> collect_media_files(const fs::path& folder, int depth = 0);

// The command `expand_inputs`: each entry in turn, a folder as its sorted media files, a
// supported file as its own text; each text once, at its first place.
std::vector<std::string> expand_inputs(const std::vector<std::string>& paths);

}  // namespace voxloom::app
