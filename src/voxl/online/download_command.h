#pragma once
// `voxl download <url>... [options]`: links to files (audio only unless --keep-video),
// resumable through a download archive, or with --list only the entries behind the links.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/command_args.h"
#include "voxl/console/global_options.h"

namespace voxl {

int cmd_download(const std::vector<std::string>& args, const GlobalOptions& globals);

// The yt-dlp arguments of one run (after the program), for a parsed command line whose
// links are its positionals. `ffmpeg` is the one --audio-format uses when yt-dlp must be
// told where it is (none: yt-dlp finds ffmpeg on PATH itself).
struct DownloadPlan {
    bool list = false;
    std::string output = ".";
    std::optional<std::string> ffmpeg;
    // The output folder as yt-dlp is told it once it is held open: a path leading to the
    // held folder itself (none: its full name).
    std::optional<std::string> held_output;
};
// The folder in the output folder where yt-dlp keeps the files it is still writing (partial
// downloads, fragments, files being converted): a folder of the running user's alone, so
// that no name another user put into the output folder is written through. Finished files
// are moved into the output folder.
inline constexpr const char* kPartialFolderName = ".voxl-partial";
std::vector<std::string> download_args(const ParsedArgs& parsed, const DownloadPlan& plan);

// One entry of --list as printed: "link<TAB>title" from yt-dlp's "link<TAB>title as JSON",
// the link as a reader sees it (shown_link), the title's control characters (tabs and line
// breaks too) made spaces.
std::string listed_entry(std::string_view line);

}  // namespace voxl
