// voxl grab: parse → numbers → tools and folders → lock → list each link → limit and
// de-duplicate → manifest → each entry (cached, or attempts with retries, saved after
// each) → index → paths and summary.
#include "voxl/grab/grab_command.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <system_error>
#include <thread>

#include "common/engine_paths.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/files.h"
#include "common/own_entries.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/shown_name.h"
#include "voxl/grab/grab_entry.h"
#include "voxl/grab/grab_index.h"
#include "voxl/grab/grab_lock.h"
#include "voxl/grab/grab_manifest.h"
#include "voxl/grab/grab_options.h"
#include "voxl/online/media_text.h"
#include "voxl/online/site_advice.h"
#include "voxl/online/ytdlp_args.h"
#include "voxl/transcribe/transcribe_command.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

// Options accepted by grab; entries with an empty second field are flags read with has_flag, the
// others carry a value read with option_value.
constexpr OptionSpec kGrabOptions[] = {
    {"output", "dir", ""},       {"manifest", "file", ""}, {"lang", "codes", ""},   {"limit", "n", ""},
    {"max-duration", "sec", ""}, {"language", "code", ""}, {"cookies", "file", ""}, {"cookies-from-browser", "b", ""},
    {"sleep", "sec", ""},        {"retries", "n", ""},     {"retry-sleep", "sec", ""},
    {"diarize", "", ""},         {"no-subs", "", ""},      {"no-asr", "", ""},      {"force", "", ""},
    {"with-txt", "", ""},
};

// Upper bound in seconds for one retry wait, as the help text states.
constexpr std::uint64_t kMaxRetryPauseS = 600;

// Returned through the help callback of start_command; the defaults it quotes for --output, --lang
// and --language match the value_or fallbacks in cmd_grab.
const char* kHelp =
    "voxl grab — URLs to transcripts, subtitles first, resumable\n"
    "\n"
    "USAGE\n"
    "  voxl grab <url>... [options]\n"
    "\n"
    "OPTIONS\n"
    "  -o, --output <dir>         output dir (default: ./transcripts)\n"
    "      --manifest <file>      JSONL state file (default: <output>/manifest.jsonl)\n"
    "      --lang <codes>         subtitle languages, comma separated, exact codes only\n"
    "                             (default: zh-Hans,zh-CN,zh-TW,zh,en — never \"all\")\n"
    "      --limit <n>            process at most n entries (try a small run first)\n"
    "      --max-duration <sec>   only the first n seconds of audio (sample first!)\n"
    "                             keep it >= 60s: very short samples can come back empty\n"
    "      --diarize              label speakers (ASR path only; costs ~2.5x)\n"
    "      --language <code>      spoken language for ASR (default: zh)\n"
    "      --no-subs              skip the subtitle attempt, always use ASR\n"
    "      --no-asr               only take subtitles; skip when there are none\n"
    "      --with-txt             also write a plain .txt next to the .md\n"
    "      --force                redo entries already marked done\n"
    "      --retries <n>          retries per entry on 412/429/timeout (default 2)\n"
    "      --retry-sleep <sec>    backoff base, grows x3 (default 30; capped at 600)\n"
    "      --sleep <sec>          delay between entries (default 2)\n"
    "      --cookies-from-browser <b> / --cookies <file>   same as download\n"
    "\n"
    "OUTPUT (one video = one markdown you can feed straight into your RAG)\n"
    "  <title>.md      YAML front-matter (source_uri/source_title/source_type=webclip/\n"
    "                  channel/duration/published_at/subs_source/model/diarization)\n"
    "                  + `## [mm:ss] snippet` sections — this is what the RAG side\n"
    "                  turns into heading_path.\n"
    "  <title>.srt     timestamped transcript (kept for verification)\n"
    "  _index.md       index of every finished entry (titles, durations, links)\n"
    "  manifest.jsonl  state machine: status / attempts / error_code / artifact paths\n"
    "  _raw/<id>/      intermediate files (audio, raw subs) — do NOT feed to the RAG\n"
    "\n"
    "STDOUT: absolute path of every .md produced this run (cached ones included).\n"
    "STDERR: progress and the final summary.\n"
    "\n"
    "PRACTICE\n"
    "  voxl probe \"<url>\"                    # how many, how long, any subtitles?\n"
    "  voxl grab --limit 2 --max-duration 300 \"<url>\"   # small sample first\n"
    "  voxl grab -o ~/RAG/corpus \"<url>\"                # the real run (resumable)\n"
    "  voxl grab --force -o ~/RAG/corpus \"<url>\"        # redo everything\n"
    "\n"
    "NOTE\n"
    "  Transcripts are machine-generated: names, terms and numbers may be wrong.\n"
    "  Do not cite them as authoritative.\n"
    "\n";

// A number option: trimmed, read as a finite decimal number.
std::optional<double> read_number(const std::string& value) {
    // Surrounding blanks are allowed, but an empty value is refused rather than read as zero.
    const std::string s(voxloom::text::trim(value));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole text must be consumed and finite: "5s" and "inf" are refused, while strtod still
    // accepts forms such as "1e2" (100).
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Clamps a parsed number into T: negative becomes 0, fractions are floored, and anything at or
// above T's maximum becomes that maximum, so a huge --limit cannot overflow the cast.
template <class T>
T whole_part(double v) {
    const double x = std::floor(std::max(v, 0.0));
    if (x >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

void sleep_ms(std::uint64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Keeps only the last non-blank line of a multi-line message, e.g. the final error line of a
// tool's output, for the manifest's error field.
std::string last_line(const std::string& message) {
    std::string_view s = voxloom::text::trim(message);
    const std::size_t nl = s.rfind('\n');
    if (nl != std::string_view::npos) s = s.substr(nl + 1);
    return std::string(voxloom::text::trim(s));
}

// One grab run over all links: lists entries, then walks them in order against the manifest
// records, processing each entry not yet done and saving the manifest after every processed entry,
// and finally writes the index and prints the paths and summary.
class GrabRun {
public:
    GrabRun(GrabOptions options, const GlobalOptions& globals, fs::path manifest, ManifestPlace place, GrabLock lock,
            std::optional<std::uint64_t> limit, std::optional<std::string> sleep_text, const ParsedArgs& parsed)
        : options_(std::move(options)),
          globals_(globals),
          manifest_(std::move(manifest)),
          manifest_file_(std::move(place)),
          lock_(std::move(lock)),
          limit_(limit),
          sleep_text_(std::move(sleep_text)),
          parsed_(parsed) {}

    int run() {
        std::vector<ListedEntry> entries;
        if (int code = list_all(entries); code != kExitSuccess) return code;
        // The limit is applied to the combined list of all links before de-duplication, so
        // duplicates within the first n can leave fewer than n entries.
        if (limit_ && entries.size() > *limit_) entries.resize(*limit_);
        std::set<std::string> seen;
        // Keeps the first occurrence of each exact URL string; later repeats are removed.
        std::erase_if(entries, [&](const ListedEntry& e) { return !seen.insert(e.url).second; });
        if (entries.empty()) {
            print_error("nothing to grab");
            return kExitFailure;
        }

        // Records are loaded after listing, so a listing failure never touches the manifest.
        records_ = load_manifest_at(manifest_file_.folder.get(), manifest_file_.name, manifest_file_.file);
        if (!records_.empty() && !globals_.quiet)
            eprint_line("voxl: resuming from " + shown_name(manifest_) + " (" + std::to_string(records_.size()) +
                        " recorded url(s))");

        // The pause between entries applies only before the second and later entries that are
        // processed; cached entries cost no wait.
        bool first_processed = true;
        for (const ListedEntry& entry : entries) {
            GrabRecord& record = record_for(entry);
            // A done record is reused unless --force; its markdown path still goes to stdout and
            // the summary.
            if (record.status == "done" && !options_.force) {
                ++cached_;
                if (!record.md.empty()) items_.push_back(record.md);
                continue;
            }
            if (!first_processed) sleep_ms(options_.pause_ms);
            first_processed = false;
            // process updates the record in place through the reference, which stays valid because
            // nothing is added to records_ before the next record_for.
            process(record, entries.size());
            // Saving after each entry is what lets an interrupted run resume; a failed save stops
            // the run at once with failure.
            if (auto saved = save(); !saved) {
                print_error(saved.error());
                return kExitFailure;
            }
        }

        write_grab_index(options_.output_folder, options_.output_dir, records_, globals_.quiet);
        (void)save();  // cached entries' filled-in ids and titles; best effort
        for (const std::string& item : items_) print_stdout(shown_name(item) + "\n");
        if (globals_.json) {
            // Keys are inserted in alphabetical order, which OrderedJson keeps in the printed
            // line.
            voxloom::OrderedJson summary = voxloom::OrderedJson::object();
            summary["cached"] = cached_;
            summary["command"] = "grab";
            summary["done"] = done_;
            summary["failed"] = failed_;
            summary["index"] = (options_.output_folder / "_index.md").string();
            summary["items"] = items_;
            summary["manifest"] = manifest_.string();
            summary["skipped"] = skipped_;
            summary["success"] = failed_ == 0;
            print_stdout_exact(voxloom::json::to_compact(summary) + "\n");
        } else if (!globals_.quiet) {
            eprint_line("");
            eprint_line("voxl: done " + std::to_string(done_) + " / cached " + std::to_string(cached_) + " / skipped " +
                        std::to_string(skipped_) + " / failed " + std::to_string(failed_) + " (manifest: " +
                        manifest_.string() + ")");
            eprint_line("voxl: 免责声明 — 转写文本由本地模型自动生成，人名/术语/数字可能有误，请勿作为权威文本引用。");
            eprint_line("voxl: transcripts are machine-generated; verify names and numbers before citing.");
        }
        // Only failures set the exit code; skipped entries still give success.
        return failed_ > 0 ? kExitFailure : kExitSuccess;
    }

private:
    // Each save writes a new manifest file and hands its descriptor to the lock, so the lock
    // follows the file that replaces the old one.
    voxloom::Status save() {
        return save_manifest_at(manifest_file_.folder.get(), manifest_file_.name, manifest_file_.file, records_,
                                [this](int fd) { lock_.hold_descriptor(fd); });
    }

    // Runs the downloader once per link in flat-playlist mode to list entries without downloading.
    // A link that yields no usable line is still added as a single entry with empty id and title,
    // so it is tried and recorded like any other. Only a failure to run the child at all ends the
    // command.
    int list_all(std::vector<ListedEntry>& entries) {
        for (const std::string& link : parsed_.positionals) {
            if (!globals_.quiet) eprint_line("voxl: listing " + link);
            std::vector<std::string> args = ytdlp_common_args(sleep_text_);
            // Each printed line carries the page URL, id and JSON-encoded title, separated by a
            // \x1f byte that read_listing_line splits on.
            args.insert(args.end(), {"--flat-playlist", "--skip-download", "--ignore-errors", "--print",
                                     "%(webpage_url)s\x1f%(id)s\x1f%(title)j"});
            // Caps the listing of each link too, so a large playlist is not listed in full when
            // only n entries will be kept.
            if (limit_) args.insert(args.end(), {"--playlist-end", std::to_string(*limit_)});
            cookie_args(args, parsed_);
            site_header_args(args, parsed_.positionals);
            append_links(args, {link});
            auto run = voxloom::run_child(options_.ytdlp.string(), args, false, &voxloom::process_job());
            if (!run) {
                print_error(voxloom::engine::with_shown_paths(run.error()));
                return kExitFailure;
            }
            const std::size_t before = entries.size();
            for (const std::string& line : run.value().stdout_lines)
                if (auto entry = read_listing_line(line)) entries.push_back(std::move(*entry));
            if (entries.size() == before) {
                // With output on stderr from a failed listing, site advice is shown; otherwise a
                // plain warning, which --quiet hides.
                if (!run.value().success && !voxloom::text::is_blank(run.value().stderr_text))
                    explain_site_error(link, run.value().stderr_text);
                else if (!globals_.quiet)
                    print_warning("no entries found for " + link);
                entries.push_back({link, "", ""});
            }
        }
        return kExitSuccess;
    }

    // Finds the record for the entry's URL or appends a fresh one. Id and title are filled from
    // the listing only when the record lacks them, so values stored by an earlier run win. The
    // returned reference is invalidated by the next append to records_.
    GrabRecord& record_for(const ListedEntry& entry) {
        GrabRecord* found = nullptr;
        for (GrabRecord& r : records_)
            if (r.url == entry.url) {
                found = &r;
                break;
            }
        if (!found) {
            GrabRecord fresh = new_grab_record(entry.url);
            records_.push_back(std::move(fresh));
            found = &records_.back();
        }
        if (found->id.empty()) found->id = entry.id;
        if (found->title.empty()) found->title = entry.title;
        return *found;
    }

    // URL and markdown path of every record that has one; rebuilt on each attempt so it includes
    // entries finished earlier in this run.
    OwnedFiles owned() const {
        OwnedFiles files;
        for (const GrabRecord& r : records_)
            if (!r.md.empty()) files.emplace_back(r.url, r.md);
        return files;
    }

    // Runs grab_entry until it succeeds, is skipped, fails for a non-download reason, fails with a
    // non-retryable download error, or exhausts the retries, then stores the outcome in the record
    // and the counters.
    void process(GrabRecord& record, std::size_t total) {
        const std::string name = record.title.empty() ? record.url : record.title;
        // Attempts are counted across runs and saturate at the maximum instead of wrapping.
        // Example: --retries 2 and a record already at 2 attempts starts at 3, so one failed try
        // this run gives up.
        std::uint32_t attempt = record.attempts == std::numeric_limits<std::uint32_t>::max() ? record.attempts
                                                                                             : record.attempts + 1;
        GrabOutcome outcome;
        for (;;) {
            if (!globals_.quiet)
                eprint_line("voxl: [" + std::to_string(done_ + cached_ + skipped_ + failed_ + 1) + "/" +
                            std::to_string(total) + "] " + shown_name(name) + " (attempt " + std::to_string(attempt) + ")");
            outcome = grab_entry(options_, record, owned(), session_);
            const auto* failed = std::get_if<GrabFailed>(&outcome);
            if (!failed || failed->kind != GrabFailed::Kind::Download) break;
            const int error_class = download_error_class(failed->message);
            // Only download errors of classes 0, 5 and 6 from download_error_class are retried.
            const bool retryable = error_class == 0 || error_class == 5 || error_class == 6;
            if (!retryable || attempt > options_.retries) {
                if (attempt > options_.retries && !globals_.quiet)
                    eprint_line("voxl: giving up after " + std::to_string(attempt) + " attempt(s)");
                break;
            }
            // With the default base of 30 s the waits after attempts 1, 2 and 3 are 30, 90 and 270
            // s.
            const std::uint64_t pause = retry_pause_s(attempt, options_.retry_base_s);
            eprint_line("voxl: rate limited / blocked (" + download_error_code(error_class) + "); waiting " +
                        std::to_string(pause) + "s before retry");
            if (!globals_.quiet) explain_site_error(record.url, failed->message);
            sleep_ms(pause * 1000);
            ++attempt;
        }
        // The attempt count is stored even for success, so a later --force run continues the
        // count.
        record.attempts = attempt;
        record.updated_at = utc_timestamp();
        if (const auto* failed = std::get_if<GrabFailed>(&outcome)) {
            record.status = "failed";
            // Internal failures get a fixed code; download failures get the code of their error
            // class, the same one shown in the retry message.
            record.error_code = failed->kind == GrabFailed::Kind::Internal
                                    ? "internal_error"
                                    : download_error_code(download_error_class(failed->message));
            record.error = last_line(failed->message);
            ++failed_;
            eprint_line("voxl: FAILED [" + record.error_code + "] " + shown_name(name) + " — " + record.error);
        } else if (const auto* skipped = std::get_if<GrabSkipped>(&outcome)) {
            record.status = "skipped";
            record.error_code = "no_transcript_available";
            record.error = skipped->reason;
            ++skipped_;
            if (!globals_.quiet) eprint_line("voxl: skipped — " + skipped->reason);
        } else {
            const GrabDone& done = std::get<GrabDone>(outcome);
            record.status = "done";
            record.subs_source = done.subs_source;
            if (!done.meta.title.empty()) record.title = done.meta.title;
            if (!done.meta.id.empty()) record.id = done.meta.id;
            // The channel is always replaced, even by an empty value, while the other metadata
            // fields replace stored values only when present.
            record.channel = done.meta.channel;
            if (!done.meta.site.empty()) record.site = done.meta.site;
            if (done.meta.duration_s > 0) record.duration_s = done.meta.duration_s;
            if (!done.meta.published_at.empty()) record.published_at = done.meta.published_at;
            record.md = done.markdown.string();
            // The .srt path is derived from the markdown's stem in the output folder: "talk.md"
            // gives "<output>/talk.srt".
            record.srt = (options_.output_folder / (done.markdown.stem().string() + ".srt")).string();
            record.error_code.clear();
            record.error.clear();
            ++done_;
            items_.push_back(record.md);
            if (!globals_.quiet) eprint_line("voxl: done [" + done.subs_source + "] " + record.md);
        }
    }

    GrabOptions options_;
    GlobalOptions globals_;
    // The manifest as the user named it (shown), and the file that name reaches through
    // the user's own links (read and replaced: a link to the manifest stays a link), in
    // its folder held open. Each new manifest file is locked
    // before it takes the old one's place. A second hard link to the manifest keeps the
    // content it had when the run began: the manifest is replaced whole, never rewritten
    // in place, so that an interrupted save cannot leave it half written.
    fs::path manifest_;
    // Folder handle, name and file for the manifest; load and save go through it.
    ManifestPlace manifest_file_;
    // Held for the whole run; save passes each new manifest descriptor to it.
    GrabLock lock_;
    std::optional<std::uint64_t> limit_;
    std::optional<std::string> sleep_text_;
    // A reference: GrabRun must not outlive the ParsedArgs from start_command, which cmd_grab
    // ensures by running a temporary.
    const ParsedArgs& parsed_;
    // One speech engine for every entry that needs recognition.
    TranscribeSession session_;
    // Every manifest record, loaded ones and those added by record_for; each save writes the whole
    // list.
    std::vector<GrabRecord> records_;
    // Markdown paths for stdout and the JSON summary, in entry order, cached and new alike.
    std::vector<std::string> items_;
    std::uint64_t done_ = 0, cached_ = 0, skipped_ = 0, failed_ = 0;
};

}  // namespace

// Backoff in whole seconds: base times 3 to the power attempt-1, capped at kMaxRetryPauseS.
// Example: base 30 gives 30, 90, 270, then 600 instead of 810. Multiplication stops once the cap
// is reached, so large attempt numbers do not overflow, and a base of 0 always gives 0.
std::uint64_t retry_pause_s(std::uint32_t attempt, std::uint64_t base_s) {
    double pause = static_cast<double>(base_s);
    for (std::uint32_t i = 1; i < attempt && pause < kMaxRetryPauseS; ++i) pause *= 3;
    return pause >= kMaxRetryPauseS ? kMaxRetryPauseS : static_cast<std::uint64_t>(pause);
}

// Splits one listing line on \x1f. Fewer than three fields gives nothing, and fields after the
// third are ignored.
std::optional<ListedEntry> read_listing_line(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find('\x1f', start);
        fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (fields.size() < 3) return std::nullopt;
    const std::string url(voxloom::text::trim(fields[0]));
    // yt-dlp prints NA for a field it lacks, so such a line gives no entry.
    if (url.empty() || url == "NA") return std::nullopt;
    return ListedEntry{url, std::string(voxloom::text::trim(fields[1])), printed_text(voxloom::text::trim(fields[2]))};
}

// Turns the arguments into GrabOptions, finds the tools, prepares the output folder, its private
// _raw folder and the manifest place, takes the lock, then hands everything to GrabRun. Usage
// errors return kExitUsage before any folder is made.
int cmd_grab(const std::vector<std::string>& words, const GlobalOptions& globals) {
    const auto start = start_command(words, kGrabOptions, [] { return std::string(kHelp); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& args = *start.args;
    if (args.positionals.empty()) {
        print_error("grab needs at least one URL");
        eprint_line("usage: voxl grab <url>... [options]");
        return kExitUsage;
    }

    GrabOptions options;
    std::optional<std::uint64_t> limit;
    // Each of these must parse as a number or the command stops; an absent option keeps the
    // GrabOptions default.
    for (const char* name : {"limit", "max-duration", "sleep", "retries", "retry-sleep"}) {
        const auto value = option_value(args, name);
        if (!value) continue;
        const auto v = read_number(*value);
        if (!v) {
            print_error(std::string("--") + name + " wants a number, got '" + *value + "'");
            return kExitUsage;
        }
        const std::string option(name);
        if (option == "limit") {
            // "--limit 0", negative values and values under 1 such as 0.5 floor to 0 and leave the
            // run unlimited rather than empty.
            if (const auto n = whole_part<std::uint64_t>(*v); n > 0) limit = n;
        } else if (option == "max-duration") {
            if (*v < 1) {
                print_error("--max-duration must be at least 1 second");
                return kExitUsage;
            }
            const double rounded = std::round(*v);
            // Rounded to the nearest second and saturated at the uint32 maximum: 90.4 gives 90,
            // and 0.6 was already refused above.
            options.max_duration_s = rounded >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(rounded);
        } else if (option == "sleep") {
            // Seconds to milliseconds before flooring, so "--sleep 1.5" pauses 1500 ms; the raw
            // text is also passed on to the downloader's arguments.
            options.pause_ms = whole_part<std::uint64_t>(*v * 1000);
        } else if (option == "retries") {
            options.retries = whole_part<std::uint32_t>(*v);
        } else {
            options.retry_base_s = whole_part<std::uint64_t>(*v);
        }
    }

    const auto ytdlp = find_ytdlp();
    if (!ytdlp) return kExitDownloadRefused;
    options.ytdlp = *ytdlp;
    options.ffmpeg = voxloom::find_ffmpeg();
    // ffmpeg is needed only for cutting audio, so its absence is an error only with
    // --max-duration.
    if (options.max_duration_s && !options.ffmpeg) {
        print_error("--max-duration needs ffmpeg, and none was found");
        eprint_line("  install the ffmpeg package (sudo apt install ffmpeg), or drop --max-duration");
        return kExitDownloadRefused;
    }

    options.output_folder = option_value(args, "output").value_or("transcripts");
    auto output_folder = voxloom::files::make_output_folder(options.output_folder);
    if (!output_folder) {
        print_error(output_folder.error());
        return kExitFailure;
    }
    // The output folder is opened once, as the user names it; everything the run makes in
    // it is made relative to it, following no link, and "_raw" must be a folder of ours
    // (other users may write to the folder too).
    auto output_dir = voxloom::files::hold_folder(options.output_folder);
    if (!output_dir) {
        print_error(output_dir.error());
        return kExitFailure;
    }
    options.output_dir = output_dir.value().get();
    options.raw_folder = options.output_folder / "_raw";
    // A _raw failure does not stop the run; the message is kept and reported for each entry that
    // needs the folder.
    auto raw_dir = voxloom::files::make_private_folder_at(options.output_dir, "_raw", options.raw_folder);
    if (raw_dir) options.raw_dir = raw_dir.value().get();
    else options.raw_problem = raw_dir.error();  // shown per entry, as each one needs the folder
    const fs::path manifest = option_value(args, "manifest").value_or((options.output_folder / "manifest.jsonl").string());
    // The manifest is placed relative to the held output folder; its place is then handed to
    // lock_grab.
    auto place = place_run_manifest(manifest, options.output_dir, options.output_folder);
    if (!place) {
        print_error(place.error());
        return kExitFailure;
    }
    auto lock = lock_grab(options.output_dir, options.output_folder, place.value());
    if (!lock) {
        print_error(lock.error());
        return kExitFailure;
    }

    // The appended comma flushes the last piece; blank pieces are dropped, so " en, ,zh" gives
    // ["en", "zh"].
    for (std::string piece; const char c : option_value(args, "lang").value_or("zh-Hans,zh-CN,zh-TW,zh,en") + ",") {
        if (c != ',') {
            piece += c;
            continue;
        }
        const std::string trimmed(voxloom::text::trim(piece));
        if (!trimmed.empty()) options.subtitle_languages.push_back(trimmed);
        piece.clear();
    }
    options.asr_language = option_value(args, "language").value_or("zh");
    options.cookies.browser = option_value(args, "cookies-from-browser");
    options.cookies.file = option_value(args, "cookies");
    // A --cookies file takes precedence over one named by the environment.
    if (!options.cookies.file) options.cookies.file = cookies_file_from_env();
    options.diarize = has_flag(args, "diarize");
    options.no_subs = has_flag(args, "no-subs");
    options.no_asr = has_flag(args, "no-asr");
    options.force = has_flag(args, "force");
    options.with_txt = has_flag(args, "with-txt");
    options.quiet = globals.quiet;

    // The raw --sleep text goes in alongside the numeric pause, because the listing passes it to
    // the downloader as given.
    return GrabRun(std::move(options), globals, manifest, std::move(place).value(), std::move(lock).value(), limit,
                   option_value(args, "sleep"), args)
        .run();
}

}  // namespace voxl
