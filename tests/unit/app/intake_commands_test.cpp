// The intake area's bodies (intake and export) as the page reaches them: through the command table's binding and the
// dispatcher, with their keys and reply shapes.
#include "app/intake/intake_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/assembly/command_bodies.h"
#include "app/core/recording_host.h"
#include "app/export/export_commands.h"
#include "common/known_folders.h"
#include "support/command_runner.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// The intake area of the command table: its bodies live in app/intake and app/export.
app::CommandBodies intake_area_bodies() {
    app::MergedBodies merged = app::merge_bodies({app::intake_command_bodies(), app::export_command_bodies()});
    EXPECT_TRUE(merged.problems.empty());
    return std::move(merged.bodies);
}

class IntakeCommandsTest : public ::testing::Test {
protected:
    vt::QuietConsole quiet_console;
    vt::FakeHome home;
    app::RecordingHost host;
    vt::CommandRunner commands{host, intake_area_bodies()};
};

}  // namespace

TEST(intake_commands, every_body_names_a_command_of_the_table) {
    const app::CommandBodies bodies = intake_area_bodies();
    std::vector<std::string> names;
    for (const auto& [name, body] : bodies) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"delete_draft", "expand_inputs", "list_drafts", "save_draft",
                                               "save_dropped_chunk", "save_dropped_file", "save_file", "write_text_file"}));
    EXPECT_TRUE(app::merge_bodies({bodies}).problems.empty());
}

TEST_F(IntakeCommandsTest, each_command_binds_its_keys_and_answers_its_shape) {
    vt::write_file(home.home() / "in/a.wav", "x");
    const fs::path uploads = folders::private_temp().value() / "voxloom";
    const fs::path drafts = home.data() / "com.voxloom.app/drafts";
    ASSERT_TRUE(host.add_dialog_answers(Json::array({nullptr})));
    struct Case {
        const char* name;
        Json arguments;
        Json reply;
    };
    const Case cases[] = {
        {"expand_inputs", {{"paths", {(home.home() / "in").string(), "/missing.mp3"}}}, {(home.home() / "in/a.wav").string()}},
        {"save_draft", {{"task_id", "t/1"}, {"content", "draft"}}, (drafts / "t%2F1.json").string()},
        {"list_drafts", Json::object(), Json::array({Json{{"content", "draft"}, {"saved_at", nullptr}, {"segments", nullptr}, {"task_id", "t/1"}}})},
        {"delete_draft", {{"task_id", "t/1"}}, nullptr},
        {"write_text_file", {{"path", (home.home() / "w.txt").string()}, {"content", "w"}}, true},
        {"write_text_file", {{"path", "relative.txt"}, {"content", "w"}}, false},
        {"save_dropped_file", {{"file_name", "d.wav"}, {"base64_data", "QUJD"}}, (uploads / "d.wav").string()},
        {"save_dropped_file", {{"file_name", "d.wav"}, {"base64_data", "QUJD="}}, nullptr},
        {"save_file", {{"content", "c"}, {"format_name", "txt"}, {"default_filename", "c.txt"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.arguments.dump());
        auto reply = commands.call(c.name, c.arguments);
        ASSERT_TRUE(reply) << reply.error();
        Json value = reply.value();
        if (value.is_array() && !value.empty() && value[0].is_object()) value[0]["saved_at"] = nullptr;  // a clock reading
        EXPECT_EQ(value, c.reply);
    }
    EXPECT_EQ(vt::read_file(uploads / "d.wav"), "ABC");

    // A refused draft id rejects the call with the body's text.
    auto refused = commands.call("delete_draft", Json{{"task_id", "a:b"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "invalid task_id");
}

// Names as users have them: every length from one byte to well past the size a string keeps
// inside itself (16 to 18 bytes among them), spaces, Chinese and accented Latin, upper-case
// extensions, folders within folders, and files that are not media beside them.
TEST_F(IntakeCommandsTest, every_media_file_of_a_folder_or_a_list_comes_back_once) {
    const fs::path folder = home.home() / "Recordings 2024";
    std::vector<std::string> media;
    std::vector<std::string> other;
    auto add = [&](std::vector<std::string>& into, const std::string& relative) {
        vt::write_file(folder / relative, "x");
        into.push_back((folder / relative).string());
    };
    // One name of each length from 5 bytes to 48; "a.ts" has 4.
    const std::string words = "interview with the mayor, part two and three";
    for (std::size_t length = 5; length <= words.size() + 4; ++length) {
        add(media, words.substr(0, length - 4) + (length % 2 ? ".wav" : ".MP3"));
    }
    add(media, "a.ts");
    for (const char* name : {"interview-01.wav", "interview-0001.wav", "Interview 02.WAV", "采访.m4a",
                             "会议录音 第一部分.mp3", "café crème.FLAC", "Ólafur – Živa.opus", "第二季/第01集.mp4",
                             "season 1/episode 01.mkv", "season 1/Épisode spécial/Partie deux – fin.webm",
                             "1/b.mp3", "1/2/3/scan of page.PDF"})
        add(media, name);
    for (const char* name : {"x", "ab", "abc", "notes.txt", "interview-01.docx", "会议纪要.txt", "season 1/cover art.txt"})
        add(other, name);
    // Names that are not UTF-8 (two that a lossy conversion makes one, and a Latin-1 one):
    // the page could not name them, so the folder's reply leaves them out and the user is
    // told each of them.
    std::vector<std::string> not_utf8;
    for (const char* name : {"bad\xff\xfe.wav", "bad\xfe\xff.wav", "season 1/\xe9t\xe9 1998.mp3"})
        add(not_utf8, name);
    const std::vector<std::string> named = {(folder / "bad\\xFE\\xFF.wav").string(),
                                            (folder / "bad\\xFF\\xFE.wav").string(),
                                            (folder / "season 1/\\xE9t\\xE9 1998.mp3").string()};

    struct Case {
        const char* label;
        std::vector<std::string> paths;
        bool names_the_others;
    };
    std::vector<std::string> all_files = media;
    all_files.insert(all_files.end(), other.begin(), other.end());
    std::vector<std::string> folder_and_files = {folder.string()};
    folder_and_files.insert(folder_and_files.end(), media.begin(), media.end());
    const Case cases[] = {
        {"the folder", {folder.string()}, true},
        {"each file named, media or not", all_files, false},
        {"the folder and then each of its files again", folder_and_files, true},
    };
    std::vector<std::string> expected = media;
    std::sort(expected.begin(), expected.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t records_before = host.records().size();
        auto reply = commands.call("expand_inputs", Json{{"paths", c.paths}});
        ASSERT_TRUE(reply) << reply.error();
        auto found = reply.value().get<std::vector<std::string>>();
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        std::vector<Json> told;
        const std::vector<Json> records = host.records();
        for (std::size_t i = records_before; i < records.size(); ++i)
            if (records[i].value("event", "") == "inputs-not-taken") told.push_back(records[i]["payload"]);
        if (!c.names_the_others) {
            EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        auto names = told[0]["names"].get<std::vector<std::string>>();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, named);
    }
}

TEST_F(IntakeCommandsTest, a_chunk_travels_as_a_byte_body_with_its_keys_in_headers) {
    const fs::path uploads = folders::private_temp().value() / "voxloom";
    auto first = commands.call("save_dropped_chunk", app::ByteBody{"part one, "},
                               {{"file_token", "bm90ZS53YXY"}, {"tail", "0"}});
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first.value(), (Json{{"chunk", 10}, {"done", false}, {"written", 10}}));
    auto last =
        commands.call("save_dropped_chunk", app::ByteBody{"two"}, {{"File_Token", "bm90ZS53YXY"}, {"TAIL", "1"}});
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(last.value(), (Json{{"done", true}, {"path", (uploads / "note.wav").string()}, {"size", 13}}));
    EXPECT_EQ(vt::read_file(uploads / "note.wav"), "part one, two");

    // Keys without a byte body: the body refuses, as the chunk must come as raw bytes.
    auto keyed = commands.call("save_dropped_chunk", Json{{"file_token", "bm90ZS53YXY"}, {"tail", "1"}});
    ASSERT_FALSE(keyed);
    EXPECT_EQ(keyed.error(), "需要以原始字节体发送分块内容");
}
