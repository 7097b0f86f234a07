#pragma once
// Every yt-dlp run of the download worker: its argument lists (format, network and cookie
// options), the command that starts it, and the runner with its deadline.
//
// The program's own options all come first; "--" and the link come last, so a link can
// never be read as an option.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/process/child_command.h"
#include "common/result.h"

namespace voxloom::app {

inline constexpr std::string_view kYtdlpUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
    "Safari/537.36";

// yt-dlp in the engine folder (the build links the system's there).
std::filesystem::path engine_ytdlp(const std::filesystem::path& engine_folder);

// A private copy of a cookies file, removed when the last holder lets go: yt-dlp rewrites
// the file it is given, and the user's own file stays as it was.
class PrivateFileCopy {
public:
    static std::shared_ptr<PrivateFileCopy> make(const std::filesystem::path& source, std::string* error);
    ~PrivateFileCopy();
    const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateFileCopy(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

struct SiteArgs {
    std::vector<std::string> args;
    // Held for as long as a run that uses `args` lasts.
    std::shared_ptr<PrivateFileCopy> cookie_copy;
};

// "--socket-timeout 20", the Bilibili headers for its links, then the cookie source: a
// private copy of VOXLOOM_COOKIES_FILE when that names a regular file, else the browser
// cookie source unless it is blank or "none".
SiteArgs ytdlp_site_and_cookie_args(std::string_view link, std::string_view browser_spec);

// Audio only: the best audio format, one item. Otherwise: mp4 after merging, with the
// folder of the ffmpeg the programs use.
std::vector<std::string> ytdlp_format_args(const std::filesystem::path& engine_folder, bool audio_only);

struct YtdlpCommand {
    ChildCommand command;
    bool uses_exe = true;  // false: python3 -m yt_dlp
    // "yt-dlp" or "python -m yt_dlp", for log lines.
    std::string program_label() const { return uses_exe ? "yt-dlp" : "python -m yt_dlp"; }
};

// `options`, the fixed user agent and encoding, "--", then `link`.
YtdlpCommand build_ytdlp_command(const std::filesystem::path& engine_folder, std::vector<std::string> options,
                                 const std::string& link);

struct YtdlpOutput {
    std::string stdout_text;  // lines joined with "\n", invalid UTF-8 replaced
    std::string stderr_text;
    std::uint32_t exit_code = 0;
};

// Runs the command to its end, killing it (and what it started) once `timeout_secs` have
// passed. Errors: "无法启动下载器：{}" and the time-out text (contains "下载超时").
Result<YtdlpOutput> run_ytdlp(const YtdlpCommand& command, std::uint64_t timeout_secs);

// The time-out text for a run given `timeout_secs`.
std::string ytdlp_timeout_text(std::uint64_t timeout_secs);

}  // namespace voxloom::app
