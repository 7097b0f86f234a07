#pragma once
// What a finished yt-dlp run produced: the paths it printed, guarded recovery when those
// do not exist, the error text for a run that left nothing to find, folder names made from
// titles, and ffmpeg's answer whether a file has an audio stream.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

struct DownloadedFiles {
    std::vector<std::string> paths;  // in order; empty when nothing was found
    std::string notes;               // recovery notes joined with "; "
};

enum class AudioCheck { Yes, No, Undecided };

// The absolute paths yt-dlp printed (one per line; progress, warning and error lines,
// escape sequences and surrounding quotes dropped; repeats once).
std::vector<std::string> parse_ytdlp_paths(std::string_view output);
// The paths that exist (files or folders), order kept.
std::vector<std::string> existing_paths(const std::vector<std::string>& paths);
// A key two names share when they differ only in case, trailing white space or dots of the
// stem, or a " (N)" copy marker.
std::string normalized_name_key(std::string_view name);
// A regular file with one of the downloaded media extensions.
bool is_downloaded_media_file(const std::filesystem::directory_entry& entry);

// The folder a download wrote into, held open, and how messages name it.
struct HeldFolder {
    int fd;
    std::filesystem::path shown;
};

// What a run left in `folder`: a printed path counts only when it names an entry directly
// in the held folder (shown/NAME) that is a regular file there, not a link; the recovery
// looks only in the held folder. The paths answered are shown/NAME.
DownloadedFiles find_downloaded_files(std::string_view output, const std::optional<HeldFolder>& folder);
std::string describe_missing_download(std::string_view output, const std::optional<HeldFolder>& folder,
                                      const std::optional<std::string>& note);

// A safe folder name for a title, at most 100 characters and kTitleNameMaxBytes bytes;
// "untitled" when nothing usable is left.
std::string title_to_folder_name(std::string_view title);

// Asks `ffmpeg -hide_banner -i FILE` for the streams of the file, the input read within
// ffmpeg_input_limits(): a file of another format is Undecided.
AudioCheck has_audio_stream(const std::filesystem::path& ffmpeg, const std::filesystem::path& file);

// A text in double quotes with backslashes, quotes and control characters escaped.
std::string quoted_text(std::string_view text);
// Texts in bracketed list form: ["a", "b"].
std::string quoted_list(const std::vector<std::string>& texts);

}  // namespace voxloom::app
