/*
 * Covers how dropped files enter the app. Names are cut to one safe last component or refused.
 * Drag-and-drop events reach a RecordingHost as a files-dropped event with every path, then a
 * file-dropped event with the first. Names the page cannot hold are reported in an
 * inputs-not-taken event instead. Whole files arrive as standard base64, and chunked uploads grow
 * a .part file that the last chunk renames. Both kinds of save write into a voxloom folder under
 * the private temp folder.
 */
#include "app/intake/dropped_files.h"

#include <gtest/gtest.h>

#include "app/core/recording_host.h"
#include "common/base64.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Each case gets a fresh FakeHome, so the upload folder starts absent; QuietConsole keeps log
// output off the console.
class DroppedFilesTest : public ::testing::Test {
protected:
    // Where the upload folder is, without creating it.
    fs::path uploads() const { return folders::private_temp().value() / "voxloom"; }

    // The file token is the name in URL-safe base64 without padding, and the bytes go as the raw
    // body. In the cases below, tails of "", "0" and "true" keep the upload open, while "1" and "
    // 1\n" end it.
    static Result<Json> chunk(const std::string& name, std::string_view bytes, const std::string& tail = "") {
        app::DroppedChunkCall call;
        call.file_token = base64::encode_url_unpadded(name);
        call.tail = tail;
        call.raw_body = bytes;
        return app::save_dropped_chunk(call);
    }

    vt::QuietConsole quiet_console;
    vt::FakeHome home;
};

}  // namespace

// Only the part after the last slash or backslash is kept. A trailing slash or "/." is dropped,
// and ".." steps never climb. Spaces, dots and device-like names such as con.txt stay as given.
// The second call checks that sanitising a kept name changes nothing.
TEST(sanitize_file_name, accepts_the_last_component_unchanged) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"a.wav", "a.wav"},
        {"dir\\a.wav", "a.wav"},
        {"dir/a.wav", "a.wav"},
        {"a.wav/", "a.wav"},
        {"a.wav/.", "a.wav"},
        {"../../x.txt", "x.txt"},
        {"a/../b.wav", "b.wav"},
        {"\\\\server\\share\\x.wav", "x.wav"},
        {"  spaced name  ", "  spaced name  "},
        {"...", "..."},
        {"trailing.", "trailing."},
        {"con.txt", "con.txt"},
        {"会议 录音.MP3", "会议 录音.MP3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto once = app::sanitize_file_name(c.name);
        ASSERT_TRUE(once);
        EXPECT_EQ(*once, c.expected);
        EXPECT_EQ(app::sanitize_file_name(*once), once) << "sanitising twice changed the name";
    }
}

// Refused inputs fall into these groups: empty names and dot names; a name ending in ".."; bare
// separators; drive prefixes or any colon; a share with no file; wildcard, pipe, redirect and
// quote characters; and tab, NUL, DEL and a C1 control character.
TEST(sanitize_file_name, refuses_names_that_are_not_one_safe_component) {
    const std::string refused[] = {
        "", ".", "..", "a/..", "\\", "/", "./", "C:\\a.wav", "C:a.wav", "a:b.wav", "\\\\server\\share",
        "a?.wav", "a|b", "a*b", "a<b", "a>b", "a\"b", "a\tb", std::string("a\0b", 3), "a\x7f" "b", "a\xc2\x85" "b",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_FALSE(app::sanitize_file_name(name));
    }
}

// Enter, Over and Leave only log; Over logs nothing at all. A Drop with paths emits files-dropped
// then file-dropped with the first path. An empty Drop emits nothing and logs a warning. Positions
// are rounded: (10.4, 20.6) is logged as (10,21).
TEST_F(DroppedFilesTest, a_drop_emits_all_paths_then_the_first) {
    app::RecordingHost host;
    log::Capture capture;
    app::on_drag_drop(host, {app::DragDropEvent::Kind::Enter, {"/m/a \"b\".wav"}, 10.4, 20.6});
    app::on_drag_drop(host, {app::DragDropEvent::Kind::Over, {}, 1, 2});
    app::on_drag_drop(host, {app::DragDropEvent::Kind::Drop, {"/m/1.wav", "/m/2.mp4", "/m/3.pdf"}, 5, 6});
    app::on_drag_drop(host, {app::DragDropEvent::Kind::Drop, {}, 5, 6});
    app::on_drag_drop(host, {app::DragDropEvent::Kind::Leave, {}, 0, 0});

    const std::vector<Json> expected_events = {
        Json{{"event", "files-dropped"}, {"payload", {"/m/1.wav", "/m/2.mp4", "/m/3.pdf"}}},
        Json{{"event", "file-dropped"}, {"payload", "/m/1.wav"}},
    };
    EXPECT_EQ(host.records(), expected_events);
    std::vector<std::string> lines;
    for (const auto& record : capture.records()) lines.push_back(std::string(log::level_name(record.level)) + " " + record.message);
    const std::vector<std::string> expected_lines = {
        "INFO [Voxloom][DnD] Enter: paths=[\"/m/a \\\"b\\\".wav\"] pos=(10,21)",
        "INFO [Voxloom][DnD] Drop: paths=[\"/m/1.wav\", \"/m/2.mp4\", \"/m/3.pdf\"] pos=(5,6)",
        "INFO [Voxloom][DnD] Drop 3 path(s): [\"/m/1.wav\", \"/m/2.mp4\", \"/m/3.pdf\"]",
        "INFO [Voxloom][DnD] emitted 'files-dropped' ok (3 paths)",
        "INFO [Voxloom][DnD] Drop: paths=[] pos=(5,6)",
        "WARN [Voxloom][DnD] Drop with EMPTY paths",
        "INFO [Voxloom][DnD] Leave",
    };
    EXPECT_EQ(lines, expected_lines);
}

// Names that are not valid UTF-8, or that hold a control character, are listed in
// inputs-not-taken, written out as escapes, before the remaining names are dropped. When no name
// is left, only that event is sent. U+202E alone does not bar a name.
TEST_F(DroppedFilesTest, a_dropped_name_the_page_cannot_hold_is_named_to_the_user_never_merged) {
    struct Case {
        std::vector<std::string> dropped;
        Json events;
    };
    const Json kept_names = Json::array({"/m/bad\\xFF\\xFE.wav", "/m/bad\\xFE\\xFF.wav"});
    const Case cases[] = {
        {{"/m/bad\xff\xfe.wav", "/m/第二 季.wav", "/m/bad\xfe\xff.wav"},
         Json::array({Json{{"event", "inputs-not-taken"}, {"payload", Json{{"names", kept_names}}}},
                      Json{{"event", "files-dropped"}, {"payload", Json::array({"/m/第二 季.wav"})}},
                      Json{{"event", "file-dropped"}, {"payload", "/m/第二 季.wav"}}})},
        {{"/m/caf\xe9.flac"},
         Json::array({Json{{"event", "inputs-not-taken"}, {"payload", Json{{"names", Json::array({"/m/caf\\xE9.flac"})}}}}})},
        // What a name holds besides is shown written out: a terminal escape, a bell, a line break.
        {{"/m/\xff\x1b]0;owned\x07\n\u202e.wav"},
         Json::array({Json{{"event", "inputs-not-taken"},
                           {"payload", Json{{"names", Json::array({"/m/\\xFF\\x1b]0;owned\\x07\\n\\u202e.wav"})}}}}})},
        // A name with a control character in valid text is named too (the page would drop it
        // as a damaged value); a layout control alone is taken.
        {{"/m/bell\x07.wav", "/m/tab\t.wav", "/m/rtl\u202e.wav"},
         Json::array({Json{{"event", "inputs-not-taken"},
                           {"payload", Json{{"names", Json::array({"/m/bell\\x07.wav", "/m/tab\\t.wav"})}}}},
                      Json{{"event", "files-dropped"}, {"payload", Json::array({"/m/rtl\u202e.wav"})}},
                      Json{{"event", "file-dropped"}, {"payload", "/m/rtl\u202e.wav"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events.dump());
        app::RecordingHost host;
        app::on_drag_drop(host, {app::DragDropEvent::Kind::Drop, c.dropped, 5, 6});
        EXPECT_EQ(Json(host.records()), c.events);
    }
}

// The name is sanitised, so "../../voice.wav" is stored as voice.wav in the upload folder. Each
// malformed base64 text is refused and leaves the stored bytes as they were.
TEST_F(DroppedFilesTest, save_dropped_file_stores_decoded_bytes_whole_or_not_at_all) {
    const std::string bytes("RIFF\0\x01\xff data", 12);
    const auto stored = app::save_dropped_file("../../voice.wav", base64::encode_standard(bytes));
    ASSERT_TRUE(stored);
    EXPECT_EQ(fs::path(*stored), uploads() / "voice.wav");
    EXPECT_EQ(vt::read_file(*stored), bytes);

    // Text that does not decode leaves the stored file as it was.
    for (const char* bad : {"QQ", "QUJD\nREVG", "QU JD", "QR==", "QUJD===="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(app::save_dropped_file("voice.wav", bad));
        EXPECT_EQ(vt::read_file(*stored), bytes);
    }
    // A new upload of the name replaces the file; no temporary file is left beside it.
    ASSERT_TRUE(app::save_dropped_file("voice.wav", base64::encode_standard("new")));
    EXPECT_EQ(vt::read_file(*stored), "new");
    int entries = 0;
    // One entry in the folder means the replacement left no temporary file beside voice.wav.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(uploads())) ++entries;
    EXPECT_EQ(entries, 1);
}

// A refused name fails before the upload folder is created. The limit is compared with the base64
// text's length: 8 characters pass, 12 are refused with one warning naming that size, and no file
// is written.
TEST_F(DroppedFilesTest, save_dropped_file_refuses_bad_names_before_making_the_folder_and_oversized_text) {
    EXPECT_FALSE(app::save_dropped_file("C:\\x.wav", "QUJD"));
    EXPECT_FALSE(fs::exists(uploads()));

    log::Capture capture;
    const app::DroppedFileLimits limits{8};
    EXPECT_TRUE(app::save_dropped_file("eight.bin", "QUJDREVG", limits));  // exactly at the limit
    EXPECT_FALSE(app::save_dropped_file("twelve.bin", "QUJDREVGR0g=", limits));
    EXPECT_EQ(capture.count(log::Level::Warn, "[Voxloom] save_dropped_file rejected: base64 too large (12 bytes)"), 1u);
    EXPECT_FALSE(fs::exists(uploads() / "twelve.bin"));
}

// Each reply gives this chunk's size and the running total written. The last one reports done, the
// final path and size 6 = 3 + 0 + 2 + 1. The .part file is gone after the rename.
TEST_F(DroppedFilesTest, chunks_grow_a_partial_file_that_the_last_one_names) {
    struct Step {
        std::string bytes;
        std::string tail;
        Json reply;
    };
    const Step steps[] = {
        {"abc", "", Json{{"chunk", 3}, {"done", false}, {"written", 3}}},
        {"", "0", Json{{"chunk", 0}, {"done", false}, {"written", 3}}},  // an empty chunk that is not the last
        {"de", "true", Json{{"chunk", 2}, {"done", false}, {"written", 5}}},
        {"f", " 1\n", Json{{"done", true}, {"path", (uploads() / "会议.wav").string()}, {"size", 6}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.tail));
        auto reply = chunk("dir/会议.wav", step.bytes, step.tail);
        ASSERT_TRUE(reply) << reply.error();
        EXPECT_EQ(reply.value(), step.reply);
    }
    EXPECT_EQ(vt::read_file(uploads() / "会议.wav"), "abcdef");
    EXPECT_FALSE(fs::exists(uploads() / "会议.wav.part"));
}

// A .part file left from before is not extended, so the result is "new-end" and none of the stale
// bytes. After the rename onto a folder fails, a fresh one-chunk upload yields only "second",
// without the failed attempt's "first try".
TEST_F(DroppedFilesTest, a_new_upload_never_appends_to_a_leftover_partial_file) {
    // An upload of an earlier run stopped half way.
    vt::write_file(uploads() / "talk.wav.part", "STALE BYTES");
    ASSERT_TRUE(chunk("talk.wav", "new"));
    ASSERT_TRUE(chunk("talk.wav", "-end", "1"));
    EXPECT_EQ(vt::read_file(uploads() / "talk.wav"), "new-end");

    // An upload that failed part way is closed too: the next one starts afresh.
    vt::write_file(uploads() / "talk.wav", "final");
    fs::create_directories(uploads() / "blocked.wav/inside");  // the final name is a folder in use
    ASSERT_TRUE(chunk("blocked.wav", "first try"));
    auto failed = chunk("blocked.wav", "", "1");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().rfind("重命名失败: ", 0), 0u) << failed.error();
    fs::remove_all(uploads() / "blocked.wav");
    ASSERT_TRUE(chunk("blocked.wav", "second", "1"));
    EXPECT_EQ(vt::read_file(uploads() / "blocked.wav"), "second");
}

// Each refusal comes before anything is written, which the final check of an absent upload folder
// confirms. Padding and standard-alphabet characters fail as token decoding. A name the sanitiser
// refuses is quoted in the error. A call without raw body bytes is refused.
TEST_F(DroppedFilesTest, chunk_refusals_carry_their_texts) {
    struct Case {
        const char* label;
        std::string token;
        bool raw_body;
        std::string expected_prefix;
    };
    const Case cases[] = {
        {"padding", base64::encode_standard("a.wav"), true, "文件名解码失败: "},
        {"standard alphabet", "+/8", true, "文件名解码失败: "},
        {"refused name", base64::encode_url_unpadded("C:x.wav"), true, "非法文件名: C:x.wav"},
        {"JSON arguments instead of bytes", base64::encode_url_unpadded("a.wav"), false, "需要以原始字节体发送分块内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app::DroppedChunkCall call;
        call.file_token = c.token;
        call.tail = "1";
        if (c.raw_body) call.raw_body = std::string_view("x");
        auto reply = app::save_dropped_chunk(call);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().rfind(c.expected_prefix, 0), 0u) << reply.error();
    }
    EXPECT_FALSE(fs::exists(uploads()));
}

TEST_F(DroppedFilesTest, the_first_chunk_logs_its_headers_once) {
    // The once-only header log is process-wide state, so it is reset first.
    app::forget_logged_chunk_headers_for_tests();  // earlier cases of this program made their first calls
    log::Capture capture;
    app::DroppedChunkCall call;
    call.file_token = base64::encode_url_unpadded("h.wav");
    call.raw_body = std::string_view("x");
    call.headers = {{"Content-Type", "application/octet-stream"}, {"X-Bin", "a\x01z"}, {"X-Tab", "a\tb"}};
    ASSERT_TRUE(app::save_dropped_chunk(call));
    ASSERT_TRUE(app::save_dropped_chunk(call));
    std::vector<std::string> header_lines;
    for (const auto& record : capture.records())
        if (record.message.find("headers") != std::string::npos) header_lines.push_back(record.message);
    // Only the first of the two calls logs headers. A value holding a binary byte is logged as
    // <bin>, and a tab is written escaped.
    EXPECT_EQ(header_lines, std::vector<std::string>{"[Voxloom][DnD] save_dropped_chunk headers: "
                                                     "[\"Content-Type=application/octet-stream\", \"X-Bin=<bin>\", "
                                                     "\"X-Tab=a\\tb\"]"});  // the log escapes controls
}
