#include "app/online/download_worker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string_view>
#include <system_error>

#include "app/core/temp_in_use.h"
#include "app/online/cookie_browsers.h"
#include "app/online/download_files.h"
#include "app/online/ytdlp_command.h"
#include "common/clock.h"
#include "common/download_errors.h"
#include "common/files.h"
#include "common/listed_files.h"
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

// Whether the entry `name` of `parent` is still the open folder `held`.
bool is_held_folder(int parent, const std::string& name, int held) {
    struct stat now {}, open_one {};
    return ::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(held, &open_one) == 0 &&
           S_ISDIR(now.st_mode) && now.st_dev == open_one.st_dev && now.st_ino == open_one.st_ino;
}

// Where the held folder `held`, named `named` when it was made, lies now: that name while
// the walk from the top still leads to it, else where the system finds it (renamed since,
// by whoever may write its parent); nothing when it is gone.
std::optional<fs::path> landed_folder(int held, const fs::path& named) {
    if (auto again = files::hold_folder(named, false)) {
        struct stat now {}, open_one {};
        if (::fstat(again.value().get(), &now) == 0 && ::fstat(held, &open_one) == 0 && now.st_dev == open_one.st_dev &&
            now.st_ino == open_one.st_ino)
            return named;
    }
    return files::current_path_of(held);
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

        fs::path save_folder;
        if (job_.audio_only) {
            auto root = online_audio_root();
            if (!root) {
                error("no private temporary folder: " + root.error());
                return fail("Failed to create folder for the audio: " + root.error());
            }
            save_folder = root.value();
            folder_ = save_folder / (folder_name_ + "-" + std::to_string(now_seconds()));
            in_use_ = std::make_unique<TempPathHold>(folder_);  // temp cleaning spares a running download
        } else {
            save_folder = job_.save_path;
            folder_ = save_folder / folder_name_;
        }
        info("creating folder: '" + folder_.string() + "' (audio_only=" + (job_.audio_only ? "true" : "false") + ")");
        // The save folder is held once, walked from the top (made with its parents, as the
        // user chose that path): a link another user put at it or at any folder above it
        // is refused by its path. The media's folder is made in it and held from its
        // making; every later step names an entry of one of the two.
        auto save = files::hold_folder(save_folder, true);
        if (!save) {
            error("folder create failed: " + save.error());
            return fail("Failed to create folder " + folder_.string() + ": " + save.error());
        }
        save_fd_ = std::move(save.value());
        item_name_ = folder_.filename().string();
        const bool existed = files::has_entry(save_fd_.get(), item_name_);
        auto made = files::make_own_folder(save_fd_.get(), item_name_, folder_);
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
        if (outcome.files) answer_where_landed(outcome);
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
        const HeldFolder held{folder_fd_.get(), folder_};
        DownloadedFiles found = find_downloaded_files(printed, held);
        if (!found.notes.empty()) warn(found.notes);
        // Only files of the user's own: one another user put in the folder is not the download.
        std::erase_if(found.paths, [this](const std::string& path) {
            struct stat info {};
            const std::string name = fs::path(path).filename().string();
            if (::fstatat(folder_fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return true;
            if (auto refused = files::entry_refusal(info, files::EntryKind::File, path)) {
                warn(*refused);
                return true;
            }
            return false;
        });
        if (!found.paths.empty()) {
            a.kind = Attempt::Files;
            a.files = std::move(found.paths);
        } else {
            a.kind = Attempt::NoFile;
            a.no_file_error = describe_missing_download(
                printed, held, found.notes.empty() ? std::nullopt : std::optional(found.notes));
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
        if (new_folder_name == folder_name_) return;
        const fs::path new_folder = folder_.parent_path() / new_folder_name;
        auto made = files::make_own_folder(save_fd_.get(), new_folder_name, new_folder);
        if (!made) {
            warn("file left in '" + folder_name_ + "': " + made.error());
            return;
        }
        const int to = made.value().get();
        if (files::has_entry(to, file_name)) return;
        // link + unlink: the move fails rather than replacing a file that appeared meanwhile.
        if (::linkat(folder_fd_.get(), file_name.c_str(), to, file_name.c_str(), 0) != 0) return;
        (void)::unlinkat(folder_fd_.get(), file_name.c_str(), 0);
        info("folder renamed untitled -> '" + new_folder_name + "', file moved");
        files.front() = (new_folder / file_name).string();
        moved_fd_ = std::move(made.value());
        moved_folder_ = new_folder;
        // Only when empty, and only while the name is still the folder this run holds.
        if (is_held_folder(save_fd_.get(), item_name_, folder_fd_.get()))
            (void)::unlinkat(save_fd_.get(), item_name_.c_str(), AT_REMOVEDIR);
    }

    // The held folder a file of the outcome lies in.
    const UniqueFd& folder_of(const std::string& file) const {
        return moved_fd_ && fs::path(file).parent_path() == moved_folder_ ? moved_fd_ : folder_fd_;
    }

    void check_audio(Outcome& outcome) {
        const auto ffmpeg = find_ffmpeg();
        if (!ffmpeg) return;
        const std::string& file = outcome.files->front();
        const int folder = folder_of(file).get();
        const std::string name = fs::path(file).filename().string();
        // ffmpeg reads the file itself, through this process's open descriptor, and only
        // that file is removed: nothing another user put at its name or its folder's.
        UniqueFd opened(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat probed {};
        if (!opened || ::fstat(opened.get(), &probed) != 0 ||
            files::entry_refusal(probed, files::EntryKind::File, file).has_value()) {
            warn("audio stream not checked, the file cannot be opened as the download: " + file);
            return;
        }
        const auto through = files::path_through_proc(opened.get());
        if (!through || has_audio_stream(*ffmpeg, through.value()) != AudioCheck::No) {
            info("audio stream check passed: " + file);
            return;
        }
        warn("downloaded file has NO audio stream: " + file);
        struct stat now {};
        if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == probed.st_dev &&
            now.st_ino == probed.st_ino)
            (void)::unlinkat(folder, name.c_str(), 0);
        outcome.files.reset();
        outcome.error = std::string(kNoAudioError);
        outcome.no_audio = true;
    }

    void remove_fresh_folder_when_empty() {
        if (!made_fresh_folder_ || !folder_fd_) return;
        // Fails, as wanted, while other files are in it; and only the folder this run made.
        if (is_held_folder(save_fd_.get(), item_name_, folder_fd_.get()))
            (void)::unlinkat(save_fd_.get(), item_name_.c_str(), AT_REMOVEDIR);
    }

    // The files as the page will find them: in the folder the run holds, wherever that
    // folder lies now (a folder renamed away meanwhile, and another put at its name, is
    // not where the download is).
    void answer_where_landed(Outcome& outcome) {
        const auto folder_now = landed_folder(folder_fd_.get(), folder_);
        std::optional<fs::path> moved_now;
        if (moved_fd_) moved_now = landed_folder(moved_fd_.get(), moved_folder_);
        std::vector<std::string> answered;
        for (const std::string& file : *outcome.files) {
            const bool moved = &folder_of(file) == &moved_fd_;
            const std::optional<fs::path>& now = moved ? moved_now : folder_now;
            if (!now) {
                warn("the download's folder is gone: " + file);
                continue;
            }
            const fs::path path = *now / fs::path(file).filename();
            if (path != fs::path(file)) warn("the download's folder was moved meanwhile: " + file + " is " + path.string());
            answered.push_back(path.string());
        }
        if (answered.empty()) {
            outcome.files.reset();
            outcome.error = "the folder " + folder_.string() + " was removed while the download ran";
            return;
        }
        outcome.files = std::move(answered);
    }

    const DownloadJob& job_;
    const DownloadTimeouts& timeouts_;
    std::string folder_name_;
    fs::path folder_;
    std::string item_name_;  // the media folder's name in the save folder
    UniqueFd save_fd_;    // the save folder (the audio folder for audio only), held from the top
    UniqueFd folder_fd_;  // the media folder, held from its making
    fs::path moved_folder_;  // where an untitled download's file went, and that folder held
    UniqueFd moved_fd_;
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
