// One grab entry: key → fresh raw folder → subtitle run (metadata + subtitle files) →
// chosen subtitles → SRT + Markdown; or audio → transcribe in-process → SRT + Markdown.
#include "voxl/grab/grab_entry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

#include "common/download_errors.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/json.h"
#include "common/media_sites.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "common/unicode_case.h"
#include "voxl/console/console_output.h"
#include "voxl/console/shown_name.h"
#include "voxl/grab/subtitle_cues.h"
#include "voxl/grab/subtitle_files.h"
#include "voxl/online/media_text.h"
#include "voxl/online/ytdlp_args.h"
#include "voxl/transcribe/transcribe_command.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;

constexpr char kUnit = '\x1f';
// The most bytes of an entry's id in a file name beside its title (see grab_file_stem).
constexpr std::size_t kStemIdMaxBytes = 40;
constexpr const char* kAsrModel = "x_asr_zh_en";

GrabFailed internal(std::string message) { return {GrabFailed::Kind::Internal, std::move(message)}; }

std::vector<std::string> split_fields(const std::string& line, std::size_t max_parts) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < max_parts) {
        const std::size_t at = line.find(kUnit, start);
        if (at == std::string::npos) break;
        parts.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(line.substr(start));
    return parts;
}

// A printed field: trimmed; empty or "NA" counts as absent.
std::optional<std::string> field(const std::vector<std::string>& parts, std::size_t i) {
    if (i >= parts.size()) return std::nullopt;
    const std::string value(voxloom::text::trim(parts[i]));
    if (value.empty() || value == "NA") return std::nullopt;
    return value;
}

// A text field printed as JSON (see printed_text); "NA" is a missing one.
std::optional<std::string> text_field(const std::vector<std::string>& parts, std::size_t i) {
    const auto printed = field(parts, i);
    if (!printed) return std::nullopt;
    std::string text = printed_text(*printed);
    if (voxloom::text::is_blank(text) || text == "NA") return std::nullopt;
    return text;
}

// The keys of a subtitle object printed as JSON ("NA" and anything else give none).
std::vector<std::string> json_keys(const std::optional<std::string>& printed) {
    std::vector<std::string> keys;
    if (!printed) return keys;
    const auto value = voxloom::json::parse(*printed);
    if (!value || !value->is_object()) return keys;
    for (const auto& [key, _] : value->items()) keys.push_back(key);
    return keys;
}

std::string folder_part(const fs::path& path) { return fs::absolute(path).parent_path().string(); }

// Paths the user gave, made absolute: yt-dlp runs in the entry's folder, not in ours.
CookieSettings cookies_from_here(CookieSettings cookies) {
    if (cookies.file) cookies.file = fs::absolute(*cookies.file).string();
    return cookies;
}

// yt-dlp with `args`, started in the open folder `folder` itself: its relative paths name
// entries of that folder however the folder is renamed meanwhile or whatever is put in
// its place.
voxloom::Result<voxloom::ChildOutput> run_ytdlp_in(int folder, const GrabOptions& options,
                                                   std::vector<std::string> args) {
    voxloom::ChildCommand command;
    command.program = options.ytdlp.string();
    command.args = std::move(args);
    command.working_dir_fd = folder;
    return voxloom::run_child(command, false, &voxloom::process_job());
}

// The regular file `relative` below the open folder `folder` (shown as `shown`) as UTF-8
// text, read without following a link on the way.
voxloom::Result<std::string> read_text_at(int folder, const fs::path& shown, const fs::path& relative) {
    const fs::path path = shown / relative;
    auto parent = voxloom::files::open_folder_below(folder, shown, relative.parent_path());
    if (!parent) return voxloom::make_error(parent.error());
    int err = 0;
    auto content = voxloom::files::read_all_at(parent.value().get(), relative.filename().string(), &err);
    if (!content) return voxloom::make_error("cannot read " + path.string() + ": " + voxloom::os_error_text(err));
    if (!voxloom::text::is_valid_utf8(*content))
        return voxloom::make_error("cannot read " + path.string() + ": stream did not contain valid UTF-8");
    return std::move(*content);
}

// The name of the regular file of the open `folder` that yt-dlp printed, else nothing.
// yt-dlp prints it below the folder it was started in, by the path that folder had then;
// its output template names no subfolder, so the file is that name in `folder`, looked up
// there rather than by the printed path, which may lead elsewhere by now.
std::optional<std::string> printed_file_in(int folder, const std::string& printed) {
    const fs::path name = fs::path(printed).filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return name.string();
}

// Replaces the file `name` of the open output folder (shown as `folder`).
voxloom::Status write_output(int output_dir, const fs::path& folder, const std::string& name, const std::string& content) {
    if (auto written = voxloom::files::write_atomic_at(output_dir, name, content); !written)
        return voxloom::make_error("cannot write " + (folder / name).string() + ": " + written.error());
    return {};
}

std::string joined_cue_texts(const std::vector<SubtitleCue>& cues) {
    std::string out;
    for (std::size_t i = 0; i < cues.size(); ++i) out += (i ? "\n" : "") + cues[i].text;
    return out;
}

// The best audio of `url` into the open `folder`; the name of the file yt-dlp reports.
voxloom::Result<std::string> fetch_audio(int folder, const GrabOptions& options, const std::string& url, bool partial) {
    std::vector<std::string> args = ytdlp_common_args(std::nullopt);
    args.insert(args.end(), {"-f", "bestaudio/best", "-o", voxloom::ytdlp_title_template(), "--download-archive",
                             ".archive.txt", "--print", "after_move:filepath"});
    const std::vector<std::string> cleaning = voxloom::ytdlp_title_cleaning_args();
    args.insert(args.end(), cleaning.begin(), cleaning.end());
    if (partial && options.ffmpeg && options.max_duration_s) {
        args.insert(args.end(), {"--download-sections", "*0-" + std::to_string(*options.max_duration_s)});
        if (options.ffmpeg->has_parent_path()) args.insert(args.end(), {"--ffmpeg-location", folder_part(*options.ffmpeg)});
    }
    site_header_args(args, {url});
    settings_cookie_args(args, cookies_from_here(options.cookies));
    append_links(args, {url});
    auto run = run_ytdlp_in(folder, options, std::move(args));
    if (!run) return voxloom::make_error(voxloom::engine::with_shown_paths(run.error()));
    const auto& lines = run.value().stdout_lines;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (auto name = printed_file_in(folder, *it)) return std::move(*name);
    if (run.value().success)
        return voxloom::make_error("yt-dlp reported success but no file was written\n" +
                                   voxloom::without_report_advice(run.value().stderr_text));
    return voxloom::make_error(voxloom::without_report_advice(run.value().stderr_text));
}

class EntryWork {
public:
    EntryWork(const GrabOptions& options, const GrabRecord& record, const OwnedFiles& owned, TranscribeSession& session)
        : options_(options), record_(record), owned_(owned), session_(session) {}

    GrabOutcome run() {
        key_ = entry_key(record_);
        folder_ = options_.raw_folder / key_;
        if (options_.raw_dir < 0) return internal(options_.raw_problem);
        // Emptied and made within the open "_raw", following no link: what is there must
        // be folders and files of ours (another user's entry is refused, and nothing of
        // the old folder is removed then).
        if (voxloom::files::has_entry(options_.raw_dir, key_))
            if (auto removed = voxloom::files::remove_own_folder(options_.raw_dir, key_, folder_); !removed)
                return internal(removed.error());
        auto made = voxloom::files::make_private_folder_at(options_.raw_dir, key_, folder_);
        if (!made) return internal(made.error());
        entry_dir_ = std::move(made).value();

        meta_ = EntryMeta{record_.url,          key_,           record_.title, record_.channel, record_.site,
                          record_.published_at, record_.duration_s};
        if (const auto site = voxloom::lookup_site(record_.url)) site_key_ = std::string(site->key);

        if (!options_.no_subs) {
            auto subtitles = subtitle_road();
            if (subtitles) return std::move(*subtitles);
        }
        return recognition_road();
    }

private:
    // Nothing when the recognition road is to follow.
    std::optional<GrabOutcome> subtitle_road() {
        std::vector<std::string> args = ytdlp_common_args(std::nullopt);
        // --print alone would only simulate; --no-simulate makes the subtitle files real.
        args.insert(args.end(), {"--skip-download", "--no-simulate", "--write-subs", "--write-auto-subs"});
        std::string languages;
        for (const std::string& l : options_.subtitle_languages) languages += (languages.empty() ? "" : ",") + l;
        args.insert(args.end(), {"--sub-langs", languages});
        // SRT or WebVTT as the site has them, read by our own parser: converting WebVTT
        // with ffmpeg loses the text after a lone "<" ("a < b" came out as "a").
        args.insert(args.end(), {"--sub-format", "srt/vtt/best"});
        args.insert(args.end(), {"-o", voxloom::ytdlp_title_template(), "--print", metadata_template()});
        const std::vector<std::string> cleaning = voxloom::ytdlp_title_cleaning_args();
        args.insert(args.end(), cleaning.begin(), cleaning.end());
        site_header_args(args, {record_.url});
        settings_cookie_args(args, cookies_from_here(options_.cookies));
        append_links(args, {record_.url});
        auto run = run_ytdlp_in(entry_dir_.get(), options_, std::move(args));
        if (!run) return internal("cannot run yt-dlp: " + voxloom::engine::with_shown_paths(run.error()));
        for (const std::string& line : run.value().stdout_lines) read_metadata_line(line, key_, site_key_, meta_, printed_);
        if (meta_.site.empty() && site_key_) meta_.site = *site_key_;

        const auto chosen = choose_subtitle_file(entry_dir_.get(), options_.subtitle_languages);
        if (!chosen) return std::nullopt;
        auto text = read_text_at(entry_dir_.get(), folder_, chosen->path);
        if (!text) return internal(text.error());
        const std::vector<SubtitleCue> cues = merge_rolling_cues(parse_cues(text.value()));
        if (cues.empty()) {
            if (!options_.quiet)
                print_warning("subtitle file " + shown_name(folder_ / chosen->path) +
                              " had no usable cues — falling back to ASR");
            return std::nullopt;
        }
        const std::string source = subtitle_source(printed_.subtitle_keys, printed_.automatic_keys, chosen->language_tag);
        // The text is in the subtitles' language, whatever the run would recognise.
        const std::string language = chosen->language_tag.empty() ? options_.asr_language : chosen->language_tag;
        return write_outputs(cues, cues_to_srt(cues), source, std::nullopt, std::nullopt, language);
    }

    GrabOutcome recognition_road() {
        if (options_.no_asr) return GrabSkipped{"no subtitles available (--no-asr)"};
        voxloom::Result<std::string> audio = voxloom::make_error("");
        if (options_.max_duration_s) {
            audio = fetch_audio(entry_dir_.get(), options_, record_.url, true);
            if (!audio) {
                const std::string first = audio.error();
                if (!options_.quiet) eprint_line("voxl: partial download failed, retrying the full audio…");
                audio = fetch_audio(entry_dir_.get(), options_, record_.url, false);
                if (!audio)
                    return GrabFailed{GrabFailed::Kind::Download,
                                      voxloom::text::is_blank(audio.error()) ? first : audio.error()};
            }
        } else {
            audio = fetch_audio(entry_dir_.get(), options_, record_.url, false);
            if (!audio) return GrabFailed{GrabFailed::Kind::Download, audio.error()};
        }
        if (!options_.quiet)
            eprint_line("voxl: no subtitles — transcribing " + audio.value() + " (local ASR)…");
        const fs::path asr = folder_ / "asr";
        auto asr_dir = voxloom::files::make_own_folder(entry_dir_.get(), "asr", asr);
        if (!asr_dir) return internal(asr_dir.error());

        // The engine is given a path: where the held folder is now, not the name it was
        // made under, which someone else may have taken over meanwhile. Absolute, so that no
        // file name can be read as an option of the command. The transcripts go into the
        // held "asr", which "-o" only names.
        const auto folder_now = voxloom::files::current_path_of(entry_dir_.get());
        if (!folder_now) return internal("cannot read " + folder_.string() + ": it was removed during the run");
        std::vector<std::string> args = {(*folder_now / audio.value()).string(), "-o", asr.string(), "-f", "srt",
                                         "-f", "json"};
        if (options_.max_duration_s) args.insert(args.end(), {"--max-duration", std::to_string(*options_.max_duration_s)});
        if (options_.diarize) args.push_back("--diarize");
        args.insert(args.end(), {"--language", options_.asr_language});
        const GlobalOptions globals{.offline = false, .yes = true, .quiet = options_.quiet, .json = false};
        if (const int code = cmd_transcribe_in(session_, args, globals, asr_dir.value().get()); code != 0)
            return internal("transcription failed (exit code " + std::to_string(code) + ")");

        const auto chosen = choose_subtitle_file(asr_dir.value().get(), options_.subtitle_languages);
        if (!chosen) return internal("transcription finished but produced no SRT");
        auto srt = read_text_at(asr_dir.value().get(), asr, chosen->path);
        if (!srt) return internal(srt.error());
        const auto cues = merge_rolling_cues(parse_cues(srt.value()));
        std::optional<std::string> speakers;
        if (options_.diarize && !chosen->path.has_parent_path())
            speakers = read_json_text(asr_dir.value().get(), chosen->path.stem().string());
        // The language the engine recognised, not the one it was asked for.
        const std::string& recognised = session_.recognised_language();
        return write_outputs(cues, srt.value(), "asr", std::string(kAsrModel), speakers,
                             recognised.empty() ? options_.asr_language : recognised);
    }

    GrabOutcome write_outputs(const std::vector<SubtitleCue>& cues, const std::string& srt, const std::string& source,
                              const std::optional<std::string>& model, const std::optional<std::string>& speakers,
                              const std::string& language) {
        const std::string stem = grab_file_stem(options_.output_folder, meta_, owned_);
        const fs::path md_path = options_.output_folder / (stem + ".md");
        const fs::path& out = options_.output_folder;
        if (auto written = write_output(options_.output_dir, out, stem + ".srt", srt); !written)
            return internal(written.error());
        if (options_.with_txt)
            (void)write_output(options_.output_dir, out, stem + ".txt", joined_cue_texts(cues));  // optional extra
        GrabMarkdownInput input;
        input.meta = meta_;
        input.cues = cues;
        input.subs_source = source;
        input.model = model;
        input.diarize = model ? options_.diarize : false;
        input.language = language;
        input.speaker_text = speakers;
        input.grabbed_at = utc_timestamp();
        input.words = console_language();
        std::string markdown = write_grab_markdown(input);
        if (markdown.empty() || markdown.back() != '\n') markdown += '\n';
        if (auto written = write_output(options_.output_dir, out, stem + ".md", markdown); !written)
            return internal(written.error());
        return GrabDone{md_path, source, meta_};
    }

    const GrabOptions& options_;
    const GrabRecord& record_;
    const OwnedFiles& owned_;
    TranscribeSession& session_;
    std::string key_;
    fs::path folder_;
    voxloom::UniqueFd entry_dir_;  // folder_, held open
    EntryMeta meta_;
    std::optional<std::string> site_key_;
    PrintedMeta printed_;
};

}  // namespace

std::string metadata_template() {
    // The subtitle fields are printed as JSON: yt-dlp prints "NA" for "%(subtitles.keys)s".
    // The title and the uploader as JSON too: a line break in them would split the line.
    const char* fields[] = {"%(webpage_url)s", "%(id)s",          "%(title)j",
                            "%(duration)s",    "%(uploader)j",    "%(upload_date)s",
                            "%(extractor_key)s", "%(subtitles)j", "%(automatic_captions)j"};
    std::string out;
    for (const char* f : fields) out += (out.empty() ? "" : std::string(1, kUnit)) + f;
    return out;
}

bool read_metadata_line(const std::string& line, const std::string& key, const std::optional<std::string>& site_key,
                        EntryMeta& meta, PrintedMeta& printed) {
    const std::vector<std::string> parts = split_fields(line, 9);
    if (parts.size() < 3 || !field(parts, 0)) return false;
    meta.id = field(parts, 1).value_or(key);
    if (auto title = text_field(parts, 2)) meta.title = *title;
    meta.duration_s = 0;
    if (auto duration = field(parts, 3)) {
        char* end = nullptr;
        const double value = std::strtod(duration->c_str(), &end);
        if (end == duration->c_str() + duration->size() && std::isfinite(value)) meta.duration_s = value;
    }
    meta.channel = text_field(parts, 4).value_or("");
    meta.published_at = format_upload_date(field(parts, 5).value_or(""));
    if (site_key) meta.site = *site_key;
    else meta.site = voxloom::text::unicode_lower(field(parts, 6).value_or(""));
    printed.subtitle_keys = json_keys(field(parts, 7));
    printed.automatic_keys = json_keys(field(parts, 8));
    return true;
}

std::string entry_key(const GrabRecord& record) {
    if (!record.id.empty()) return voxloom::file_name_from_title(record.id);
    std::string url = record.url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    std::string part = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    part = part.substr(0, part.find_first_of("?&#"));
    if (const std::size_t eq = part.find('='); eq != std::string::npos) part = part.substr(eq + 1);
    if (part.empty()) part = "video";
    return voxloom::file_name_from_title(part);
}

std::string grab_file_stem(const fs::path& output_folder, const EntryMeta& meta, const OwnedFiles& owned) {
    const std::string base = voxloom::file_name_from_title(meta.title);
    auto free = [&](const std::string& stem) {
        if (stem == "_index") return false;  // the folder's index has that name
        const fs::path candidate = output_folder / (stem + ".md");
        for (const auto& [url, md] : owned)
            if (url != meta.url && fs::path(md) == candidate) return false;
        return true;
    };
    if (free(base)) return base;
    // An id made from a link can be long: a short part of it tells two entries apart.
    const std::string id = voxloom::text::first_bytes(voxloom::file_name_from_title(meta.id), kStemIdMaxBytes);
    const std::string with_id = base + " [" + id + "]";
    if (free(with_id)) return with_id;
    for (int n = 2;; ++n)
        if (const std::string numbered = with_id + " " + std::to_string(n); free(numbered)) return numbered;
}

std::optional<std::string> read_json_text(int folder, const std::string& stem) {
    const auto content = voxloom::files::read_all_at(folder, stem + ".json");
    if (!content) return std::nullopt;
    const auto document = voxloom::json::parse(*content);
    if (!document || !document->is_object()) return std::nullopt;
    const auto text = voxloom::json::string_member(*document, "text");
    if (!text || voxloom::text::is_blank(*text)) return std::nullopt;
    return text;
}

GrabOutcome grab_entry(const GrabOptions& options, const GrabRecord& record, const OwnedFiles& owned,
                       TranscribeSession& session) {
    return EntryWork(options, record, owned, session).run();
}

}  // namespace voxl
