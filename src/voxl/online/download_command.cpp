// voxl download: parse → find yt-dlp → folder → one yt-dlp run for all links, its
// output relayed as it comes → summary (or one JSON object) → advice after a failure.
#include "voxl/online/download_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <vector>
#include <system_error>

#include "common/download_errors.h"
#include "common/files.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/child_command.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/process/start_error.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/shown_name.h"
#include "voxl/online/media_text.h"
#include "voxl/online/probe_command.h"
#include "voxl/online/site_advice.h"
#include "voxl/online/ytdlp_args.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr OptionSpec kOptions[] = {
    {"output", "dir", "where to save (default: current directory)"},
    {"list", "", "only list entries as \"URL<TAB>title\" (no download)"},
    {"limit", "n", "process at most n entries (try a small run first)"},
    {"archive", "file", "resume ledger (default <output>/.voxl-download-archive.txt)"},
    {"cookies-from-browser", "b", "read cookies from a browser (edge/chrome/firefox/...)"},
    {"cookies", "file", "use a cookies.txt instead"},
    {"audio-format", "fmt", "re-encode audio (mp3/m4a/...; needs ffmpeg)"},
    {"keep-video", "", "fetch video+audio instead of audio only"},
    {"sleep", "sec", "delay between requests (default 1, avoids HTTP 412)"},
};

constexpr const char* kArchiveName = ".voxl-download-archive.txt";
constexpr std::size_t kKeptErrorLines = 400;
// What yt-dlp prints for each finished file: one JSON object with the file's path and what
// its archive line is made of ("<extractor key in lower case> <id>"), so that only the
// entries whose file is taken are kept in the archive.
constexpr const char* kFetchedLine = "after_move:%(.{filepath,id,extractor_key})j";

// The generic extractor names a plain file link by its file stem, so /a/talk.mp3 and
// /b/talk.mp3 would share one archive entry and the second would never be fetched. For
// that extractor the id (and so the archive entry) becomes the page link itself.
constexpr const char* kGenericIdFromLink = "%(extractor_key)s\x1f%(webpage_url)s:^Generic\x1f(?P<id>.+)$";

std::string help_text() {
    std::string out =
        "voxl download -- turn URLs into files (uses the system's yt-dlp, linked as engine/yt-dlp)\n\n"
        "USAGE\n  voxl download <url>... [options]\n\nOPTIONS\n";
    out += "  -o, --output <dir>              where to save (default: current directory)\n";
    out += "      --list                      only list entries as \"URL<TAB>title\" (no download)\n";
    out += "      --limit <n>                 process at most n entries (try a small run first)\n";
    out += "      --archive <file>            resume ledger (default <output>/.voxl-download-archive.txt)\n";
    out += "      --cookies-from-browser <b>  read cookies from a browser (edge/chrome/firefox/...)\n";
    out += "      --cookies <file>            use a cookies.txt instead\n";
    out += "      --audio-format <fmt>        re-encode audio (mp3/m4a/...; needs ffmpeg)\n";
    out += "      --keep-video                fetch video+audio instead of audio only\n";
    out += "      --sleep <sec>               delay between requests (default 1, avoids HTTP 412)\n\n";
    out += "OUTPUT CONTRACT\n"
           "  Downloaded file paths go to STDOUT, one per line; progress/logs go to STDERR.\n"
           "  With --json only a single JSON object is printed.\n\n";
    out += "EXAMPLES\n"
           "  # see how many entries a creator has before committing\n"
           "  voxl download --list --limit 20 \"https://space.example.com/<UID>/video\"\n\n"
           "  # audio only (resumable), then transcribe the whole folder in one pass\n"
           "  voxl download -o ~/av/audio \"https://space.example.com/<UID>/video\"\n"
           "  voxl transcribe ~/av/audio -f srt -f json -o ~/av/out\n\n"
           "  # login-only content: browser cookies (close the browser first, or the cookie DB is locked)\n"
           "  voxl download --cookies-from-browser firefox -o ~/av/audio \"<url>\"\n\n";
    out += "SEE ALSO\n"
           "  voxl probe   — check duration and subtitles first\n"
           "  voxl grab    — go straight from URLs to transcripts (subtitles first, resumable)\n\n";
    return out;
}

// The archive the user names (or the default one in the output folder).
fs::path archive_path(const ParsedArgs& parsed, const DownloadPlan& plan) {
    return option_value(parsed, "archive").value_or((fs::path(plan.output) / kArchiveName).string());
}

// The output folder as yt-dlp, started elsewhere, is told it: the path to the folder held
// open, else its full name.
std::string home_path(const DownloadPlan& plan) {
    if (plan.held_output) return *plan.held_output;
    std::error_code ec;
    const fs::path full = fs::absolute(plan.output, ec);
    return ec ? plan.output : full.string();
}

// A path yt-dlp printed below the full name of the output folder, shown below the output
// folder as the user named it.
std::string shown_output_path(const std::string& printed, const DownloadPlan& plan) {
    std::string home = home_path(plan);
    if (!home.empty() && home.back() != '/') home += '/';
    if (!printed.starts_with(home)) return printed;
    return (fs::path(plan.output) / printed.substr(home.size())).string();
}

// The value of every "--cookies" in `args` by its full name.
void cookie_files_from_here(std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--cookies") {
            std::error_code ec;
            const fs::path full = fs::absolute(args[i + 1], ec);
            if (!ec) args[i + 1] = full.string();
        }
}

// What a download run holds while yt-dlp works: its folder of partial files and the
// archive it writes back to at the end.
struct PreparedOutput {
    voxloom::UniqueFd output;  // the output folder, held from the check on
    voxloom::UniqueFd partial;
    voxloom::files::HeldName archive;  // the archive's folder, held before it is read, and its name there
    std::string archived;  // what the archive held before the run
};

// The archive's folder, held once: the output folder the run holds when the archive lies
// there (the default), else its own folder, walked as the output folder is. The user's own
// links at its name are followed from there (a link the user made leads where the user
// meant); another user's link on the way or at its name is refused.
voxloom::Result<voxloom::files::HeldName> hold_archive(const ParsedArgs& parsed, const DownloadPlan& plan, int output) {
    const fs::path archive = archive_path(parsed, plan);
    if (archive.has_filename() && voxloom::files::same_folder_name(archive.parent_path(), plan.output))
        return voxloom::files::follow_own_name(output, archive.filename().string(), archive, false);
    return voxloom::files::hold_file_place(archive, false);
}

// What the archive at its held name holds: nothing when it is missing. It must be a regular
// file of the user's with no other name (a second name may be another user's doing
// wherever hard links are not protected: the archive would be a file of the user's that is
// no archive).
voxloom::Result<std::string> read_archive(const voxloom::files::HeldName& archive) {
    bool missing = false;
    auto file = voxloom::files::open_own_file(archive.folder.get(), archive.name, archive.shown, false, 0644, &missing);
    if (!file) {
        if (missing) return std::string();
        return voxloom::make_error(file.error());
    }
    struct stat info {};
    if (::fstat(file.value().get(), &info) != 0)
        return voxloom::make_error("cannot read " + archive.shown.string() + ": " + voxloom::os_error_text(errno));
    if (auto refused = voxloom::files::other_names_refusal(info, archive.shown)) return voxloom::make_error(*refused);
    int error = 0;
    auto content = voxloom::files::read_all_of(std::move(file).value(), &error);
    if (!content) return voxloom::make_error("cannot read " + archive.shown.string() + ": " + voxloom::os_error_text(error));
    return std::move(*content);
}

// The output folder may be one other users write to as well, and so may the archive's:
// both are held before anything is read or made in them, and everything of the run is done
// relative to them, whatever is put at their names meanwhile. yt-dlp appends to a copy of
// the archive in the folder of partial files, which is made ours alone; the copy takes the
// archive's place at the end.
voxloom::Result<PreparedOutput> prepare_output(const ParsedArgs& parsed, const DownloadPlan& plan) {
    const fs::path output(plan.output);
    auto folder = voxloom::files::hold_folder(output);
    if (!folder) return voxloom::make_error(folder.error());
    auto archive = hold_archive(parsed, plan, folder.value().get());
    if (!archive) return voxloom::make_error(archive.error());
    auto archived = read_archive(archive.value());
    if (!archived) return voxloom::make_error(archived.error());
    auto partial =
        voxloom::files::make_private_folder_at(folder.value().get(), kPartialFolderName, output / kPartialFolderName);
    if (!partial) return voxloom::make_error(partial.error());
    if (auto copied = voxloom::files::write_atomic_at(partial.value().get(), kArchiveName, archived.value(), 0600); !copied)
        return voxloom::make_error("cannot write " + (output / kPartialFolderName / kArchiveName).string() + ": " +
                                   copied.error());
    return PreparedOutput{std::move(folder.value()), std::move(partial.value()), std::move(archive.value()),
                          std::move(archived.value())};
}

// A file yt-dlp reports as finished: its path as printed, and its archive line (none when
// the line is not what kFetchedLine makes, such as a bare path).
struct FetchedFile {
    std::string path;
    std::optional<std::string> archive_line;
};

FetchedFile fetched_file(const std::string& printed) {
    const auto object = voxloom::json::parse(printed);
    if (!object || !object->is_object()) return {printed, std::nullopt};
    const auto path = voxloom::json::string_member(*object, "filepath");
    if (!path) return {printed, std::nullopt};
    const auto id = voxloom::json::string_member(*object, "id");
    const auto extractor = voxloom::json::string_member(*object, "extractor_key");
    if (!id || !extractor || id->empty()) return {*path, std::nullopt};
    return {*path, voxloom::text::ascii_lower(*extractor) + " " + *id};
}

// The lines of `text`, each without its line end; a last line without one counts.
std::vector<std::string> archive_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(voxloom::text::trim(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The archive as it was, with the lines yt-dlp appended to its copy for the files this run
// took (`accepted`): an entry whose file was refused, or that yt-dlp recorded without
// reporting a file, is fetched again by the next run rather than counted done.
voxloom::Status keep_archive(const PreparedOutput& prepared, const DownloadPlan& plan,
                             const std::set<std::string>& accepted) {
    const fs::path copy = fs::path(plan.output) / kPartialFolderName / kArchiveName;
    int error = 0;
    auto content = voxloom::files::read_all_at(prepared.partial.get(), kArchiveName, &error);
    if (!content) return voxloom::make_error("cannot read " + copy.string() + ": " + voxloom::os_error_text(error));
    const std::string_view appended = std::string_view(*content).starts_with(prepared.archived)
                                          ? std::string_view(*content).substr(prepared.archived.size())
                                          : std::string_view(*content);
    const std::vector<std::string> before = archive_lines(prepared.archived);
    const std::set<std::string> known(before.begin(), before.end());
    std::string kept = prepared.archived;
    for (const std::string& line : archive_lines(appended)) {
        if (line.empty() || known.contains(line) || !accepted.contains(line)) continue;
        if (!kept.empty() && kept.back() != '\n') kept += '\n';
        kept += line + '\n';
    }
    if (kept == prepared.archived) return voxloom::Status::success();
    // Back into the folder it was read from, whatever is put at that folder's name meanwhile.
    const voxloom::files::HeldName& archive = prepared.archive;
    if (auto written = voxloom::files::write_atomic_at(archive.folder.get(), archive.name, kept); !written)
        return voxloom::make_error("cannot write " + archive.shown.string() + ": " + written.error());
    return voxloom::Status::success();
}

// The folder of partial files once the run is over. After a run that went well it holds
// nothing of use and goes; after one that failed, the partial downloads stay for the next
// run to resume, but not the archive's copy, which would only grow stale.
void clear_partial_folder(const PreparedOutput& prepared, const DownloadPlan& plan, bool run_succeeded) {
    const fs::path shown = fs::path(plan.output) / kPartialFolderName;
    if (run_succeeded) {
        if (auto removed = voxloom::files::remove_own_folder(prepared.output.get(), kPartialFolderName, shown); !removed)
            print_warning(removed.error());
        return;
    }
    (void)::unlinkat(prepared.partial.get(), kArchiveName, 0);  // ours alone: the folder is private
    (void)::unlinkat(prepared.output.get(), kPartialFolderName, AT_REMOVEDIR);  // only when nothing else is left
}

// Why the file yt-dlp reports as fetched (`printed`, shown as `shown`) is not one: at its
// name lies what another user put there (a link, a FIFO, a file of theirs), which yt-dlp
// took for the finished file.
std::optional<std::string> not_fetched(const std::string& printed, const std::string& shown) {
    struct stat info {};
    if (::lstat(printed.c_str(), &info) != 0) return "cannot read " + shown + ": " + voxloom::os_error_text(errno);
    return voxloom::files::entry_refusal(info, voxloom::files::EntryKind::File, shown);
}

}  // namespace

std::vector<std::string> download_args(const ParsedArgs& parsed, const DownloadPlan& plan) {
    std::vector<std::string> args = {"--no-update", "--extractor-retries", "3",  "--encoding",
                                     "utf-8",       "--user-agent",        kYtdlpUserAgent};
    if (plan.list) {
        args.insert(args.end(), {"--flat-playlist", "--skip-download", "--print", "%(webpage_url)s\t%(title)j"});
    } else {
        // yt-dlp starts inside the held folder of partial files (a relative temp path would be
        // read as one below the home path): a folder renamed away meanwhile, or a link put at
        // its name, takes none of the partial files. It appends to the copy of the archive
        // there, named relative to it.
        args.insert(args.end(), {"--paths", "home:" + home_path(plan), "--paths", std::string("temp:") + voxloom::ChildCommand::kOwnWorkingFolder,
                                 "-o", voxloom::ytdlp_title_template()});
        const std::vector<std::string> cleaning = voxloom::ytdlp_title_cleaning_args();
        args.insert(args.end(), cleaning.begin(), cleaning.end());
        args.insert(args.end(), {"--download-archive", kArchiveName, "--parse-metadata", kGenericIdFromLink});
        args.insert(args.end(), {"-f", has_flag(parsed, "keep-video") ? "bestvideo+bestaudio/best" : "bestaudio/best"});
        args.insert(args.end(), {"--print", kFetchedLine});
        args.insert(args.end(), {"--sleep-requests", option_value(parsed, "sleep").value_or("1"), "--retry-sleep", "5"});
        if (auto format = option_value(parsed, "audio-format")) {
            args.insert(args.end(), {"-x", "--audio-format", *format});
            if (plan.ffmpeg) args.insert(args.end(), {"--ffmpeg-location", fs::absolute(*plan.ffmpeg).string()});
        }
    }
    if (auto limit = option_value(parsed, "limit")) args.insert(args.end(), {"--playlist-end", *limit});
    site_header_args(args, parsed.positionals);
    cookie_args(args, parsed);
    if (!plan.list) cookie_files_from_here(args);
    append_links(args, parsed.positionals);
    return args;
}

std::string listed_entry(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return shown_link(tsv_clean(line));
    return shown_link(line.substr(0, tab)) + "\t" + printed_text(line.substr(tab + 1));
}

int cmd_download(const std::vector<std::string>& words, const GlobalOptions& globals) {
    const auto start = start_command(words, kOptions, [] { return help_text(); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& args = *start.args;
    if (args.positionals.empty()) {
        print_error("download needs at least one URL");
        eprint_line("usage: voxl download <url>... [options]");
        return kExitUsage;
    }
    const auto ytdlp = find_ytdlp();
    if (!ytdlp) return kExitDownloadRefused;

    DownloadPlan plan;
    plan.list = has_flag(args, "list");
    plan.output = option_value(args, "output").value_or(".");
    if (!plan.list) {
        if (auto output = voxloom::files::make_output_folder(plan.output); !output) {
            print_error(output.error());
            return kExitFailure;
        }
        if (option_value(args, "audio-format")) {
            const auto ffmpeg = voxloom::locate_ffmpeg();
            if (!ffmpeg) {
                print_error("--audio-format needs ffmpeg, and none was found");
                eprint_line("  install the ffmpeg package (sudo apt install ffmpeg), or drop --audio-format");
                return kExitDownloadRefused;
            }
            if (!ffmpeg->on_path) plan.ffmpeg = ffmpeg->path.string();
        }
    }
    std::optional<PreparedOutput> prepared;
    if (!plan.list) {
        auto made = prepare_output(args, plan);
        if (!made) {
            print_error(made.error());
            return kExitFailure;
        }
        prepared = std::move(made.value());
        // yt-dlp moves the finished files into the output folder this process holds, by a
        // path that leads to the folder itself, not to whatever is put at its name.
        plan.held_output = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(prepared->output.get());
    }
    if (!globals.quiet && !globals.json)
        eprint_line(std::string("voxl: yt-dlp ") + (plan.list ? "listing" : "downloading") + " (" +
                    std::to_string(args.positionals.size()) + " url(s))");

    voxloom::ChildCommand command;
    command.program = ytdlp->string();
    command.args = download_args(args, plan);
    if (prepared) command.working_dir_fd = prepared->partial.get();
    std::vector<std::string> items;
    std::set<std::string> seen_paths;
    std::size_t refused_items = 0;
    std::set<std::string> accepted;  // the archive lines of the files taken
    std::vector<std::string> kept_errors;
    voxloom::RunOptions run;
    run.on_stdout_line = [&](std::string_view line) {
        if (voxloom::text::is_blank(line)) return;
        const std::string trimmed(voxloom::text::trim(line));
        const FetchedFile fetched = plan.list ? FetchedFile{trimmed, std::nullopt} : fetched_file(trimmed);
        const std::string& printed = fetched.path;
        const std::string item = plan.list ? listed_entry(printed) : shown_output_path(printed, plan);
        if (!plan.list) {
            if (auto refused = not_fetched(printed, item)) {
                print_error(*refused);
                ++refused_items;
                return;
            }
            if (fetched.archive_line) accepted.insert(*fetched.archive_line);
        }
        items.push_back(item);
        // yt-dlp keeps a file it finds under the name it wants, reports that file again and
        // records the second entry in the archive as fetched: two entries with the same
        // title leave one file, and the second would never be fetched without this word.
        if (!plan.list && !seen_paths.insert(item).second)
            print_warning("two entries share the file name " + shown_name(item) +
                          ": only the first was kept (fetch them into separate folders)");
        if (!globals.json) {
            // A listed entry's fields keep the tab between them; each is shown escaped.
            std::string shown;
            for (std::size_t start = 0;;) {
                const std::size_t tab = plan.list ? item.find('\t', start) : std::string::npos;
                shown += shown_name(std::string_view(item).substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                shown += '\t';
                start = tab + 1;
            }
            print_stdout(shown + "\n");
            std::fflush(stdout);  // each path the moment it is known
        }
    };
    voxloom::DownloaderErrorLines error_lines;
    run.on_stderr_line = [&](std::string_view line) {
        const std::string shown = error_lines.shown(line).value_or("");
        if (voxloom::text::is_blank(shown)) return;
        eprint_line(shown);
        if (kept_errors.size() < kKeptErrorLines) kept_errors.emplace_back(shown);
    };
    // In the program's job: when voxl dies, yt-dlp and the ffmpeg it started end too.
    run.job = &voxloom::process_job();
    auto result = voxloom::run_process(command, run);
    if (!result) {
        print_error("failed to start yt-dlp: " + voxloom::start_error_cause(result.error(), command.program));
        return kExitFailure;
    }
    bool success = result.value().status.success() && refused_items == 0;
    if (prepared) {
        if (auto kept = keep_archive(*prepared, plan, accepted); !kept) {
            print_error(kept.error());
            success = false;
        }
        clear_partial_folder(*prepared, plan, success);
    }

    if (globals.json) {
        voxloom::Json summary{{"command", "download"},
                              {"count", items.size()},
                              {"items", items},
                              {"mode", plan.list ? "list" : "download"},
                              {"success", success}};
        print_stdout_exact(voxloom::json::to_compact(summary) + "\n");
        return success ? kExitSuccess : kExitFailure;
    }
    if (!globals.quiet)
        eprint_line(std::string("voxl: ") + (success ? "done," : "FAILED,") + " " + std::to_string(items.size()) +
                    " item(s)");
    if (success) return kExitSuccess;
    std::string error_text;
    for (std::size_t i = 0; i < kept_errors.size(); ++i) error_text += (i ? "\n" : "") + kept_errors[i];
    explain_site_error(args.positionals.front(), error_text);
    return kExitFailure;
}

}  // namespace voxl
