// The shared yt-dlp arguments, the error classes and their advice, the probe readers, and
// the grab pieces that need no network: listing lines, retry pauses, entry keys, file
// stems, the metadata line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/tool_locators.h"
#include "support/stream_capture.h"
#include "support/test_env.h"
#include "voxl/console/command_args.h"
#include "voxl/grab/grab_command.h"
#include "voxl/grab/grab_entry.h"
#include "voxl/online/download_command.h"
#include "voxl/online/media_text.h"
#include "voxl/online/probe_command.h"
#include "voxl/online/site_advice.h"
#include "voxl/online/ytdlp_args.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using Args = std::vector<std::string>;

// parse records a test failure carrying the parser's error before it takes the value, so a bad
// word list in a case shows its reason.
voxl::ParsedArgs parse(const Args& words, const Args& value_options) {
    auto parsed = voxl::parse_command_args(words, value_options);
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed.value();
}

// With no sleep value, the common words default to a 1-second request sleep and a 5-second retry
// sleep. A given value replaces index 6, the word after "--sleep-requests": 0 is --no-update, 1–2
// are the encoding, 3–4 are the user agent and 5 is --sleep-requests.
TEST(ytdlp_args, common_arguments_and_sleep) {
    EXPECT_EQ(voxl::ytdlp_common_args(std::nullopt),
              (Args{"--no-update", "--encoding", "utf-8", "--user-agent", voxl::kYtdlpUserAgent, "--sleep-requests", "1",
                    "--retry-sleep", "5"}));
    EXPECT_EQ(voxl::ytdlp_common_args("0.5")[6], "0.5");
    // The user agent's length is pinned at 111 characters, so any edit to it is noticed.
    EXPECT_EQ(std::string(voxl::kYtdlpUserAgent).size(), 111u);
}

TEST(ytdlp_args, cookies_from_options_and_environment) {
    vt::TempDir dir;
    vt::write_file(dir / "c.txt", "# cookies");
    vt::EnvGuard env;
    struct Case {
        std::optional<std::string> env;  // nothing: unset
        Args words;
        Args appended;
    };
    const std::string file = (dir / "c.txt").string();
    // Both options given leaves the environment file unused. A browser option alone gets the
    // environment file appended after it. The variable is trimmed of surrounding spaces. A blank
    // value or a folder adds nothing. A repeated --cookies keeps only the last one.
    const Case cases[] = {
        {file, {"--cookies-from-browser", "edge", "--cookies", "a.txt"},
         {"--cookies-from-browser", "edge", "--cookies", "a.txt"}},
        {file, {"--cookies-from-browser", "edge"}, {"--cookies-from-browser", "edge", "--cookies", file}},
        {"  " + file + "  ", {}, {"--cookies", file}},
        {"   ", {}, {}},
        {dir.path().string(), {}, {}},  // a folder is no cookies file
        {std::nullopt, {"--cookies", "x", "--cookies", "y"}, {"--cookies", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.value_or("(unset)"));
        // One guard serves every case, so each case must set or clear the variable itself.
        // Otherwise a value from an earlier case would leak into the next one.
        if (c.env) env.set("VOXLOOM_COOKIES_FILE", *c.env);
        else env.unset("VOXLOOM_COOKIES_FILE");
        Args args;
        voxl::cookie_args(args, parse(c.words, {"cookies", "cookies-from-browser"}));
        EXPECT_EQ(args, c.appended);
    }
}

// With VOXLOOM_ENGINE_DIR pointing at an empty folder, find_ytdlp finds nothing. It writes its
// two-line explanation to stderr, which is captured from descriptor 2.
TEST(ytdlp_args, missing_ytdlp_names_the_system_package) {
    vt::TempDir engine;
    vt::EnvGuard env;
    env.set("VOXLOOM_ENGINE_DIR", engine.path().string());
    vt::StreamCapture err(2);
    EXPECT_FALSE(voxl::find_ytdlp().has_value());
    EXPECT_EQ(err.text(), "voxl: error: yt-dlp not found at " + (engine / "yt-dlp").string() +
                              "\n  engine/yt-dlp runs the system's yt-dlp (Debian package yt-dlp) — the install looks "
                              "incomplete\n");
}

TEST(ytdlp_args, site_headers_once_and_links_after_the_end_of_options) {
    Args args;
    // Three links, at least one of them matching, still give a single Origin/Referer pair. A list
    // with no matching link adds nothing at all.
    voxl::site_header_args(args, {"https://a.test/x", "https://other.test/?from=www.BILIBILI.com/v", "https://b23.tv/y"});
    EXPECT_EQ(args, (Args{"--add-header", "Origin:https://www.bilibili.com", "--add-header",
                          "Referer:https://www.bilibili.com"}));
    Args none;
    voxl::site_header_args(none, {"https://a.test/x"});
    EXPECT_TRUE(none.empty());
    Args links;
    // append_links puts "--" before the links, so a link that starts with "-", like "-o/tmp/x", is
    // read as a link and not as an option.
    voxl::append_links(links, {"-o/tmp/x", "https://a.test"});
    EXPECT_EQ(links, (Args{"--", "-o/tmp/x", "https://a.test"}));
}

TEST(download_args, modes_limits_and_the_generic_archive_key) {
    const Args values = {"output", "limit", "archive", "cookies-from-browser", "cookies", "audio-format", "sleep"};
    vt::EnvGuard env;
    env.unset("VOXLOOM_COOKIES_FILE");
    const Args list = voxl::download_args(parse({"--list", "--limit", "20", "--archive", "z", "u1"}, values),
                                          voxl::DownloadPlan{.list = true, .output = ".", .ffmpeg = std::nullopt});
    // List mode prints each entry's page URL, a tab and its JSON-quoted title. It skips the
    // download and turns --limit into --playlist-end. The given --archive "z" does not appear, and
    // there are no sleep words.
    EXPECT_EQ(list, (Args{"--no-update", "--extractor-retries", "3", "--encoding", "utf-8", "--user-agent",
                          voxl::kYtdlpUserAgent, "--flat-playlist", "--skip-download", "--print",
                          "%(webpage_url)s\t%(title)j", "--playlist-end", "20", "--", "u1"}));
    const Args download = voxl::download_args(parse({"-o", "out", "--audio-format", "mp3", "u1", "u2"}, values),
                                              voxl::DownloadPlan{.output = "out", .ffmpeg = "/bin/ffmpeg"});
    // The first 7 words are the shared head, from --no-update through the user agent. Dropping
    // them leaves only the words specific to downloading.
    const Args tail(download.begin() + 7, download.end());
    const Args cleaning = voxloom::ytdlp_title_cleaning_args();
    // yt-dlp runs inside the held folder of partial files: the output folder by its full
    // name, the folder of partial files as the run's own working folder, and the archive's
    // copy there by its name.
    const std::string home = (std::filesystem::current_path() / "out").string();
    // For entries whose extractor key is Generic, the --parse-metadata word sets the id to the
    // page URL, so the archive keys those entries by link. The audio format given asks for
    // extraction with -x, and the ffmpeg location is passed on because the plan has one.
    EXPECT_EQ(tail, (Args{"--paths", "home:" + home, "--paths", "temp:/proc/self/cwd", "-o", "%(title).150B.%(ext)s", cleaning[0], cleaning[1], cleaning[2], cleaning[3],
                          "--download-archive", ".voxl-download-archive.txt", "--parse-metadata", "%(extractor_key)s\x1f%(webpage_url)s:^Generic\x1f(?P<id>.+)$", "-f",
                          "bestaudio/best", "--print", "after_move:%(.{filepath,id,extractor_key})j", "--sleep-requests", "1", "--retry-sleep",
                          "5", "-x", "--audio-format", "mp3", "--ffmpeg-location", "/bin/ffmpeg", "--", "u1", "u2"}));
}

TEST(site_advice, error_classes_and_codes) {
    struct Case {
        const char* text;
        int error_class;
    };
    // A 403 that also says the connection timed out is class 1, so "forbidden" wins over
    // "unreachable". Text that matches no phrase falls to class 7.
    const Case cases[] = {
        {"ERROR: HTTP Error 412: Precondition Failed", 0},
        {"HTTP Error 403: Forbidden", 1},
        {"Sign in to confirm you're not a bot", 2},
        {"This video is not available in your country", 3},
        {"ERROR: [generic] Unable to download webpage: HTTP Error 404: File not found", 4},
        {"HTTP Error 429: Too Many Requests", 5},
        {"Read timed out.", 6},
        {"HTTP Error 403 after the connection timed out", 1},
        {"something else entirely", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(voxl::download_error_class(c.text), c.error_class);
    }
    const char* codes[] = {"site_blocked",     "site_forbidden",    "site_login_required", "site_geo_blocked",
                           "site_not_found",   "site_rate_limited", "site_unreachable",    "download_failed"};
    // Each class index maps to its code in the same order, from 0 (site_blocked) to 7
    // (download_failed).
    for (int i = 0; i < 8; ++i) EXPECT_EQ(voxl::download_error_code(i), codes[i]);
}

TEST(site_advice, cookie_note_heading_and_lines) {
    vt::StreamCapture err(2);
    // A failed cookie copy adds a note before the advice. A youtube.com link is named YouTube, and
    // any other host is "this site". The third call matches no class and prints nothing, which is
    // why the captured text ends after the rate-limit advice.
    voxl::explain_site_error("https://www.youtube.com/watch?v=1",
                             "ERROR: Could not copy Chrome cookie database\nERROR: login required");
    voxl::explain_site_error("http://127.0.0.1:1/x", "HTTP Error 429: Too Many Requests");
    voxl::explain_site_error("http://127.0.0.1:1/x", "no known phrase");
    EXPECT_EQ(err.text(),
              "voxl: note: browser cookies were unavailable (cookie_db_locked)\n"
              "voxl: YouTube refused this request (site_login_required).\n"
              "  sign in with your browser first, or export a cookies.txt:\n"
              "  voxl download --cookies cookies.txt <url>\n"
              "voxl: this site refused this request (site_rate_limited).\n"
              "  too many requests — wait a bit and retry.\n");
}

TEST(probe_reader, entries_from_metadata_lines) {
    // The URL is trimmed. The title's tab becomes a space in the TSV but stays in the JSON. 59.5 s
    // rounds to 1m00s. The empty uploader falls back to the channel. The date becomes YYYY-MM-DD.
    // The subtitle languages come out sorted, without zh-Danmaku. Live-chat captions are dropped,
    // which leaves none.
    auto entry = voxl::read_probe_entry(
        R"({"original_url":" https://a.test/v ","id":"v1","title":"T\tab","duration":59.5,"uploader":"",)"
        R"("channel":"Chan","upload_date":"20240131","subtitles":{"zh-Danmaku":[],"en":[],"de":[]},)"
        R"("automatic_captions":{"live_chat":[],"LiveChat":[]}})");
    ASSERT_TRUE(entry.entry);
    EXPECT_EQ(voxl::probe_tsv_line(*entry.entry), "https://a.test/v\tv1\t1m00s\tT ab\tChan\t2024-01-31\tde,en\tnone\n");
    EXPECT_EQ(voxl::probe_entry_json(*entry.entry).dump(),
              R"({"automatic_captions":[],"duration":59.5,"has_text_subs":true,"id":"v1","subtitles":["de","en"],)"
              R"("title":"T\tab","upload_date":"2024-01-31","uploader":"Chan","url":"https://a.test/v"})");
    // Only text that is not JSON counts as unreadable. JSON without a link gives no entry but is
    // not unreadable.
    EXPECT_TRUE(voxl::read_probe_entry("not json").unreadable);
    EXPECT_FALSE(voxl::read_probe_entry(R"({"id":"no link"})").entry);
    EXPECT_FALSE(voxl::read_probe_entry(R"({"id":"no link"})").unreadable);
    // A length the site does not give is unknown, never 0s.
    const auto no_length = voxl::read_probe_entry(R"({"webpage_url":"u","duration":"12"})").entry;
    EXPECT_FALSE(no_length->duration_s);
    // A duration given as a string counts as no length. Empty fields still keep all eight TSV
    // columns in place.
    EXPECT_EQ(voxl::probe_tsv_line(*no_length), "u\t\tunknown\t\t\t\tnone\tnone\n");
    EXPECT_TRUE(voxl::probe_entry_json(*no_length).at("duration").is_null());
    EXPECT_EQ(voxl::tsv_clean("a\r\nb\tc"), "a  b c");
    // CR and LF each become a space, as do the tab, ESC, BEL, U+0085 and DEL. So "\r\n" turns into
    // two spaces.
    EXPECT_EQ(voxl::tsv_clean("\x1b]0;x\x07\x1b[31mred\u0085\x7f"), " ]0;x  [31mred  ");
}

TEST(printed_titles, control_characters_never_reach_a_line) {
    struct Case {
        std::string printed;  // as yt-dlp prints "%(title)j"
        std::string text;
    };
    // printed_text decodes the JSON-quoted title and turns control and direction-changing
    // characters into spaces. A title that is not JSON is cleaned as raw text. The loop runs each
    // case through three readers so that they stay in agreement.
    const Case cases[] = {
        {R"("Plain \u4e2d\u6587 title")", "Plain 中文 title"},
        {R"("\u001b]0;owned\u0007\u001b[31mred")", " ]0;owned  [31mred"},
        {R"("a\tb\nc\r\u0085d")", "a b c  d"},
        {R"("evil\u202egpj.exe \u200f\u2067x\u2069")", "evil gpj.exe   x "},
        {R"("NA")", "NA"},
        {"not json\x1b", "not json "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(voxl::printed_text(c.printed), c.text);
        EXPECT_EQ(voxl::listed_entry("https://a.test/v\t" + c.printed), "https://a.test/v\t" + c.text);
        EXPECT_EQ(voxl::read_listing_line("https://a.test/v\x1fid\x1f" + c.printed)->title, c.text);
    }
    // A line break in a title no longer splits grab's metadata line: the fields after it
    // stay in their places.
    voxl::EntryMeta meta{"u", "key", "Listed", "", "", "", 0};
    voxl::PrintedMeta printed;
    // The nine fields are URL, id, title, duration, uploader, date, extractor, subtitles and
    // automatic captions. The title's "\n" and ESC become spaces and the uploader's tab does too,
    // so the later fields keep their places.
    const std::string line = std::string("u\x1fid\x1f") + R"("Two\nlines\u001b[2J")" + "\x1f" + "3\x1f" +
                             R"("Chan\tnel")" + "\x1f" + "20240131\x1fGeneric\x1f{}\x1f{}";
    ASSERT_TRUE(voxl::read_metadata_line(line, "key", std::nullopt, meta, printed));
    EXPECT_EQ(meta.title, "Two lines [2J");
    EXPECT_EQ(meta.channel, "Chan nel");
    EXPECT_EQ(meta.published_at, "2024-01-31");
    EXPECT_EQ(meta.duration_s, 3);
    const std::string printed_template = voxl::metadata_template();
    EXPECT_NE(printed_template.find("%(title)j"), std::string::npos);
    EXPECT_NE(printed_template.find("%(uploader)j"), std::string::npos);
}

TEST(probe_reader, summary_names_what_has_no_known_length) {
    // Each entry has the URL "u". It has a length only when one is given and subtitles only when
    // asked for, so every case controls exactly those two facts.
    const auto entry = [](std::optional<double> seconds, bool subtitles) {
        voxl::ProbeEntry e;
        e.url = "u";
        e.duration_s = seconds;
        if (subtitles) e.subtitles = {"en"};
        return e;
    };
    struct Case {
        const char* name;
        std::vector<voxl::ProbeEntry> entries;
        std::string total;
        std::string estimate;  // empty: no estimate line
    };
    const Case cases[] = {
        {"all known", {entry(60, false), entry(30, true)}, "voxl: total duration 1m30s",
         "voxl: ASR estimate for the 1 item(s) without subtitles: ≈ 7s"},
        {"one unknown", {entry(60, false), entry(std::nullopt, false)},
         "voxl: total duration 1m00s + 1 item(s) of unknown length",
         "voxl: ASR estimate for the 2 item(s) without subtitles: ≈ 7s + 1 item(s) of unknown length"},
        {"none known", {entry(std::nullopt, false)}, "voxl: total duration unknown",
         "voxl: ASR estimate for the 1 item(s) without subtitles: unknown"},
        {"unknown but subtitled", {entry(std::nullopt, true)}, "voxl: total duration unknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = voxl::probe_summary_lines(c.entries);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], c.total);
        if (c.estimate.empty()) {
            EXPECT_EQ(lines.size(), 3u);
        } else {
            ASSERT_EQ(lines.size(), 4u);
            // starts_with is used because the estimate line may carry more text after the checked
            // part.
            EXPECT_TRUE(lines[2].starts_with(c.estimate)) << lines[2];
        }
    }
}

TEST(grab_listing, lines_retry_pauses_and_keys) {
    // A listing line needs at least three 0x1f-separated fields, and any extra fields are ignored.
    // The URL is trimmed, and a blank or "NA" URL rejects the line. An id of "NA" is kept as it
    // stands.
    EXPECT_EQ(voxl::read_listing_line(" u \x1f" "id\x1f" "t\x1f" "extra")->url, "u");
    EXPECT_FALSE(voxl::read_listing_line("NA\x1f" "a\x1f" "b"));
    EXPECT_FALSE(voxl::read_listing_line(" \x1f" "a\x1f" "b"));
    EXPECT_FALSE(voxl::read_listing_line("u\x1f" "a"));
    EXPECT_EQ(voxl::read_listing_line("u\x1fNA\x1f" "t")->id, "NA");

    // Each attempt triples the pause from the base, with a cap at 600. Worked: 30, 90, 270, then
    // 810 capped to 600. With a base of 100, attempt 3 would be 900 and is capped. A base of 0
    // gives 0.
    const std::uint64_t pauses_30[] = {30, 90, 270, 600};
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(voxl::retry_pause_s(i + 1, 30), pauses_30[i]);
    EXPECT_EQ(voxl::retry_pause_s(2, 100), 300u);
    EXPECT_EQ(voxl::retry_pause_s(3, 100), 600u);
    EXPECT_EQ(voxl::retry_pause_s(40, 1), 600u);
    EXPECT_EQ(voxl::retry_pause_s(1, 0), 0u);

    struct Key {
        const char* id;
        const char* url;
        const char* key;
    };
    // A given id has "/" and "?" replaced by "_". With no id, the key comes from the URL. The
    // query is ignored ("watch"). A trailing slash takes the last named segment ("b"). An empty
    // path gives "video". "x=7&y" yields "7". A "#" fragment is dropped ("talk.mp3").
    const Key keys[] = {{"abc/def?x", "u", "abc_def_x"},
                        {"", "https://a.test/watch?v=xyz", "watch"},
                        {"", "https://a.test/a/b/", "b"},
                        {"", "https://a.test/?v=1", "video"},
                        {"", "https://a.test/p/x=7&y", "7"},
                        {"", "http://127.0.0.1:1/a/talk.mp3#__youtubedl_smuggle=%7B%7D", "talk.mp3"}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.url);
        voxl::GrabRecord record = voxl::new_grab_record(k.url);
        record.id = k.id;
        EXPECT_EQ(voxl::entry_key(record), k.key);
    }
}

TEST(grab_file_stem, clashes_take_the_id_then_a_number) {
    const fs::path out = "out";
    voxl::EntryMeta meta;
    meta.url = "https://a.test/2";
    meta.id = "xyz";
    meta.title = "Talk";
    // The title is the stem unless another URL already owns that file. The entry's own file is no
    // clash. A clash adds " [id]", and if that name is taken too, " 2" follows. "_index" always
    // takes the id. "/", ":" and "?" become "_".
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {}), "Talk");
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {{"https://a.test/2", "out/Talk.md"}}), "Talk");  // its own file
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {{"https://a.test/1", "out/Talk.md"}}), "Talk [xyz]");
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {{"https://a.test/1", "out/Talk.md"}, {"https://a.test/3", "out/Talk [xyz].md"}}),
              "Talk [xyz] 2");
    meta.title = "_index";
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {}), "_index [xyz]");
    meta.title = "a/b: c?";
    EXPECT_EQ(voxl::grab_file_stem(out, meta, {}), "a_b_ c_");
}

TEST(grab_metadata_line, fields_na_and_subtitle_keys) {
    voxl::EntryMeta meta{"u", "key", "Listed title", "old channel", "", "", 0};
    voxl::PrintedMeta printed;
    const std::string line = std::string("u\x1fNA\x1fReal title\x1f") + "12.5\x1fNA\x1f" + "20240131\x1fHTML5MediaEmbed\x1f" +
                             R"({"en-US": [{"ext": "vtt"}]})" + "\x1f\"NA\"";
    // An "NA" id falls back to the key, and the fractional duration is kept. An "NA" uploader
    // clears the old channel. The extractor name is lowercased into the site. Subtitle keys come
    // from the JSON object, and a quoted "NA" gives no automatic keys.
    ASSERT_TRUE(voxl::read_metadata_line(line, "key", std::nullopt, meta, printed));
    EXPECT_EQ(meta.id, "key");
    EXPECT_EQ(meta.title, "Real title");
    EXPECT_EQ(meta.duration_s, 12.5);
    EXPECT_EQ(meta.channel, "");
    EXPECT_EQ(meta.published_at, "2024-01-31");
    EXPECT_EQ(meta.site, "html5mediaembed");
    EXPECT_EQ(printed.subtitle_keys, Args{"en-US"});
    EXPECT_TRUE(printed.automatic_keys.empty());
    // A four-field line is accepted. Its "NA" title keeps the title already held, "NA" duration
    // becomes 0, and the site given as an argument overrides the line.
    ASSERT_TRUE(voxl::read_metadata_line("u\x1fid\x1fNA\x1fNA", "key", std::string("youtube"), meta, printed));
    EXPECT_EQ(meta.title, "Real title");
    EXPECT_EQ(meta.duration_s, 0);
    EXPECT_EQ(meta.site, "youtube");
    // Lines with an "NA" URL or fewer than three fields are rejected.
    EXPECT_FALSE(voxl::read_metadata_line("NA\x1fid\x1ft", "key", std::nullopt, meta, printed));
    EXPECT_FALSE(voxl::read_metadata_line("u\x1fid", "key", std::nullopt, meta, printed));
    const std::string printed_template = voxl::metadata_template();
    // The template's 8 separators give the nine fields that read_metadata_line reads.
    EXPECT_EQ(std::count(printed_template.begin(), printed_template.end(), '\x1f'), 8);
}

}  // namespace
