// The intake area's bodies (intake and export) as the page reaches them: through the command table's binding and the
// dispatcher, with their keys and reply shapes.
#include "app/intake/intake_commands.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/assembly/command_bodies.h"
#include "app/core/recording_host.h"
#include "app/export/export_commands.h"
#include "app/intake/untaken_names.h"
#include "common/known_folders.h"
#include "support/command_runner.h"
#include "support/quiet_console.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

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
    EXPECT_EQ(names, (std::vector<std::string>{"delete_draft", "expand_inputs", "list_drafts", "release_inputs", "save_draft",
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
        {"release_inputs", {{"paths", {(home.home() / "in/a.wav").string()}}}, nullptr},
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

    // An archive whose start folder lies 3,600 bytes deep: some of its files are nearer the
    // top than the system's path limit (PATH_MAX, 4096 bytes with the closing NUL), one
    // lies exactly at it, and others lie past it, in folders whose paths are too long to be
    // opened by name. Those past it are named to the user, as files whose names are not
    // UTF-8 are.
    const std::string level = "第一卷 Volume one – interviews recorded in the spring of 2024 at the old town hall, "
                              "unedited originals";
    // Folders of that name, then one whose name ends the start folder's path at 3,600 bytes.
    fs::path start = home.home() / "Archive 归档";
    while (start.native().size() + level.size() + 1 < 3500) start /= level;
    std::string filler;
    while (filler.size() < 3600 - start.native().size() - 1) filler += "sorted by date and place, ";
    start /= filler.substr(0, 3600 - start.native().size() - 1);
    fs::create_directories(start);
    // The second level's path ends at 3,930 bytes.
    const std::string wide(3930 - start.native().size() - level.size() - 2, 'w');
    const fs::path level_two = start / level / wide;
    // A name that ends the path at the given length in bytes.
    const auto ending_at = [&](std::size_t length, const std::string& extension) {
        return std::string(length - level_two.native().size() - 1 - extension.size(), 'n') + extension;
    };
    const std::vector<std::string> deep_taken = {
        vt::write_file_below(start, {}, "shallow take.wav", "x").string(),
        vt::write_file_below(start, {level}, "near the limit.mp3", "x").string(),
        vt::write_file_below(start, {level, wide}, ending_at(PATH_MAX - 1, ".ogg"), "x").string(),
    };
    std::vector<std::string> deep_named = {
        vt::write_file_below(start, {level, wide}, ending_at(PATH_MAX, ".ogg"), "x").string(),
        vt::write_file_below(start, {level, wide, wide}, "采访 interview.m4a", "x").string(),
        vt::write_file_below(start, {level, wide, wide, level}, "scan of page.PDF", "x").string(),
    };
    // Past the limit and not UTF-8: named as the others past it, its odd bytes shown.
    vt::write_file_below(start, {level, wide, wide}, "\xe9t\xe9 1998.flac", "x");
    deep_named.push_back((start / level / wide / wide / "\\xE9t\\xE9 1998.flac").string());
    vt::write_file_below(start, {level, wide, wide}, "notes beyond the limit.txt", "x");  // not media: not named
    for (const std::string& path : deep_named) ASSERT_GE(path.size(), std::size_t{PATH_MAX}) << path;
    for (const std::string& path : deep_taken) ASSERT_LT(path.size(), std::size_t{PATH_MAX}) << path;

    struct Case {
        const char* label;
        std::vector<std::string> paths;
        std::vector<std::string> taken;
        std::vector<Json> told;  // the events' payloads, their names sorted
    };
    std::vector<std::string> all_files = media;
    all_files.insert(all_files.end(), other.begin(), other.end());
    std::vector<std::string> folder_and_files = {folder.string()};
    folder_and_files.insert(folder_and_files.end(), media.begin(), media.end());
    std::vector<std::string> expected = media;
    std::sort(expected.begin(), expected.end());
    const Json named_for_names = {{"names", named}};
    const Json named_for_length = {{"names", deep_named}, {"reason", "path_too_long"}};
    std::vector<std::string> both_taken = expected;
    both_taken.insert(both_taken.end(), deep_taken.begin(), deep_taken.end());
    const Case cases[] = {
        {"the folder", {folder.string()}, expected, {named_for_names}},
        {"each file named, media or not", all_files, expected, {}},
        {"the folder and then each of its files again", folder_and_files, expected, {named_for_names}},
        {"a start folder near the path limit", {start.string()}, deep_taken, {named_for_length}},
        {"the deep folder, then a file past the limit again by name",
         {start.string(), deep_named[0]},
         deep_taken,
         {named_for_length}},
        {"a file past the limit by name, beside the other folder",
         {deep_named[1], folder.string()},
         expected,
         {named_for_names, {{"names", {deep_named[1]}}, {"reason", "path_too_long"}}}},
        {"both folders", {folder.string(), start.string()}, both_taken, {named_for_names, named_for_length}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t records_before = host.records().size();
        auto reply = commands.call("expand_inputs", Json{{"paths", c.paths}});
        ASSERT_TRUE(reply) << reply.error();
        auto found = reply.value().get<std::vector<std::string>>();
        std::sort(found.begin(), found.end());
        std::vector<std::string> taken = c.taken;
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(found, taken);
        std::vector<Json> told;
        const std::vector<Json> records = host.records();
        for (std::size_t i = records_before; i < records.size(); ++i)
            if (records[i].value("event", "") == "inputs-not-taken") {
                Json payload = records[i]["payload"];
                auto names = payload["names"].get<std::vector<std::string>>();
                std::sort(names.begin(), names.end());
                payload["names"] = names;
                told.push_back(payload);
            }
        std::vector<Json> expected_told = c.told;
        for (Json& payload : expected_told) {
            auto names = payload["names"].get<std::vector<std::string>>();
            std::sort(names.begin(), names.end());
            payload["names"] = names;
        }
        EXPECT_EQ(told, expected_told);
    }
}

// A folder that cannot be read is named to the user with the system's reason, whatever
// stopped it: too few descriptors left for the walk (a low `ulimit -n`), or no permission.
// The files found elsewhere still come back.
TEST_F(IntakeCommandsTest, folders_that_cannot_be_read_are_named_with_their_reason) {
    // Root, whom permissions do not stop, runs it as another user.
    vt::as_a_user_other_than_root([&] {
        const fs::path top = home.home() / "采访 Interviews 2024";
        std::vector<std::string> files;
        std::vector<fs::path> folders;
        fs::path level = top;
        for (int depth = 0; depth <= 5; ++depth) {
            folders.push_back(level);
            vt::write_file(level / ("part " + std::to_string(depth) + ".wav"), "x");
            vt::write_file(level / ("zz notes " + std::to_string(depth) + ".txt"), "x");
            files.push_back((level / ("part " + std::to_string(depth) + ".wav")).string());
            level /= "第 " + std::to_string(depth + 1) + " 层 – and the next";
        }
        struct Told {
            std::vector<std::string> names;
            std::vector<std::string> errors;
            std::vector<Json> causes;
        };
        // The reply, sorted, and what was told of folders not read.
        const auto expand = [&](rlim_t descriptors) {
            const std::size_t before = host.records().size();
            rlimit saved{};
            EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
            rlimit low = saved;
            if (descriptors != 0) low.rlim_cur = descriptors;
            EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
            auto reply = commands.call("expand_inputs", Json{{"paths", {top.string()}}});
            EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
            std::vector<std::string> taken;
            if (reply) taken = reply.value().get<std::vector<std::string>>();
            std::sort(taken.begin(), taken.end());
            Told told;
            const std::vector<Json> records = host.records();
            for (std::size_t i = before; i < records.size(); ++i)
                if (records[i].value("event", "") == "inputs-not-taken" &&
                    records[i]["payload"].value("reason", "") == "not_readable") {
                    for (const auto& name : records[i]["payload"]["names"]) told.names.push_back(name);
                    for (const auto& error : records[i]["payload"]["errors"]) told.errors.push_back(error);
                    for (const auto& cause : records[i]["payload"]["causes"]) told.causes.push_back(cause);
                }
            return std::pair{taken, told};
        };
        // Every file is taken, or lies below a folder named to the user.
        const auto accounted_for = [&](const std::vector<std::string>& taken, const Told& told) {
            for (const std::string& file : files) {
                const bool below_named = std::any_of(told.names.begin(), told.names.end(), [&](const std::string& folder) {
                    return file.rfind(folder + "/", 0) == 0;
                });
                EXPECT_TRUE(std::binary_search(taken.begin(), taken.end(), file) || below_named) << file;
            }
        };

        const auto [all, none_told] = expand(0);
        EXPECT_EQ(all, files);
        EXPECT_EQ(none_told.names, std::vector<std::string>{});

        // The sanitized build checks a call through a Host& against the object's type, and on its
        // first sight of a type it opens a pipe to do so: with no descriptor left that check fails
        // however sound the call is. One telling before the limits lets it know the host's type.
        app::tell_unread(host, {"(before the limits)"}, {"none"}, {app::UnreadCause{"system", 24}});

        // The lowest free descriptor: the walk's first one.
        const int first_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(first_free, 0);
        ::close(first_free);
        bool some_left_out = false;
        for (rlim_t spare = 0; spare <= 8; ++spare) {
            SCOPED_TRACE("descriptors past the first free one: " + std::to_string(spare));
            const auto [taken, told] = expand(static_cast<rlim_t>(first_free) + spare);
            accounted_for(taken, told);
            EXPECT_EQ(told.errors, std::vector<std::string>(told.names.size(), "Too many open files (os error 24)"));
            some_left_out = some_left_out || taken.size() < files.size();
            if (taken.size() < files.size()) EXPECT_FALSE(told.names.empty());
        }
        EXPECT_TRUE(some_left_out) << "no limit was low enough to stop the walk";

        ASSERT_EQ(::chmod(folders[2].c_str(), 0), 0);
        const auto [taken, told] = expand(0);
        ASSERT_EQ(::chmod(folders[2].c_str(), 0755), 0);
        accounted_for(taken, told);
        EXPECT_EQ(taken, std::vector<std::string>(files.begin(), files.begin() + 2));
        EXPECT_EQ(told.names, std::vector<std::string>{folders[2].string()});
        EXPECT_EQ(told.errors, std::vector<std::string>{"Permission denied (os error 13)"});
        // The cause, for the page to say in its own language.
        const std::vector<Json> permission{Json{{"kind", "system"}, {"code", EACCES}}};
        EXPECT_EQ(told.causes, permission);
    });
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
