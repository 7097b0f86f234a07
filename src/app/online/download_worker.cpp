#include "app/online/download_worker.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "app/core/temp_in_use.h"
#include "app/online/cookie_browsers.h"
#include "app/online/download_files.h"
#include "app/online/ytdlp_command.h"
#include "common/clock.h"
#include "common/download_errors.h"
#include "common/logging.h"
#include "common/media_sites.h"
#include "common/network_settings.h"
#include "common/own_entries.h"
#include "common/process/child_command.h"
#include "common/process/unique_fd.h"
#include "common/text.h"
#include "common/tool_locators.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTimeoutHint =
    "获取视频信息超时（120 秒无响应）：这通常意味着该网站要求登录（会员 / 私有 / 需登录），或触发了站点风控。"
    "请先在浏览器登录该网站，再重新下载。";
constexpr std::string_view kLoginHint =
    "该网站要求登录（会员 / 私有 / 需登录才能观看）。请先在浏览器登录该网站，再重新下载。";
constexpr std::string_view kNoAudioError = "下载到的文件没有音轨（站点可能要求登录后才能下载完整音视频）";

const char* const kLoginWords[] = {"login", "403", "sign in", "cookie", "member", "private"};
const char* const kCookieWords[] = {"cookie", "keyring", "decrypt"};

bool contains_any(const std::string& lowered, const char* const (&words)[6]) {
    for (const char* w : words) {
        if (lowered.find(w) != std::string::npos) return true;
    }
    return false;
}
bool contains_cookie_word(const std::string& lowered) {
    for (const char* w : kCookieWords) {
        if (lowered.find(w) != std::string::npos) return true;
    }
    return false;
}

void info(const std::string& line) { log::info(log::kAppTarget, "[Voxloom] " + line); }
void warn(const std::string& line) { log::warn(log::kAppTarget, "[Voxloom] " + line); }
void error(const std::string& line) { log::error(log::kAppTarget, "[Voxloom] " + line); }

// The download line. No --flat-playlist here: with it a page of several media (a feed, a
// playlist) would be listed but not downloaded; each of its items is downloaded and
// reported instead.
// yt-dlp starts inside the held media folder and names it only as its own working folder:
// a folder renamed away meanwhile, or a link put at its name, takes none of its writes.
std::vector<std::string> base_download_args() {
    std::vector<std::string> args = {"--paths", ChildCommand::kOwnWorkingFolder, "-o", ytdlp_title_template(),
                                     "--print", "after_move:filepath", "--no-update", "--extractor-retries", "3"};
    const std::vector<std::string> cleaning = ytdlp_title_cleaning_args();
    args.insert(args.end(), cleaning.begin(), cleaning.end());
    return args;
}

// How one download attempt ended.
struct Attempt {
    enum Kind { RunError, Failed, Files, NoFile } kind;
    std::string run_error;
    std::string stderr_text;
    std::vector<std::string> files;
    std::string no_file_error;
};

struct Outcome {
    std::optional<std::vector<std::string>> files;
    std::optional<std::string> error;
    bool no_audio = false;
};


// The folder a download writes into, made inside its parent (made first with its parents,
// as the user chose that path) without following a link: the save folder may be one other
// users write to too, and a link of theirs there would send the files where they chose.
// It must be a folder of the running user's.
Result<UniqueFd> make_download_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);  // a failure shows as the open's
    auto parent = files::open_folder(folder.parent_path());
    if (!parent) return make_error(parent.error());
    return files::make_own_folder(parent.value().get(), folder.filename().string(), folder);
}

// yt-dlp's printed paths below its own working folder, as paths below `folder`.
std::string paths_below(std::string_view printed, const fs::path& folder) {
    const std::string own = std::string(ChildCommand::kOwnWorkingFolder) + "/";
    std::string out;
    for (std::string_view line : text::split_lines(printed)) {
        if (!out.empty()) out += '\n';
        if (line.starts_with(own))
            out += (folder / std::string(line.substr(own.size()))).string();
        else
            out += line;
    }
    return out;
}

class Worker {
public:
    Worker(const DownloadJob& job, const DownloadTimeouts& timeouts) : job_(job), timeouts_(timeouts) {}

    Outcome run(std::optional<std::string>& title_hint, std::optional<std::string>& title_cookie_class) {
        if (job_.save_path.empty()) {
            error("save_path is empty - frontend must pass it");
            return fail("保存路径为空");
        }
        std::string title = fetch_title(title_hint, title_cookie_class);
        info("title fetch: raw='" + text::escape_controls(title) + "'");
        folder_name_ = title_to_folder_name(title);
        info("folder_name: '" + folder_name_ + "'");

        if (job_.audio_only) {
            auto root = online_audio_root();
            if (!root) {
                error("no private temporary folder: " + root.error());
                return fail("Failed to create folder for the audio: " + root.error());
            }
            folder_ = root.value() / (folder_name_ + "-" + std::to_string(now_seconds()));
            in_use_ = std::make_unique<TempPathHold>(folder_);  // temp cleaning spares a running download
        } else {
            folder_ = fs::path(job_.save_path) / folder_name_;
        }
        info("creating folder: '" + folder_.string() + "' (audio_only=" + (job_.audio_only ? "true" : "false") + ")");
        std::error_code ec;
        const bool existed = fs::exists(fs::symlink_status(folder_, ec));
        auto made = make_download_folder(folder_);
        if (!made) {
            error("folder create failed: " + made.error());
            return fail("Failed to create folder " + folder_.string() + ": " + made.error());
        }
        folder_fd_ = std::move(made.value());
        made_fresh_folder_ = !existed;
        info("folder created ok");
        info("running yt-dlp download into: " + folder_.string());

        Outcome outcome = attempt_chain();
        if (outcome.files) rename_untitled(*outcome.files);
        if (outcome.files) check_audio(outcome);
        // A failed download keeps what it fetched (the other files of a feed or a playlist,
        // and the partial files a retry resumes from); only a folder this run made and left
        // empty goes.
        if (!outcome.files) remove_fresh_folder_when_empty();
        return outcome;
    }

private:
    static Outcome fail(std::string text) {
        Outcome o;
        o.error = std::move(text);
        return o;
    }
    static Outcome success(std::vector<std::string> files) {
        Outcome o;
        o.files = std::move(files);
        return o;
    }

    std::string fetch_title(std::optional<std::string>& hint, std::optional<std::string>& cookie_class) {
        SiteArgs site = ytdlp_site_and_cookie_args(job_.url, job_.browser_spec);
        std::vector<std::string> args{"--print", "%(title)s", "--skip-download", "--flat-playlist",
                                      "--no-update", "--extractor-retries", "3"};
        args.insert(args.end(), site.args.begin(), site.args.end());
        const YtdlpCommand command = build_ytdlp_command(job_.engine_dir, std::move(args), job_.url);
        info("title fetch via " + command.program_label());
        auto run = run_ytdlp(command, timeouts_.title_s);
        if (!run) {
            error("title fetch exec error: " + run.error());
            if (run.error().find("下载超时") != std::string::npos) hint = std::string(kTimeoutHint);
            return "";
        }
        const YtdlpOutput& out = run.value();
        if (out.exit_code != 0) {
            if (auto cls = classify_cookie_error(out.stderr_text)) {
                warn("cookie unavailable: " + std::string(*cls) + " — 会在最终结果里告诉用户");
                cookie_class = std::string(*cls);
            }
            if (classify_download_error(out.stderr_text) == download_error::kSiteLoginRequired)
                hint = std::string(kLoginHint);
            warn("title fetch failed (will use untitled folder): " + out.stderr_text);
            return "";
        }
        // A page of several media prints one title per item: the first names the folder.
        std::string_view printed = text::trim(out.stdout_text);
        return std::string(text::trim(printed.substr(0, printed.find('\n'))));
    }

    Attempt attempt(std::string_view cookie_source, bool with_format, std::uint64_t timeout_s, const char* log_label) {
        SiteArgs site = ytdlp_site_and_cookie_args(job_.url, cookie_source);
        std::vector<std::string> args = base_download_args();
        if (with_format) {
            auto format = ytdlp_format_args(job_.engine_dir, job_.audio_only);
            args.insert(args.end(), format.begin(), format.end());
        }
        args.insert(args.end(), site.args.begin(), site.args.end());
        YtdlpCommand command = build_ytdlp_command(job_.engine_dir, std::move(args), job_.url);
        command.command.working_dir_fd = folder_fd_.get();
        if (log_label) info(std::string(log_label) + " via " + command.program_label());
        auto run = run_ytdlp(command, timeout_s);
        Attempt a{Attempt::RunError, {}, {}, {}, {}};
        if (!run) {
            a.run_error = run.error();
            return a;
        }
        const YtdlpOutput& out = run.value();
        // What the user may be shown: a traceback of yt-dlp's own failure is one line there,
        // and whole in the log.
        a.stderr_text = without_report_advice(out.stderr_text);
        if (a.stderr_text != out.stderr_text) warn("yt-dlp said: " + text::escape_controls(out.stderr_text));
        if (out.exit_code != 0) {
            // A non-zero exit is a failure even when a path was printed: what it left is
            // not trusted as the download.
            a.kind = Attempt::Failed;
            if (a.stderr_text.empty()) a.stderr_text = "yt-dlp exited with code " + std::to_string(out.exit_code);
            return a;
        }
        const std::string printed = paths_below(out.stdout_text, folder_);
        DownloadedFiles found = find_downloaded_files(printed, folder_);
        if (!found.notes.empty()) warn(found.notes);
        if (!found.paths.empty()) {
            a.kind = Attempt::Files;
            a.files = std::move(found.paths);
        } else {
            a.kind = Attempt::NoFile;
            a.no_file_error = describe_missing_download(
                printed, folder_, found.notes.empty() ? std::nullopt : std::optional(found.notes));
        }
        return a;
    }

    Outcome attempt_chain() {
        // First attempt, without cookies.
        Attempt first = attempt("none", true, timeouts_.no_cookie_s, "no-cookie pre-attempt");
        switch (first.kind) {
        case Attempt::RunError:
            warn("no-cookie pre-attempt exec error, will try cookies");
            break;
        case Attempt::Failed: {
            const std::string lowered = text::ascii_lower(first.stderr_text);
            if (contains_any(lowered, kLoginWords)) {
                info("no-cookie failed with auth-required, trying cookies: " + lowered);
                break;
            }
            error("no-cookie failed with non-auth error (" + lowered + "), giving up");
            return fail(lowered);
        }
        case Attempt::Files:
            info("download ok (no-cookie, public video): " + quoted_list(first.files));
            return success(first.files);
        case Attempt::NoFile:
            error("no-cookie 下载成功但找不到产物（不静默）");
            return fail(first.no_file_error);
        }

        // Main attempt, with the job's browser.
        Attempt main = attempt(job_.browser_spec, true, timeouts_.main_s, "main download");
        std::string main_error;
        switch (main.kind) {
        case Attempt::RunError:
            error("download exec error: " + main.run_error);
            return fail(main.run_error);
        case Attempt::Failed:
            error("download failed: " + main.stderr_text);
            main_error = main.stderr_text;
            if (!contains_cookie_word(text::ascii_lower(main_error))) return fail(main_error);
            break;
        case Attempt::Files:
            info("download ok: " + quoted_list(main.files));
            return success(main.files);
        case Attempt::NoFile:
            error("下载成功但找不到产物（不静默）");
            return fail(main.no_file_error);
        }

        // Each detected browser in turn.
        if (network::browser_cookies_enabled()) {
            const auto browsers = detect_cookie_browsers();
            std::vector<std::string> names;
            for (const auto& b : browsers) names.push_back(b.name);
            warn("cookie failed, fallback chain over DETECTED browsers: " + quoted_list(names));
            for (const CookieBrowser& browser : browsers) {
                Attempt a = attempt(browser.cookie_source, true, timeouts_.browser_s, nullptr);
                if (a.kind == Attempt::RunError) {
                    error("cookie fallback: " + browser.name + " exec error: " + a.run_error);
                    continue;
                }
                if (a.kind == Attempt::Failed) {
                    const std::string lowered = text::ascii_lower(a.stderr_text);
                    if (contains_cookie_word(lowered)) {
                        info("cookie fallback: " + browser.name + " also failed (cookie err), trying next");
                        continue;
                    }
                    error("cookie fallback: " + browser.name + " failed with non-cookie error: " + lowered);
                    return fail(lowered + " (browser: " + browser.name + ")");
                }
                if (a.kind == Attempt::Files) {
                    info("cookie fallback: " + browser.name + " succeeded -> " + quoted_list(a.files));
                    info("auto fallback saved download via " + browser.name + " cookies");
                    return success(a.files);
                }
                error("cookie fallback " + browser.name + " 成功但找不到产物（不静默）");
                return fail(a.no_file_error);
            }
        }

        // Last attempt: without cookies and without format options.
        warn("all browser cookies failed, trying public video path (no cookie)");
        Attempt last = attempt("none", false, timeouts_.last_s, nullptr);
        switch (last.kind) {
        case Attempt::RunError:
            error("no-cookie fallback exec error: " + last.run_error);
            return fail(main_error + " (exec: " + last.run_error + ")");
        case Attempt::Failed:
            error("no-cookie fallback also failed: " + last.stderr_text);
            return fail(main_error + " (no-cookie retry: " + last.stderr_text + ")");
        case Attempt::Files:
            info("no-cookie fallback succeeded: " + quoted_list(last.files));
            return success(last.files);
        case Attempt::NoFile:
            error("最后一次 no-cookie 尝试成功但找不到产物（不静默）");
            return fail(last.no_file_error);
        }
        return fail("unreachable");
    }

    // A save-folder download whose title was unknown: its file moves into a folder named
    // after the file's stem. Nothing that exists already is replaced.
    void rename_untitled(std::vector<std::string>& files) {
        if (job_.audio_only || folder_name_ != "untitled" || files.empty()) return;
        const fs::path old_path(files.front());
        if (!old_path.has_filename() || !old_path.has_stem()) return;
        const std::string file_name = old_path.filename().string();
        const std::string stem = old_path.stem().string();
        if (!text::is_valid_utf8(file_name) || !text::is_valid_utf8(stem)) return;
        const std::string new_folder_name = title_to_folder_name(stem);
        const fs::path new_folder = fs::path(job_.save_path) / new_folder_name;
        const fs::path new_path = new_folder / file_name;
        std::error_code ec;
        if (new_folder == folder_ || fs::exists(fs::symlink_status(new_path, ec))) return;
        if (auto made = make_download_folder(new_folder); !made) {
            warn("file left in '" + folder_name_ + "': " + made.error());
            return;
        }
        // link + unlink: the move fails rather than replacing a file that appeared meanwhile.
        fs::create_hard_link(old_path, new_path, ec);
        if (ec) return;
        fs::remove(old_path, ec);
        info("folder renamed untitled -> '" + new_folder_name + "', file moved");
        files.front() = new_path.string();
        fs::remove(folder_, ec);  // only when empty
    }

    void check_audio(Outcome& outcome) {
        const auto ffmpeg = find_ffmpeg();
        if (!ffmpeg) return;
        const std::string& file = outcome.files->front();
        if (has_audio_stream(*ffmpeg, file) != AudioCheck::No) {
            info("audio stream check passed: " + file);
            return;
        }
        warn("downloaded file has NO audio stream: " + file);
        std::error_code ec;
        fs::remove(file, ec);
        outcome.files.reset();
        outcome.error = std::string(kNoAudioError);
        outcome.no_audio = true;
    }

    void remove_fresh_folder_when_empty() {
        if (!made_fresh_folder_ || folder_.empty()) return;
        std::error_code ec;
        fs::remove(folder_, ec);  // fails, as wanted, while other files are in it
    }

    const DownloadJob& job_;
    const DownloadTimeouts& timeouts_;
    std::string folder_name_;
    fs::path folder_;
    UniqueFd folder_fd_;  // the media folder, held from its making
    std::unique_ptr<TempPathHold> in_use_;
    bool made_fresh_folder_ = false;
};

}  // namespace

void download_worker(DownloadJob job, const DownloadTimeouts& timeouts) {
    DownloadBusyGuard guard(job.download_busy, job.download_started_at, job.busy_token);
    info("download_url thread start: url=" + job.url + ", save_path='" + job.save_path + "'");

    std::optional<std::string> title_hint;
    std::optional<std::string> title_cookie_class;
    Outcome outcome = Worker(job, timeouts).run(title_hint, title_cookie_class);

    DownloadBusyGuard::release_busy_flag(*job.download_busy, *job.download_started_at, job.busy_token);
    guard.released = true;

    auto results = job.download_results->lock();
    auto entry = results->find(job.task_id);
    if (entry != results->end()) {
        DownloadResult& r = entry->second;
        if (outcome.files && !outcome.files->empty()) {
            r.file_path = outcome.files->front();
            if (outcome.files->size() >= 2) {
                info("多产物下载：file_paths 交给前端一并入队（" + std::to_string(outcome.files->size()) + " 个）");
                r.file_paths = *outcome.files;
            }
        } else {
            std::string text = outcome.error.value_or("download failed");
            if (title_hint && text.find(*title_hint) == std::string::npos) text = *title_hint + "\n" + text;
            const auto site = lookup_site(job.url);
            if (site) {
                r.site_zh = std::string(site->site_zh);
                r.site_en = std::string(site->site_en);
            }
            if (outcome.no_audio) {
                r.error_code = std::string(download_error::kDownloadNoAudio);
            } else if (auto cls = classify_download_error(text)) {
                r.error_code = std::string(*cls);
                info("download failure classified: " + r.error_code.value() +
                     " (site=" + (site ? std::string(site->key) : "-") + ")");
            }
            if (title_cookie_class) {
                r.cookie_code = title_cookie_class;
            } else if (auto cls = classify_cookie_error(text)) {
                r.cookie_code = std::string(*cls);
            }
            r.error = text;
        }
        r.done = true;
    }
    info("download_url thread done");
}

}  // namespace voxloom::app
