// The bodies registered by the command table's own areas, run through the real table and
// dispatcher: file_exists, the save path, the network settings and the pickers.
#include "app/core/core_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/assembly/command_bodies.h"
#include "app/core/command_table.h"
#include "app/core/recording_host.h"
#include "app/intake/picker_commands.h"
#include "app/window/window_commands.h"
#include "common/config.h"
#include "common/network_settings.h"
#include "support/command_runner.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Each test gets a quiet console, a fake home for the config the commands read and write, and a
// host that records every request.
class CoreCommandsTest : public ::testing::Test {
protected:
    vt::QuietConsole quiet_console;
    vt::FakeHome home;
    RecordingHost host;
};

// A Host whose dialogs fail.
class FailingDialogs : public RecordingHost {
public:
    // Every picker throws, to show that a dialog failure reaches the page as a cancel, not as an
    // error.
    std::optional<std::string> pick_file(const std::vector<FileFilter>&) override { throw std::runtime_error("x"); }
    std::vector<std::string> pick_files(const std::vector<FileFilter>&) override { throw std::runtime_error("x"); }
    std::optional<std::string> pick_folder() override { throw std::runtime_error("x"); }
};

// Dialogs that answer names no JSON answer can carry: bytes that are not UTF-8.
class ByteNameDialogs : public RecordingHost {
public:
    std::optional<std::string> pick_file(const std::vector<FileFilter>&) override { return "/m/bad\xff\xfe.wav"; }
    // Two unusable names surround one usable one, so the reply keeps only the usable name and the
    // event lists the other two in their order.
    std::vector<std::string> pick_files(const std::vector<FileFilter>&) override {
        return {"/m/bad\xff\xfe.wav", "/m/café 01.wav", "/m/bad\xfe\xff.wav"};
    }
    // The folder answer has no usable name at all, so select_folder answers null.
    std::optional<std::string> pick_folder() override { return "/m/caf\xe9"; }
};

// Returns, in order, the names of the filters a recorded dialog offered, for comparing what each
// picker showed.
Json filter_names(const Json& dialog_record) {
    Json names = Json::array();
    for (const Json& filter : dialog_record.at("filters")) names.push_back(filter.at("name"));
    return names;
}

}  // namespace

TEST_F(CoreCommandsTest, file_exists_answers_true_for_regular_files_only) {
    const fs::path dir = home.home() / "files";
    fs::create_directories(dir / "folder");
    vt::write_file(dir / "a.wav", "x");
    fs::create_symlink(dir / "a.wav", dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "gone", dir / "dangling");
    vt::write_file(dir / "folder" / "inner.txt", "x");

    struct Case {
        std::string path;
        bool exists;
    };
    // Regular files, and links that end at one, count; folders, missing paths, the empty path,
    // links to folders, dangling links and a path below a file do not.
    const Case cases[] = {
        {(dir / "a.wav").string(), true},
        {(dir / "folder").string(), false},
        {(dir / "missing.wav").string(), false},
        {"", false},
        {(dir / "link-to-file").string(), true},
        {(dir / "link-to-folder").string(), false},
        {(dir / "dangling").string(), false},
        {"inner.txt", true},  // relative to the working folder
        {(dir / "a.wav" / "below").string(), false},
    };
    const fs::path before = fs::current_path();
    // The working folder is process-wide; it is moved so the relative "inner.txt" resolves inside
    // `folder`, and put back at the end of the test.
    fs::current_path(dir / "folder");
    vt::CommandRunner commands(host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = commands.call("file_exists", {{"path", c.path}});
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply.value(), c.exists);
    }
    fs::current_path(before);
}

TEST_F(CoreCommandsTest, save_path_round_trips_through_config) {
    const fs::path folder = home.home() / "exports";
    fs::create_directories(folder);
    {
        vt::CommandRunner commands(host);
        // In a fresh fake home no save path is stored, so the answer is the empty string.
        EXPECT_EQ(commands.call("get_save_path").value(), "");
        // The extra "state" key is accepted and ignored, and a successful set answers null.
        auto set = commands.call("set_save_path", {{"path", folder.string()}, {"state", "ignored"}});
        ASSERT_TRUE(set.ok()) << set.error();
        EXPECT_TRUE(set.value().is_null());
        EXPECT_EQ(commands.call("get_save_path").value(), folder.string());

        // A number as the path is refused and leaves the stored path as it was.
        auto refused = commands.call("set_save_path", {{"path", 5}});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(commands.call("get_save_path").value(), folder.string());
    }
    // The first runner has ended; the config holds the path, and a new runner, as after a restart,
    // reads the same value.
    EXPECT_EQ(config::load_save_path(), folder);
    vt::CommandRunner next_start(host);
    EXPECT_EQ(next_start.call("get_save_path").value(), folder.string());
}

TEST_F(CoreCommandsTest, network_settings_bind_and_round_trip) {
    vt::CommandRunner commands(host);
    auto refused = commands.call("set_network_settings", {{"mode", "direct"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "command `set_network_settings` is missing the required key `url`");
    // The refused call wrote nothing, so no settings file exists yet.
    EXPECT_FALSE(fs::exists(network::network_settings_path().value()));

    // The URL is sent with spaces around it; the set reply names the mode and the cookie switch
    // but carries no url.
    auto set = commands.call("set_network_settings", {{"mode", "custom"}, {"url", " http://p:1 "}, {"browser_cookies", false}});
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_EQ(set.value(), Json({{"ok", true}, {"mode", "custom"}, {"browser_cookies", false}}));

    // Without the switch the stored one stays.
    set = commands.call("set_network_settings", {{"mode", "Direct"}, {"url", ""}, {"browser_cookies", nullptr}});
    ASSERT_TRUE(set.ok()) << set.error();
    // "Direct" with an empty URL comes back as "system", so the mode is mapped, not stored as
    // sent.
    EXPECT_EQ(set.value(), Json({{"ok", true}, {"mode", "system"}, {"browser_cookies", false}}));

    auto got = commands.call("get_network_settings");
    ASSERT_TRUE(got.ok());
    // Only get_network_settings reports the url, which is empty after the second set.
    EXPECT_EQ(got.value(), Json({{"ok", true}, {"mode", "system"}, {"url", ""}, {"browser_cookies", false}}));
}

TEST_F(CoreCommandsTest, pickers_offer_their_filters_and_answer_the_choice) {
    // The host consumes scripted answers in order, one per dialog call, matching the eight cases
    // below; null stands for a cancelled dialog.
    ASSERT_TRUE(host.add_dialog_answers(Json::array({"/m/a.mp3", nullptr, Json::array({"/a", "/b"}), nullptr,
                                                     Json::array({"/c"}), Json::array({"/d"}), "/folder", nullptr}))
                    .ok());
    vt::CommandRunner commands(host);
    struct Case {
        const char* command;
        Json args;
        Json reply;
        Json filters;
    };
    const Json three = {"Media Files", "Images", "PDF"};
    const Case cases[] = {
        {"open_file_dialog", Json::object(), "/m/a.mp3", {"Media Files"}},
        {"open_file_dialog", Json::object(), nullptr, {"Media Files"}},
        {"open_files_dialog", Json::object(), {"/a", "/b"}, three},
        {"open_files_dialog", {{"all_files", nullptr}}, Json::array(), three},
        {"open_files_dialog", {{"all_files", false}}, {"/c"}, three},
        {"open_files_dialog", {{"all_files", true}}, {"/d"}, {"All Files"}},
        {"select_folder", Json::object(), "/folder", Json::array()},
        {"select_folder", Json::object(), nullptr, Json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        auto reply = commands.call(c.command, c.args);
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply.value(), c.reply);
        // The host records each dialog with its filters, so the last record belongs to this call.
        const Json last = host.records().back();
        EXPECT_EQ(filter_names(last), c.filters);
    }
    // Pins the size of the filter lists so a change to the offered extensions shows here.
    EXPECT_EQ(media_file_filters().at(0).extensions.size(), 14u);
    EXPECT_EQ(input_files_filters().at(1).extensions.size(), 8u);
    EXPECT_EQ(all_files_filters().at(0).extensions, std::vector<std::string>{"*"});
}

TEST_F(CoreCommandsTest, a_failed_dialog_answers_like_a_cancelled_one) {
    FailingDialogs failing;
    vt::CommandRunner commands(failing);
    // A failed dialog answers like a cancel: null for a single pick, an empty array for several.
    EXPECT_EQ(commands.call("open_file_dialog").value(), Json());
    EXPECT_EQ(commands.call("select_folder").value(), Json());
    EXPECT_EQ(commands.call("open_files_dialog").value(), Json::array());
    // A non-boolean all_files is still refused, since the arguments are checked apart from the
    // dialog.
    EXPECT_FALSE(commands.call("open_files_dialog", {{"all_files", "yes"}}).ok());
}

TEST_F(CoreCommandsTest, a_picked_name_the_page_cannot_hold_is_named_to_the_user_not_changed) {
    ByteNameDialogs dialogs;
    vt::CommandRunner commands(dialogs);
    const Json not_taken = {{"event", "inputs-not-taken"}};
    struct Case {
        const char* command;
        Json reply;
        Json names;
    };
    const Case cases[] = {
        {"open_files_dialog", {"/m/café 01.wav"}, {"/m/bad\\xFF\\xFE.wav", "/m/bad\\xFE\\xFF.wav"}},
        {"open_file_dialog", nullptr, {"/m/bad\\xFF\\xFE.wav"}},
        {"select_folder", nullptr, {"/m/caf\\xE9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto reply = commands.call(c.command);
        ASSERT_TRUE(reply.ok()) << reply.error();
        // The reply keeps only names that JSON can carry; the others appear in the event, each bad
        // byte written as an escape, as the expected strings show.
        EXPECT_EQ(reply.value(), c.reply);
        const std::vector<Json> records = dialogs.records();
        ASSERT_FALSE(records.empty()) << "no file was named to the user";
        const Json& last = records.back();
        EXPECT_EQ(last.value("event", ""), "inputs-not-taken");
        EXPECT_EQ(last.at("payload").at("names"), c.names);
    }
}

TEST_F(CoreCommandsTest, every_registered_body_names_a_command_once) {
    // Merges every area's bodies; no body may clash or name an unknown command, and every table
    // command must be built here or by the window.
    const MergedBodies merged = merge_bodies(area_command_bodies());
    EXPECT_TRUE(merged.problems.empty()) << ::testing::PrintToString(merged.problems);
    for (const auto& [name, body] : merged.bodies) EXPECT_NE(find_command(name), nullptr) << name;
    // With the window's own, every command of the table is built.
    const CommandBodies window = window_command_bodies();
    for (const CommandSpec& row : command_table())
        EXPECT_TRUE(merged.bodies.contains(std::string(row.name)) || window.contains(std::string(row.name))) << row.name;

    auto body = [](CommandCall&) -> Result<Json> { return Json(); };
    // A duplicate keeps the first body, a name outside the table is dropped, and each problem is
    // reported in that order.
    const MergedBodies clash = merge_bodies({{{"file_exists", body}}, {{"file_exists", body}, {"no_such_command", body}}});
    EXPECT_EQ(clash.bodies.size(), 1u);
    EXPECT_EQ(clash.problems,
              (std::vector<std::string>{"body `file_exists` is registered twice; the first is kept",
                                        "body `no_such_command` names no command of the table"}));
}

TEST(recording_host, records_requests_in_order_and_checks_its_script) {
    std::vector<Json> seen;
    RecordingHost host([&](const Json& record) { seen.push_back(record); });
    // An object, or an array holding a number, is refused as a script; an array of one path is
    // taken.
    EXPECT_FALSE(host.add_dialog_answers(Json{{"a", 1}}).ok());
    EXPECT_FALSE(host.add_dialog_answers(Json::array({"/a", 5})).ok());
    ASSERT_TRUE(host.add_dialog_answers(Json::array({"/save/a.srt"})).ok());

    host.emit_event("file-dropped", "/x.wav");
    EXPECT_EQ(host.pick_save_file({{"SRT", {"srt"}}}, "a.srt", "Export transcript (SRT)"), "/save/a.srt");
    // The script's one answer went to pick_save_file, so pick_folder answers nullopt and is
    // recorded with a null answer.
    EXPECT_EQ(host.pick_folder(), std::nullopt);  // no answer left
    // The size is recorded as the numbers 800.0 and 600.0.
    EXPECT_EQ(host.set_main_window_size(800, 600), std::nullopt);
    host.close_main_window();

    const std::vector<Json> expected = {
        {{"event", "file-dropped"}, {"payload", "/x.wav"}},
        {{"dialog", "pick_save_file"},
         {"filters", {{{"name", "SRT"}, {"extensions", {"srt"}}}}},
         {"suggested_name", "a.srt"},
         {"title", "Export transcript (SRT)"},
         {"answer", "/save/a.srt"}},
        {{"dialog", "pick_folder"}, {"filters", Json::array()}, {"answer", nullptr}},
        {{"window", "set_size"}, {"width", 800.0}, {"height", 600.0}},
        {{"window", "close"}},
    };
    EXPECT_EQ(host.records(), expected);
    // The callback given to the constructor receives each record as it is made, so it sees the
    // same list as records().
    EXPECT_EQ(seen, expected);
}
