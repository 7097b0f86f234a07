#pragma once
// Finding outside tools, and naming files after titles.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The ffmpeg options that go just before "-i" for a media file the programs did not make
// themselves. A file can claim any format by its first bytes, and some formats (playlists,
// lists of files to join, manifests) name other files or links that ffmpeg would then
// open: a download could make it read any file of this user, or fetch from the network.
// The input is read through the file protocol alone, and only as a format that holds its
// media itself (the engine's decoder takes the same list, in engine/voxloom_engine/audio.py).
std::vector<std::string> ffmpeg_input_limits();

// Turns any title or file stem into one safe file-name stem (never empty; the caller adds
// its own extension or prefix):
//   1. control characters (U+0000..U+001F, U+007F..U+009F), layout controls (text.h: the
//      bidirectional formatting characters and the like) and each of \ / : * ? " < > |
//      become "_";
//   2. white space (Unicode White_Space) is trimmed from both ends, then dots, then white
//      space again;
//   3. each "  " becomes " " in one left-to-right pass (four spaces give two, three give two);
//   4. nothing left gives "untitled";
//   5. otherwise the first 90 characters are kept, and of those no more than
//      kTitleNameMaxBytes bytes (whole characters), then trimmed of white space once
//      more; a dot that the cut brings to the end stays.
std::string file_name_from_title(std::string_view title);

// The most bytes a file or folder name made from a title takes before what is added to
// it: a name holds at most 255 bytes, and the extension and suffixes (" [id] 2",
// ".f251.webm.part", "-1734048000", the full-width forms yt-dlp writes for / : ? and the
// like) need the rest. 90 Chinese characters or 70 emoji are more than that.
inline constexpr std::size_t kTitleNameMaxBytes = 150;

// yt-dlp's output template for a file named after its title, the title cut to
// kTitleNameMaxBytes bytes on a character boundary: "%(title).150B.%(ext)s".
std::string ytdlp_title_template();

// yt-dlp's options that turn each control character and layout control (text.h) of a
// title into a space before the title names a file or is printed, as the listings show
// titles: "--replace-in-metadata", "title", a regular expression of those characters, " ".
std::vector<std::string> ytdlp_title_cleaning_args();

}  // namespace voxloom
