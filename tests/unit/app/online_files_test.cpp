// Reading what yt-dlp produced, folder names from titles, the audio check, the records and
// the busy flag of the online media import.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/app_state.h"
#include "app/online/download_files.h"
#include "app/online/download_records.h"
#include "app/online/online_commands.h"
#include "app/online/ytdlp_command.h"
#include "common/files.h"
#include "common/tool_locators.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Concatenates part the given number of times, so a long run of multibyte characters can be built
// with an exact byte count; a count of zero or less gives an empty string.
std::string repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Creates any missing parent folders and then writes a single "x", so the file exists and is not
// empty; an existing file is overwritten.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

}  // namespace

// Each case pairs the text a yt-dlp run printed with the paths parse_ytdlp_paths must return, in
// order. The cases show that a repeated path is kept once, at its first place. Surrounding quotes,
// colour escape codes, padding and a trailing CR are stripped. Relative names, prefixed lines such
// as WARNING, ERROR and DEPRECATION, blank lines and a bare "/" give nothing.
TEST(online_files, paths_printed_by_ytdlp) {
    struct Case {
        const char* output;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"[download] 100% of 1.2MiB\n/d/a b.m4a\n", {"/d/a b.m4a"}},
        {"/d/a.m4a\n/d/a.m4a\n/d/b.mp4", {"/d/a.m4a", "/d/b.mp4"}},
        {"\"/d/q.m4a\"\n'/d/s.m4a'\n", {"/d/q.m4a", "/d/s.m4a"}},
        {"\x1b[0;32m/d/c.m4a\x1b[0m\n", {"/d/c.m4a"}},
        {"\x1b[12;", {}},  // an unfinished sequence takes the rest of its line
        {"a.m4a\nWARNING: x\nERROR: /d/e.m4a\nDEPRECATION /x\n  \n", {}},
        {"  /d/padded.m4a  \r\n", {"/d/padded.m4a"}},
        {"/\n", {}},
        {"", {}},
    };
    // The raw output labels any failure, because the same expectation runs for every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(parse_ytdlp_paths(c.output), c.paths);
    }
}

// The cases show the key is lower-cased and has no folder part. A numeric " (2)" copy suffix and
// stray dots or spaces before the extension are dropped, so "/x/Talk (2).m4a" gives "talk.m4a". A
// non-numeric "(a)" and a "?" stay, so those names keep keys of their own.
TEST(online_files, name_keys) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"Talk.M4A", "talk.m4a"},         {"/x/Talk (2).m4a", "talk.m4a"}, {"Talk. .m4a", "talk.m4a"},
        {"Talk (a).m4a", "talk (a).m4a"}, {"Talk?.m4a", "talk?.m4a"},      {"noext", "noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalized_name_key(c.name), c.key);
    }
}

// The steps share one folder and add files as they go, so each expectation depends on the files
// touched before it; reordering the steps changes what counts as a single or a duplicate match.
TEST(online_files, discovery_and_guarded_recovery) {
    testkit::TempDir dir;
    const fs::path one = dir / "one";
    touch(one / "Talk (2).M4A");
    touch(one / "Talk (2).M4A.part");
    auto opened = files::hold_folder(one, false);
    ASSERT_TRUE(opened) << opened.error();
    // held stores the pointer from opened.value().get(), so opened must outlive every use of held
    // below.
    const HeldFolder held{opened.value().get(), one};
    // The reported name is gone; the one same-key file is taken, with a note.
    auto found = find_downloaded_files((one / "talk.m4a").string() + "\n", held);
    ASSERT_EQ(found.paths, std::vector<std::string>{(one / "Talk (2).M4A").string()});
    EXPECT_NE(found.notes.find("改名恢复"), std::string::npos);
    // A "?" in the stem gives another key: no guess.
    found = find_downloaded_files((one / "Talk?.m4a").string() + "\n", held);
    EXPECT_TRUE(found.paths.empty());
    // Nothing reported: the one media file of the folder (the .part is not media).
    found = find_downloaded_files("[info] nothing\n", held);
    ASSERT_EQ(found.paths.size(), 1u);
    EXPECT_NE(found.notes.find("目标目录唯一媒体文件采用"), std::string::npos);
    // A second media file makes that fallback ambiguous, so nothing is taken and the note gives
    // the count of 2.
    touch(one / "other.mp3");
    found = find_downloaded_files("", held);
    EXPECT_TRUE(found.paths.empty());
    EXPECT_EQ(found.notes, "yt-dlp 未报路径，目标目录有 2 个媒体文件，不猜");
    // Two same-key files: no guess.
    touch(one / "talk.m4a");
    found = find_downloaded_files((one / "TALK.m4a").string(), held);
    EXPECT_TRUE(found.paths.empty());
    EXPECT_NE(found.notes.find("改名恢复有 2 个同名命中，不猜"), std::string::npos);

    // The raw output is trimmed and its control byte becomes a space, giving "out put". Every
    // entry of the folder follows, including the .part file, with a count and in byte order, where
    // upper case sorts before lower case. The note passed in ends the text.
    const std::string missing = describe_missing_download(" out\x01put ", held, std::string("n"));
    EXPECT_EQ(missing.rfind("下载完成但找不到文件（yt-dlp 未报告任何有效路径）。yt-dlp 原文: \"out put\"；目录内容 ", 0), 0u)
        << missing;
    EXPECT_NE(missing.find("(4 项): Talk (2).M4A, Talk (2).M4A.part, other.mp3, talk.m4a"), std::string::npos) << missing;
    EXPECT_TRUE(missing.ends_with("；备注: n"));

    // A link at a printed name, and a file printed outside the folder, are nothing the run
    // left there.
    touch(dir / "elsewhere.mp3");
    fs::create_symlink(dir / "elsewhere.mp3", one / "linked.mp3");
    for (const fs::path& printed : {one / "linked.mp3", dir / "elsewhere.mp3"}) {
        SCOPED_TRACE(printed.string());
        found = find_downloaded_files(printed.string() + "\n", held);
        EXPECT_TRUE(found.paths.empty());
    }
}

// The cases show that ":", "/", "?", a line break and bidirectional control characters each become
// "_". Outer spaces and dots are trimmed, and a result with no usable characters becomes
// "untitled". Length is capped twice: 150 ASCII characters stop at 100, while 50 three-byte
// characters (150 bytes) and 37 four-byte emoji (148 bytes) are the most that fit. One more would
// reach 153 or 152 bytes, so the byte cap is 150 or 151, and a cut never splits a character.
TEST(online_files, folder_names_from_titles) {
    struct Case {
        std::string title;
        std::string name;
    };
    const Case cases[] = {
        {"A talk: part 1/2", "A talk_ part 1_2"},
        {"???", "untitled"},
        {"", "untitled"},
        {" .hidden. ", "hidden"},
        {"._.", "untitled"},
        {"line\nbreak", "line_break"},
        {"talk\u202Egpj.exe", "talk_gpj.exe"},
        {"\u200Fright\u2066left", "_right_left"},
        {std::string(150, 'x'), std::string(100, 'x')},
        {"中文标题", "中文标题"},
        // Cut to a name the file system takes, on a character boundary, with room for a
        // suffix: 90 Chinese characters or 70 emoji are too many bytes.
        {repeat("中", 90), repeat("中", 50)},
        {repeat("😀", 70), repeat("😀", 37)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(title_to_folder_name(c.title), c.name);
        EXPECT_EQ(title_to_folder_name(c.name), c.name);  // a second pass changes nothing
        EXPECT_LE(c.name.size(), kTitleNameMaxBytes);
    }
}

TEST(online_files, audio_check_reads_only_the_file_itself) {
    vt::TempDir dir;
    const fs::path sound = dir / "sound.mp3";
    const fs::path picture = dir / "picture.mp4";
    const std::string make = "ffmpeg -loglevel error -f lavfi -i ";
    ASSERT_EQ(std::system((make + "sine=d=2 '" + sound.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((make + "testsrc=d=1:s=32x32 -c:v mpeg4 '" + picture.string() + "'").c_str()), 0);
    // A download that only names other files: a playlist, and a list of files to join.
    std::ofstream(dir / "playlist.mp3") << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:2.0,\n"
                                         << sound.string() << "\n#EXT-X-ENDLIST\n";
    std::ofstream(dir / "joined.mp4") << "ffconcat version 1.0\nfile 'sound.mp3'\n";
    struct Case {
        const char* name;
        AudioCheck check;
    };
    const Case cases[] = {
        {"sound.mp3", AudioCheck::Yes},
        {"picture.mp4", AudioCheck::No},
        {"playlist.mp3", AudioCheck::Undecided},
        {"joined.mp4", AudioCheck::Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is the ffmpeg program to run.
        EXPECT_EQ(has_audio_stream("ffmpeg", dir / c.name), c.check);
    }
}

// The engine folder is empty, so the command runs the yt_dlp module through "-m". The fixed
// user-agent and encoding options follow the caller's arguments. The link comes last, after "--",
// so one starting with "-", here "-o/tmp/x", is never read as an option.
TEST(online_ytdlp_command, link_after_double_dash_and_fixed_options_before) {
    testkit::TempDir engine;
    const auto command = build_ytdlp_command(engine.path(), {"--print", "%(title)s"}, "-o/tmp/x");
    EXPECT_FALSE(command.uses_exe);  // no yt-dlp in this engine folder
    const std::vector<std::string> expected{"-m", "yt_dlp", "--print", "%(title)s", "--user-agent",
                                            std::string(kYtdlpUserAgent), "--encoding", "utf-8", "--", "-o/tmp/x"};
    EXPECT_EQ(command.command.args, expected);
    // Pins the user-agent constant at 111 bytes, so any edit to it fails here.
    EXPECT_EQ(kYtdlpUserAgent.size(), 111u);
}

// The cases show the cookie source is trimmed and matched without regard to case: "none" and a
// blank value both mean no browser. Every result starts with a 20-second socket timeout.
TEST(online_ytdlp_command, cookie_sources) {
    testkit::FakeHome home;
    const fs::path cookies = home.home() / "cookies.txt";
    testkit::write_file(cookies, "# Netscape HTTP Cookie File\n");
    struct Case {
        const char* cookie_source;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"None", {"--socket-timeout", "20"}},
        {"  none ", {"--socket-timeout", "20"}},
        {"   ", {"--socket-timeout", "20"}},
        {" edge ", {"--socket-timeout", "20", "--cookies-from-browser", "edge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cookie_source);
        EXPECT_EQ(ytdlp_site_and_cookie_args("https://example.org/v", c.cookie_source).args, c.tail);
    }
    // The bilibili host is found case-insensitively even inside the query string, and four more
    // arguments follow the timeout pair; the fourth argument in all is an Origin header.
    const auto bili = ytdlp_site_and_cookie_args("https://example.org/?u=WWW.BILIBILI.COM/x", "none").args;
    ASSERT_EQ(bili.size(), 6u);
    EXPECT_EQ(bili[3], "Origin:https://www.bilibili.com");

    // A folder is no cookies file: the browser is used.
    home.env().set("VOXLOOM_COOKIES_FILE", home.home().string());
    EXPECT_EQ(ytdlp_site_and_cookie_args("https://e.org/", "firefox").args.back(), "firefox");
    // A file wins over the browser, and yt-dlp gets a private copy of it.
    home.env().set("VOXLOOM_COOKIES_FILE", " " + cookies.string() + " ");
    fs::path copy_path;
    {
        SiteArgs site = ytdlp_site_and_cookie_args("https://e.org/", "firefox");
        ASSERT_EQ(site.args.size(), 4u);
        EXPECT_EQ(site.args[2], "--cookies");
        copy_path = site.args[3];
        EXPECT_NE(copy_path, cookies);
        EXPECT_EQ(testkit::read_file(copy_path), "# Netscape HTTP Cookie File\n");
        EXPECT_EQ(fs::status(copy_path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // The copy is removed when site goes out of scope at the closing brace, and the original file
    // remains.
    EXPECT_FALSE(fs::exists(copy_path));  // gone with the run that used it
    EXPECT_TRUE(fs::exists(cookies));
}

// run_ytdlp takes a deadline in seconds. Ending well under 10 seconds shows the 30-second sleep
// was cut off, not waited for, and the error text is the one ytdlp_timeout_text gives for that
// deadline.
TEST(online_ytdlp_command, runner_deadline_and_failure) {
    YtdlpCommand slow;
    slow.command.program = "/bin/sh";
    slow.command.args = {"-c", "echo started; sleep 30"};
    const auto t0 = std::chrono::steady_clock::now();
    auto timed_out = run_ytdlp(slow, 1);
    ASSERT_FALSE(timed_out.ok());
    EXPECT_EQ(timed_out.error(), ytdlp_timeout_text(1));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));

    YtdlpCommand failing;
    failing.command.program = "/bin/sh";
    failing.command.args = {"-c", "echo /x/out.m4a; echo 'ERROR: broken' >&2; exit 3"};
    // A non-zero exit is not a failure of run_ytdlp itself. The result carries the exit code and
    // both outputs, each without its trailing newline.
    auto failed = run_ytdlp(failing, 30);
    ASSERT_TRUE(failed.ok()) << failed.error();
    EXPECT_EQ(failed.value().exit_code, 3u);
    EXPECT_EQ(failed.value().stderr_text, "ERROR: broken");
    EXPECT_EQ(failed.value().stdout_text, "/x/out.m4a");

    YtdlpCommand missing;
    missing.command.program = "/nonexistent/yt-dlp";
    // A program that cannot be started gives an error with a fixed prefix, not an exit code.
    auto not_started = run_ytdlp(missing, 5);
    ASSERT_FALSE(not_started.ok());
    EXPECT_EQ(not_started.error().rfind("无法启动下载器：", 0), 0u);
}

// try_begin_download returns a token when it takes the slot. A slot started 3600 seconds ago still
// blocks, and at 3601 seconds it counts as stale and is taken over with a new token. A guard frees
// the slot only for the token of its current owner, and freeing resets the start time to 0.
TEST(online_records, busy_flag_rules_and_ownership) {
    testkit::FakeHome home;
    AppState state;
    const std::uint64_t t0 = 1'000'000;
    const auto first = try_begin_download(state, t0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(try_begin_download(state, t0 + 3600));  // exactly an hour: still busy
    const auto second = try_begin_download(state, t0 + 3601);  // stale: taken over
    ASSERT_TRUE(second);
    // The stale worker ends: the newer download keeps its slot.
    {
        DownloadBusyGuard stale_guard(state.download_busy, state.download_started_at, *first);
    }
    EXPECT_TRUE(*state.download_busy->lock());
    EXPECT_EQ(state.download_started_at->load(), t0 + 3601);
    // An armed guard of the owner frees it; a released one leaves it alone.
    {
        DownloadBusyGuard released(state.download_busy, state.download_started_at, *second);
        released.released = true;
    }
    EXPECT_TRUE(*state.download_busy->lock());
    { DownloadBusyGuard owner(state.download_busy, state.download_started_at, *second); }
    EXPECT_FALSE(*state.download_busy->lock());
    EXPECT_EQ(state.download_started_at->load(), 0u);

    // A flag without a start time blocks however old.
    *state.download_busy->lock() = true;
    EXPECT_FALSE(try_begin_download(state, t0 + 100000));
}

// A running task reads as done false with every other field null. The first read after it is done
// returns its fields and removes the record. After that, id 1 reads the same as the unknown ids 0,
// -1 and 99: done, with "Task not found".
TEST(online_records, results_are_delivered_once) {
    testkit::FakeHome home;
    AppState state;
    state.download_results->lock()->emplace(1, DownloadResult{});
    const Json running = get_download_result(state, 1);
    EXPECT_EQ(running, (Json{{"done", false}, {"file_path", nullptr}, {"file_paths", nullptr}, {"error", nullptr},
                             {"error_code", nullptr}, {"cookie_code", nullptr}, {"site_zh", nullptr},
                             {"site_en", nullptr}}));
    {
        auto results = state.download_results->lock();
        DownloadResult& r = results->at(1);
        r.done = true;
        r.file_path = "/a.m4a";
    }
    EXPECT_EQ(get_download_result(state, 1)["file_path"], "/a.m4a");
    const Json gone{{"done", true}, {"error", "Task not found"}};
    for (std::int64_t id : {1, 0, -1, 99}) EXPECT_EQ(get_download_result(state, id), gone) << id;
}

TEST(online_records, delete_temp_audio_refusals) {
    testkit::TempDir dir;
    const fs::path root = dir / "voxloom_online_audio";
    touch(root / "talk-1" / "talk.m4a");
    touch(root / "talk-2" / "a.m4a");
    touch(root / "talk-2" / "b.m4a");
    touch(dir / "outside.m4a");
    fs::create_directories(root / "folder-only");
    fs::create_symlink(dir / "outside.m4a", root / "talk-2" / "link.m4a");

    struct Case {
        fs::path path;
        std::string error_start;  // empty: deleted
    };
    // The cases show a path is resolved before it is checked against the root: ".." and a symlink
    // leading outside are refused, and a missing file fails to resolve. The root and other folders
    // are never deleted; only files are.
    const Case cases[] = {
        {dir / "outside.m4a", "refusing to delete outside audio temp: "},
        {root / ".." / "outside.m4a", "refusing to delete outside audio temp: "},
        {root / "talk-2" / "link.m4a", "refusing to delete outside audio temp: "},
        {root / "missing.m4a", "cannot resolve "},
        {root, "cannot delete "},
        {root / "folder-only", "cannot delete "},
        {root / "talk-2" / "a.m4a", ""},
        {root / "talk-1" / "talk.m4a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const Status s = delete_temp_audio(c.path.string(), root);
        if (c.error_start.empty()) {
            EXPECT_TRUE(s.ok()) << s.error();
        } else {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error().rfind(c.error_start, 0), 0u) << s.error();
        }
    }
    // Deleting the last file of talk-1 removed that folder too, while talk-2, which still holds
    // files, and the root itself stay.
    EXPECT_TRUE(fs::exists(dir / "outside.m4a"));
    EXPECT_TRUE(fs::is_directory(root / "folder-only"));
    EXPECT_FALSE(fs::exists(root / "talk-1"));            // emptied: removed
    EXPECT_TRUE(fs::exists(root / "talk-2" / "b.m4a"));  // still holds files: stays
    EXPECT_TRUE(fs::exists(root));
}
