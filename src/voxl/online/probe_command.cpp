// voxl probe: parse → limit → find yt-dlp → one --dump-json run → entries → TSV or JSON
// → summary with the recognition estimate.
#include "voxl/online/probe_command.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/download_errors.h"
#include "common/engine_paths.h"
#include "common/process/child_runner.h"
#include "common/text.h"
#include "common/unicode_case.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/online/media_text.h"
#include "voxl/online/site_advice.h"
#include "voxl/online/ytdlp_args.h"

namespace voxl {
namespace {

using voxloom::Json;

// These specs go to start_command and are also walked by probe_help_text, so the help lists
// exactly these four options; --limit is read by parse_limit, and the others are passed on to
// yt-dlp.
constexpr OptionSpec kProbeOptions[] = {
    {"limit", "n", "how many entries to inspect (default 10, 0 = all)"},
    {"cookies-from-browser", "b", "read cookies from a browser (edge/chrome/firefox/...)"},
    {"cookies", "file", "use a cookies.txt instead"},
    {"sleep", "sec", "delay between requests (default 1, avoids HTTP 412)"},
};

// The real-time factor of local recognition the estimate assumes.
constexpr double kAsrRealTimeFactor = 0.12;

std::string probe_help_text() {
    std::string out = "voxl probe — look before you leap: how long, and are there subtitles?\n\n"
                      "USAGE\n  voxl probe <url>... [options]\n\nOPTIONS\n";
    // Each option is laid out as "--name <value>" padded to 28 columns and then its help; snprintf
    // truncates a line longer than 159 characters instead of overflowing the buffer.
    char line[160];
    for (const OptionSpec& o : kProbeOptions) {
        const std::string head = "--" + std::string(o.name) + " <" + std::string(o.value_name) + ">";
        std::snprintf(line, sizeof line, "      %-28s%s\n", head.c_str(), std::string(o.help).c_str());
        out += line;
    }
    out += "\nOUTPUT\n"
           "  STDOUT: one TSV line per entry, no header:\n"
           "    url <TAB> id <TAB> duration <TAB> title <TAB> uploader <TAB> date <TAB> subtitles <TAB> auto-captions\n"
           "    (danmaku / live chat are not transcripts and are filtered out)\n"
           "  STDERR: counts, total duration, and an ASR time estimate.\n"
           "  Nothing is downloaded.\n\n"
           "WHY\n"
           "  With subtitles the text is seconds away; without them the same video costs\n"
           "  minutes of local ASR (measured RTF 0.095~0.13, x2.5 with --diarize).\n\n"
           "EXAMPLES\n"
           "  voxl probe \"https://space.example.com/<UID>/video\"\n"
           "  voxl probe --limit 0 --json \"https://space.example.com/<UID>/video\"\n\n";
    return out;
}

// --limit: trimmed, one optional "+", decimal digits, within 32 bits.
std::optional<std::uint32_t> parse_limit(const std::string& value) {
    // Examples: " +7 " gives 7; "12abc" fails because from_chars stops before the end; "-3" fails
    // because from_chars reads no sign for an unsigned type; "4294967296" fails as out of range.
    std::string_view s = voxloom::text::trim(value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // A blank value or a bare "+" is refused here, before from_chars is given an empty range.
    if (s.empty()) return std::nullopt;
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// A missing key, or a value that is not a string (such as a numeric id), reads as empty; strings
// come back trimmed.
std::string text_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return "";
    return std::string(voxloom::text::trim(it->get_ref<const std::string&>()));
}

// Only an object under `key` yields names. Chat tracks are dropped before sorting, so the printed
// list is in a fixed order.
std::vector<std::string> track_keys(const Json& object, const char* key) {
    std::vector<std::string> keys;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return keys;
    for (const auto& [name, _] : it->items()) keys.push_back(name);
    drop_chat_tracks(keys);
    std::stable_sort(keys.begin(), keys.end());
    return keys;
}

// ["en","ja"] joins as "en,ja"; no tracks prints "none", so the TSV column is never empty.
std::string joined_or_none(const std::vector<std::string>& keys) {
    if (keys.empty()) return "none";
    std::string out;
    for (const std::string& key : keys) out += (out.empty() ? "" : ",") + key;
    return out;
}

}  // namespace

// Matching uses a Unicode lower-cased copy and looks anywhere in the name, so "Danmaku",
// "live_chat" and "en-LiveChat" are all removed; the kept names are not altered.
void drop_chat_tracks(std::vector<std::string>& keys) {
    std::erase_if(keys, [](const std::string& key) {
        const std::string lowered = voxloom::text::unicode_lower(key);
        return lowered.find("danmaku") != std::string::npos || lowered.find("live_chat") != std::string::npos ||
               lowered.find("livechat") != std::string::npos;
    });
}

// Tabs and line breaks in a field become spaces, so a title can neither add a TSV column nor split
// the line.
std::string tsv_clean(std::string_view text) { return voxloom::text::controls_as_spaces(text); }

// There are three outcomes. Text that is not JSON is flagged unreadable, for the warning in
// cmd_probe. JSON that is not an object, or an object with neither webpage_url nor original_url,
// gives no entry. Anything else gives an entry, with uploader falling back to channel and a
// missing or non-numeric duration left unknown.
ProbeLine read_probe_entry(std::string_view line) {
    const auto parsed = voxloom::json::parse(line);
    if (!parsed) return {std::nullopt, true};
    if (!parsed->is_object()) return {};
    const Json& o = *parsed;
    ProbeEntry entry;
    entry.url = text_of(o, "webpage_url");
    if (entry.url.empty()) entry.url = text_of(o, "original_url");
    if (entry.url.empty()) return {};
    entry.url = shown_link(entry.url);  // probe only shows links; yt-dlp's own data stays out
    entry.id = text_of(o, "id");
    entry.title = text_of(o, "title");
    if (const auto it = o.find("duration"); it != o.end() && it->is_number()) entry.duration_s = it->get<double>();
    entry.uploader = text_of(o, "uploader");
    if (entry.uploader.empty()) entry.uploader = text_of(o, "channel");
    entry.upload_date = format_upload_date(text_of(o, "upload_date"));
    entry.subtitles = track_keys(o, "subtitles");
    entry.automatic_captions = track_keys(o, "automatic_captions");
    return {std::move(entry), false};
}

// The columns follow the order given in the help's OUTPUT section; only the title and uploader
// pass through tsv_clean.
std::string probe_tsv_line(const ProbeEntry& e) {
    return e.url + "\t" + e.id + "\t" + duration_text(e.duration_s) + "\t" + tsv_clean(e.title) + "\t" +
           tsv_clean(e.uploader) + "\t" + e.upload_date + "\t" + joined_or_none(e.subtitles) + "\t" +
           joined_or_none(e.automatic_captions) + "\n";
}

// Unlike in the TSV line, the title and uploader are left uncleaned because JSON encoding escapes
// control characters, and an unknown duration is null rather than "unknown".
Json probe_entry_json(const ProbeEntry& e) {
    return Json{{"automatic_captions", e.automatic_captions},
                {"duration", e.duration_s ? Json(*e.duration_s) : Json(nullptr)},
                {"has_text_subs", e.has_text()},
                {"id", e.id},
                {"subtitles", e.subtitles},
                {"title", e.title},
                {"upload_date", e.upload_date},
                {"uploader", e.uploader},
                {"url", e.url}};
}

std::string duration_text(const std::optional<double>& seconds) {
    return seconds ? format_duration(*seconds) : "unknown";
}

std::vector<std::string> probe_summary_lines(const std::vector<ProbeEntry>& entries) {
    std::size_t with = 0, unknown = 0, unknown_without = 0;
    double total = 0, without_seconds = 0;
    for (const ProbeEntry& e : entries) {
        // An unknown duration adds 0 to the sums, and such entries are counted separately so the
        // text can say how many were left out.
        if (!e.duration_s) ++unknown;
        total += e.duration_s.value_or(0);
        if (e.has_text()) {
            ++with;
        } else {
            without_seconds += e.duration_s.value_or(0);
            if (!e.duration_s) ++unknown_without;
        }
    }
    // Every entry is counted either with or without subtitles, so this subtraction cannot wrap.
    const std::size_t without = entries.size() - with;
    // A sum that leaves items out says how many; a sum of nothing known is unknown.
    const auto sum_text = [](double seconds, std::size_t counted, std::size_t left_out) {
        // Example: sum_text(1600, 2, 1) gives "26m40s + 1 item(s) of unknown length", and
        // sum_text(x, 0, 3) gives "unknown".
        if (counted == 0) return std::string("unknown");
        std::string text = format_duration(seconds);
        if (left_out > 0) text += " + " + std::to_string(left_out) + " item(s) of unknown length";
        return text;
    };
    std::vector<std::string> lines;
    lines.push_back("voxl: " + std::to_string(entries.size()) + " item(s) — " + std::to_string(with) +
                    " with subtitles (seconds each), " + std::to_string(without) + " without (need ASR)");
    lines.push_back("voxl: total duration " + sum_text(total, entries.size() - unknown, unknown));
    // Worked case: A has subtitles and 600 s, B has none and 1000 s, and C has none and no
    // duration. Then without is 2 and unknown_without is 1, so the estimate is sum_text(0.12 ×
    // 1000 = 120, 1, 1), which reads "≈ 2m00s + 1 item(s) of unknown length". If B's duration were
    // unknown too, the estimate would read "unknown" outright.
    if (without > 0)
        lines.push_back("voxl: ASR estimate for the " + std::to_string(without) + " item(s) without subtitles: " +
                        (without == unknown_without ? "unknown"
                                                    : "≈ " + sum_text(kAsrRealTimeFactor * without_seconds,
                                                                      without - unknown_without, unknown_without)) +
                        " (RTF ~0.12 on this machine class; +2.5x if --diarize)");
    lines.push_back("voxl: sample first with `voxl grab --max-duration 300 <url>` if it looks too long");
    return lines;
}

// Usage checks come before find_ytdlp, so a bad call returns kExitUsage without looking for
// yt-dlp. There is then one yt-dlp run, and its collected standard output is parsed only after
// run_child returns.
int cmd_probe(const std::vector<std::string>& words, const GlobalOptions& globals) {
    const auto start = start_command(words, kProbeOptions, [] { return probe_help_text(); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& args = *start.args;
    if (args.positionals.empty()) {
        print_error("probe needs at least one URL");
        eprint_line("usage: voxl probe <url>... [options]");
        return kExitUsage;
    }
    // The default is 10 entries; --limit 0 adds no --playlist-end, so yt-dlp goes through every
    // entry.
    std::uint32_t limit = 10;
    if (auto value = option_value(args, "limit")) {
        const auto n = parse_limit(*value);
        if (!n) {
            print_error("--limit wants a number, got '" + *value + "'");
            return kExitUsage;
        }
        limit = *n;
    }
    const auto ytdlp = find_ytdlp();
    if (!ytdlp) return kExitDownloadRefused;

    std::vector<std::string> ytdlp_args = ytdlp_common_args(option_value(args, "sleep"));
    // --ignore-errors lets yt-dlp continue past an entry it cannot read, so one failure does not
    // lose the rest; --dump-json prints one JSON object per line.
    ytdlp_args.insert(ytdlp_args.end(), {"--skip-download", "--dump-json", "--ignore-errors"});
    if (limit != 0) ytdlp_args.insert(ytdlp_args.end(), {"--playlist-end", std::to_string(limit)});
    cookie_args(ytdlp_args, args);
    site_header_args(ytdlp_args, args.positionals);
    append_links(ytdlp_args, args.positionals);

    if (!globals.quiet && !globals.json)
        eprint_line("voxl: probing " + std::to_string(args.positionals.size()) +
                    " url(s) (metadata only, no download; --limit " + (limit ? std::to_string(limit) : "all") + ")");
    voxloom::DownloaderErrorLines error_lines;
    auto run = voxloom::run_child(ytdlp->string(), ytdlp_args, !globals.quiet && !globals.json,
                                  &voxloom::process_job(),
                                  [&](std::string_view line) { return error_lines.shown(line).value_or(""); });
    // When run_child reports failure, nothing is parsed, and the error text goes through
    // with_shown_paths before it is printed.
    if (!run) {
        print_error(voxloom::engine::with_shown_paths(run.error()));
        return kExitFailure;
    }
    std::vector<ProbeEntry> entries;
    std::size_t unreadable = 0;
    // Each line is read independently: unreadable lines are counted, and lines that yield no entry
    // are passed over without a count.
    for (const std::string& line : run.value().stdout_lines) {
        ProbeLine read = read_probe_entry(line);
        if (read.unreadable) ++unreadable;
        if (read.entry) entries.push_back(std::move(*read.entry));
    }
    // Getting no entry at all is a failure even if yt-dlp exited well. Site advice, based on the
    // first link, is given only when yt-dlp wrote something to standard error.
    if (entries.empty()) {
        print_error("yt-dlp returned no metadata for these URLs");
        if (!voxloom::text::is_blank(run.value().stderr_text))
            explain_site_error(args.positionals.front(), run.value().stderr_text);
        return kExitFailure;
    }
    if (unreadable > 0)
        print_warning(std::to_string(unreadable) + " metadata line(s) could not be parsed as JSON and were ignored");

    // With --json, one compact object goes to standard output and no TSV or summary follows;
    // success is always true here because an empty result has already returned.
    if (globals.json) {
        Json items = Json::array();
        for (const ProbeEntry& e : entries) items.push_back(probe_entry_json(e));
        print_stdout_exact(voxloom::json::to_compact(
                         Json{{"command", "probe"}, {"count", entries.size()}, {"items", items}, {"success", true}}) +
                     "\n");
        return kExitSuccess;
    }
    for (const ProbeEntry& e : entries) print_stdout(probe_tsv_line(e));
    // --quiet keeps the TSV lines and drops the summary.
    if (globals.quiet) return kExitSuccess;

    // The blank line sets the summary apart from whatever came before it on standard error.
    eprint_line("");
    for (const std::string& line : probe_summary_lines(entries)) eprint_line(line);
    return kExitSuccess;
}

}  // namespace voxl
