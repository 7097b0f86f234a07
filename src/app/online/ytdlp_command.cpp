/*
 * Builds and runs the yt-dlp commands of the download worker. The site, cookie and format option
 * lists are made separately; build_ytdlp_command appends the fixed user agent, the encoding, "--"
 * and the link. It then picks the engine's yt-dlp or python3 -m yt_dlp and applies the proxy
 * environment. run_ytdlp runs the result under a deadline and collects its output. A cookies file
 * reaches yt-dlp only as a private temporary copy owned by the returned SiteArgs, so the caller
 * must keep that SiteArgs alive until the run has ended.
 */
#include "app/online/ytdlp_command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

#include "common/engine_paths.h"
#include "common/env.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/network_settings.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/text.h"
#include "common/tool_locators.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBilibiliOrigin = "https://www.bilibili.com";

}  // namespace

fs::path engine_ytdlp(const fs::path& engine_folder) { return engine_folder / "yt-dlp"; }

std::shared_ptr<PrivateFileCopy> PrivateFileCopy::make(const fs::path& source, std::string* error) {
    auto temp = folders::private_temp();
    if (!temp) {
        *error = temp.error();
        return nullptr;
    }
    // The source is read before the temporary file is created, so an unreadable source leaves no
    // file behind.
    const auto content = files::read_all(source);
    if (!content) {
        *error = "cannot read " + source.string();
        return nullptr;
    }
    std::string pattern = (temp.value() / "cookies-XXXXXX").string();
    // mkstemp rewrites the trailing XXXXXX of `pattern` in place, so afterwards `pattern` holds
    // the name of the file it created.
    const int fd = mkstemp(pattern.data());  // mode 0600
    if (fd < 0) {
        *error = "cannot create a private cookies copy";
        return nullptr;
    }
    // The owner exists before the write, so a failed write still removes the file: `copy` is
    // released by the nullptr return and its destructor deletes it.
    auto copy = std::shared_ptr<PrivateFileCopy>(new PrivateFileCopy(pattern));
    const Status written = files::write_all(fd, *content);
    ::close(fd);
    if (!written) {
        *error = written.error();
        return nullptr;
    }
    return copy;
}

PrivateFileCopy::~PrivateFileCopy() {
    std::error_code ec;
    // Errors are ignored; a file that is already gone leaves nothing to do.
    fs::remove(path_, ec);
}

SiteArgs ytdlp_site_and_cookie_args(std::string_view link, std::string_view browser_spec) {
    SiteArgs out;
    out.args = {"--socket-timeout", "20"};
    const std::string lowered = text::ascii_lower(link);
    // Both texts are looked for anywhere in the lower-cased link, not only in its host.
    if (lowered.find("bilibili.com") != std::string::npos || lowered.find("b23.tv") != std::string::npos) {
        out.args.insert(out.args.end(), {"--add-header", "Origin:" + std::string(kBilibiliOrigin), "--add-header",
                                         "Referer:" + std::string(kBilibiliOrigin)});
    }
    // A usable cookies file takes the place of browser cookies: on success the function returns
    // before the browser source is added. When the file cannot be copied, it falls through to the
    // browser source.
    if (auto file = env::get_nonblank("VOXLOOM_COOKIES_FILE")) {
        const fs::path path{std::string(text::trim(*file))};
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            log::info(log::kAppTarget, "[Voxloom] yt-dlp: using cookies file '" + path.string() + "'");
            std::string error;
            out.cookie_copy = PrivateFileCopy::make(path, &error);
            if (out.cookie_copy) {
                out.args.insert(out.args.end(), {"--cookies", out.cookie_copy->path().string()});
                return out;
            }
            log::warn(log::kAppTarget, "[Voxloom] cookies file not usable, ignored: " + error);
        } else {
            log::warn(log::kAppTarget, "[Voxloom] VOXLOOM_COOKIES_FILE 指向的文件不存在，已忽略: " + path.string());
        }
    }
    const std::string cookie_source(text::trim(browser_spec));
    // "none" is compared after lower-casing, so "None" or "NONE" also turn browser cookies off.
    if (cookie_source.empty() || text::ascii_lower(cookie_source) == "none") return out;
    log::info(log::kAppTarget, "[Voxloom] yt-dlp: reading cookies from browser '" + cookie_source +
                                   "' (disable with VOXLOOM_COOKIES_FROM_BROWSER=none)");
    out.args.insert(out.args.end(), {"--cookies-from-browser", cookie_source});
    return out;
}

std::vector<std::string> ytdlp_format_args(const fs::path& engine_folder, bool audio_only) {
    if (audio_only) return {"-f", "bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio/best", "--no-playlist"};
    std::vector<std::string> args{"--merge-output-format", "mp4"};
    // The option takes the folder, hence parent_path. When no ffmpeg is found, no
    // --ffmpeg-location is passed.
    if (auto ffmpeg = find_ffmpeg()) args.insert(args.end(), {"--ffmpeg-location", ffmpeg->parent_path().string()});
    return args;
}

YtdlpCommand build_ytdlp_command(const fs::path& engine_folder, std::vector<std::string> options,
                                 const std::string& link) {
    YtdlpCommand out;
    // Everything after "--" is a positional argument, so a link that begins with "-" cannot be
    // taken as an option.
    options.insert(options.end(), {"--user-agent", std::string(kYtdlpUserAgent), "--encoding", "utf-8", "--", link});
    const fs::path exe = engine_ytdlp(engine_folder);
    std::error_code ec;
    // symlink_status counts the link itself, so an engine yt-dlp that is a symbolic link selects
    // this path whether or not its target resolves.
    if (fs::exists(fs::symlink_status(exe, ec)) || fs::exists(exe, ec)) {
        out.command.program = exe.string();
        out.command.args = std::move(options);
    } else {
        out.uses_exe = false;
        out.command.program = "python3";
        out.command.args = {"-m", "yt_dlp"};
        out.command.args.insert(out.command.args.end(), options.begin(), options.end());
    }
    // Applied after either branch, so the module form gets the same proxy environment.
    network::apply_proxy_env(out.command);
    return out;
}

std::string ytdlp_timeout_text(std::uint64_t timeout_secs) {
    return "下载超时（" + std::to_string(timeout_secs) +
           " 秒没有任何结果），已中止。请检查网络后重试；若是在线视频，也可能是站点风控或需要登录状态。";
}

Result<YtdlpOutput> run_ytdlp(const YtdlpCommand& command, std::uint64_t timeout_secs) {
    YtdlpOutput out;
    RunOptions options;
    // The callbacks hold `out` by reference; that is valid only because run_process returns before
    // this function does.
    options.on_stdout_line = [&out](std::string_view line) {
        out.stdout_text.append(line);
        out.stdout_text += '\n';
    };
    options.on_stderr_line = [&out](std::string_view line) {
        out.stderr_text.append(line);
        out.stderr_text += '\n';
    };
    options.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_secs);
    options.job = &process_job();
    auto run = run_process(command.command, options);
    if (!run) return make_error("无法启动下载器：" + engine::with_shown_paths(run.error()));
    if (run.value().timed_out) {
        log::error(log::kAppTarget, "[Voxloom] download timed out after " + std::to_string(timeout_secs) + "s, killed");
        return make_error(ytdlp_timeout_text(timeout_secs));
    }
    for (std::string* t : {&out.stdout_text, &out.stderr_text}) {
        // Each line was stored with "\n" after it; dropping the last one leaves the lines joined
        // by "\n", e.g. "a", "b" gives "a\nb".
        if (!t->empty()) t->pop_back();  // the last line's "\n"
    }
    const ExitStatus& status = run.value().status;
    if (status.exit_code) {
        out.exit_code = static_cast<std::uint32_t>(*status.exit_code);
    } else {
        // No exit code means the child ended by a signal: SIGKILL (9) gives 137, and a missing
        // signal gives 128, so the result is never 0.
        out.exit_code = 128 + static_cast<std::uint32_t>(status.signal.value_or(0));  // killed: a failure
    }
    return out;
}

}  // namespace voxloom::app
