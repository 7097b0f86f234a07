#pragma once
// Finding outside tools, and naming files after titles.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace voxloom {

// The ffmpeg to run: VOXLOOM_FFMPEG (trimmed), then bin/ffmpeg under the models root,
// then ffmpeg in the engine folder, then each PATH entry (an empty entry is the current
// folder). The first existing regular file wins (links followed). Searched anew each call.
std::optional<std::filesystem::path> find_ffmpeg();

// The same search, and whether the ffmpeg came from PATH, where a child program finds it
// by itself; one found elsewhere must be named to it.
struct FoundFfmpeg {
    std::filesystem::path path;
    bool on_path = false;
};
std::optional<FoundFfmpeg> locate_ffmpeg();

// Turns any title or file stem into one safe file-name stem (never empty; the caller adds
// its own extension or prefix):
//   1. U+0000..U+001F, U+007F..U+009F and each of \ / : * ? " < > | become "_";
//   2. white space (Unicode White_Space) is trimmed from both ends, then dots, then white
//      space again;
//   3. each "  " becomes " " in one left-to-right pass (four spaces give two, three give two);
//   4. nothing left gives "untitled";
//   5. otherwise the first 90 characters (not bytes) are kept and trimmed of white space
//      once more; a dot that the cut brings to the end stays.
std::string file_name_from_title(std::string_view title);

}  // namespace voxloom
