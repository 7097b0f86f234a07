/*
 * Checks the config module against a fake home. It covers where the config folder is found: the
 * VOXLOOM_CONFIG_DIR variable, or else a fixed app folder under the fake config root. It covers
 * how writability is judged, both with and without creating folders, and how single keys are read
 * from and written to config.json. Writes are compared as exact file text, which pins key order,
 * indentation and file mode. The last tests trace the save-path and models-root rules, where a
 * source word names the rule that won.
 */
#include "common/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/engine_paths.h"
#include "common/logging.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// The folder expected when no variable overrides it; every expected path in these tests is derived
// from the test's own FakeHome.
fs::path app_config(const FakeHome& home) { return home.config() / "com.voxloom.app"; }
// Read as raw text, so layout and key order are compared byte for byte rather than as parsed JSON.
std::string config_text(const FakeHome& home) { return vt::read_file(app_config(home) / "config.json"); }
// Writes content straight to disk, bypassing the config API, so invalid or odd documents can be
// planted.
void put_config(const FakeHome& home, const std::string& content) {
    vt::write_file(app_config(home) / "config.json", content);
}

}  // namespace

// A blank value or one that is not valid UTF-8 (a lone 0xFF byte) falls back to the app folder;
// any other value is used exactly as given, leading space included.
TEST(config_dir, variable_then_roaming_folder) {
    FakeHome home;
    EXPECT_EQ(config::config_dir(), app_config(home));
    home.env().set("VOXLOOM_CONFIG_DIR", "   ");
    EXPECT_EQ(config::config_dir(), app_config(home));  // blank counts as unset
    home.env().set("VOXLOOM_CONFIG_DIR", " /x");
    EXPECT_EQ(config::config_dir(), fs::path(" /x"));    // used untrimmed
    home.env().set("VOXLOOM_CONFIG_DIR", std::string("/bad\xFF"));
    EXPECT_EQ(config::config_dir(), app_config(home));  // not Unicode: unset
}

// is_dir_writable creates the missing a/b chain and removes its probe file afterwards; a path
// below a plain file cannot be created, so the answer is false.
TEST(config_dir, write_probe_creates_folder_and_leaves_no_file) {
    FakeHome home;
    const fs::path dir = home.home() / "a/b";
    EXPECT_TRUE(config::is_dir_writable(dir));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(dir / ".voxloom_write_probe"));

    vt::write_file(home.home() / "file", "x");
    EXPECT_FALSE(config::is_dir_writable(home.home() / "file/sub"));
}

// Only root can give a link another owner, so the test skips otherwise. The link is owned by uid
// 4343, and the probe must refuse it rather than create models where it points; symlink_status
// shows that not even a dangling entry appeared.
TEST(config_dir, write_probe_makes_nothing_through_another_users_link) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root";
    FakeHome home;
    const fs::path elsewhere = home.home() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path link = home.home() / "their link";
    fs::create_directory_symlink(elsewhere, link);
    ASSERT_EQ(::lchown(link.c_str(), 4343, 4343), 0);
    EXPECT_FALSE(config::is_dir_writable(link / "models"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "models")));
}

// could_write_in only looks: it judges by the nearest existing ancestor and creates nothing on the
// way.
TEST(config_dir, looking_without_writing_creates_nothing) {
    FakeHome home;
    EXPECT_TRUE(config::could_write_in(home.home() / "a/b"));  // the nearest existing folder is writable
    EXPECT_FALSE(fs::exists(home.home() / "a"));
    vt::write_file(home.home() / "file", "x");
    EXPECT_FALSE(config::could_write_in(home.home() / "file/sub"));
}

// Mode 0500 leaves the owner read and search but no write, so both the probe and the look-only
// check say no, and nothing is created inside.
TEST(config_dir, a_read_only_folder_is_not_writable_for_its_owner) {
    vt::as_a_user_other_than_root([] {  // root writes into read-only folders
        FakeHome home;
        const fs::path read_only = home.home() / "ro";
        fs::create_directory(read_only);
        fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(config::is_dir_writable(read_only));
        EXPECT_FALSE(config::could_write_in(read_only / "models"));
        EXPECT_FALSE(fs::exists(read_only / "models"));
    });
}

// Values are stored untrimmed, but a blank value removes the key; with no keys left the file holds
// the compact text {}.
TEST(config_file, blank_values_remove_and_untrimmed_values_stay) {
    FakeHome home;
    ASSERT_TRUE(config::set_config_string("cloud_mode", " a ").ok());
    EXPECT_EQ(config::get_config_string("cloud_mode"), " a ");
    ASSERT_TRUE(config::set_config_string("cloud_mode", "  ").ok());
    EXPECT_FALSE(config::get_config_string("cloud_mode"));
    EXPECT_EQ(config_text(home), "{}");

    // Reading checks the type as well as the text: a blank string and a number both read as
    // absent.
    put_config(home, R"({"device_id": "   ", "n": 5})");
    EXPECT_FALSE(config::get_config_string("device_id"));  // blank reads as absent
    EXPECT_FALSE(config::get_config_string("n"));          // not a string
}

// A one-key write rereads the whole document and keeps the other keys. It writes keys sorted,
// indents by two spaces, leaves non-ASCII text unescaped and sets mode 0600.
TEST(config_file, one_key_write_keeps_others_sorted_pretty_private) {
    FakeHome home;
    put_config(home, "{\"b\": 1, \"a\": \"中\"}");
    ASSERT_TRUE(config::store_save_path("/s").ok());
    EXPECT_EQ(config_text(home), "{\n  \"a\": \"中\",\n  \"b\": 1,\n  \"save_path\": \"/s\"\n}");
    struct stat st {};
    ASSERT_EQ(stat((app_config(home) / "config.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A top-level array, broken JSON and a leading byte-order mark all make the document invalid. Each
// reads as nothing, and the next write replaces it with an object holding only the new key.
TEST(config_file, invalid_documents_read_as_nothing_and_are_replaced) {
    struct Case { const char* name; std::string content; };
    const Case cases[] = {
        {"array", "[1, 2]"},
        {"garbage", "{not json"},
        {"byte-order mark", "\xEF\xBB\xBF{\"cloud_mode\": \"byok\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHome home;
        put_config(home, c.content);
        EXPECT_FALSE(config::get_config_string("cloud_mode"));
        ASSERT_TRUE(config::set_config_string("cloud_mode", "relay").ok());
        EXPECT_EQ(config_text(home), "{\n  \"cloud_mode\": \"relay\"\n}");
    }
}

// clear_models_root is gentler than a write. A missing file stays missing, valid non-object JSON
// is only rewritten pretty, and invalid text is left byte for byte.
TEST(config_file, clear_models_root_cases) {
    {
        SCOPED_TRACE("no file: nothing created");
        FakeHome home;
        EXPECT_TRUE(config::clear_models_root().ok());
        EXPECT_FALSE(fs::exists(app_config(home)));
    }
    {
        SCOPED_TRACE("array written back pretty");
        FakeHome home;
        put_config(home, "[1,2]");
        EXPECT_TRUE(config::clear_models_root().ok());
        EXPECT_EQ(config_text(home), "[\n  1,\n  2\n]");
    }
    {
        SCOPED_TRACE("invalid file untouched");
        FakeHome home;
        put_config(home, "{oops");
        EXPECT_TRUE(config::clear_models_root().ok());
        EXPECT_EQ(config_text(home), "{oops");
    }
    {
        SCOPED_TRACE("key removed, others kept");
        FakeHome home;
        put_config(home, R"({"models_root":"/m","save_path":"/s"})");
        EXPECT_TRUE(config::clear_models_root().ok());
        EXPECT_EQ(config_text(home), "{\n  \"save_path\": \"/s\"\n}");
    }
}

// A config folder path that runs through a plain file cannot be created; the error starts with the
// path it tried.
TEST(config_file, write_errors_name_the_place) {
    FakeHome home;
    vt::write_file(home.home() / "plainfile", "x");
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "plainfile/cfg").string());
    auto status = config::set_config_string("k", "v");
    ASSERT_FALSE(status.ok());
    // rfind with position 0 is a prefix test: it returns 0 only if the text starts with the
    // expected words.
    EXPECT_EQ(status.error().rfind("cannot create " + (home.home() / "plainfile/cfg").string() + ": ", 0), 0u)
        << status.error();

    // A config.json that exists but cannot be read is not overwritten (its keys would be lost).
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "cfg2").string());
    // A folder in the file's place cannot be read, so the write fails naming config.json instead
    // of replacing it.
    fs::create_directories(home.home() / "cfg2/config.json");  // a folder in the file's place
    status = config::set_config_string("k", "v");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("config.json"), std::string::npos) << status.error();
}

// load_save_path returns a path only when it names an existing folder. A vanished folder reads as
// nothing while its key stays in the file, and an empty path is stored as "" and also reads as
// nothing.
TEST(save_path, only_existing_folders_are_restored) {
    FakeHome home;
    EXPECT_FALSE(config::load_save_path());
    ASSERT_TRUE(config::store_save_path(home.home() / "gone").ok());
    EXPECT_FALSE(config::load_save_path());
    EXPECT_NE(config_text(home).find("gone"), std::string::npos);  // the key stays
    ASSERT_TRUE(config::store_save_path(home.home()).ok());
    EXPECT_EQ(config::load_save_path(), home.home());
    ASSERT_TRUE(config::store_save_path("").ok());
    EXPECT_NE(config_text(home).find("\"save_path\": \"\""), std::string::npos);
    EXPECT_FALSE(config::load_save_path());
}

// Rule order for the models root: the variable first, then a saved custom root, then
// engine/models, then models under the config folder. The source word reports which rule won.
TEST(models_root, rule_order_and_source_words) {
    FakeHome home;
    const fs::path engine = home.home() / "engine";
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    // The engine folder is pinned through the variable, so the install rule's path is known.
    ASSERT_EQ(engine::engine_dir(), engine);  // the test binary has no engine folder beside it

    home.env().set("VOXLOOM_MODELS_ROOT", "/env/models");
    EXPECT_EQ(config::models_root(), fs::path("/env/models"));
    EXPECT_EQ(config::models_root_source(), "env");
    EXPECT_TRUE(config::has_custom_models_root());
    // While the variable decides, the engine folder is not probed, so engine/models is not
    // created.
    EXPECT_FALSE(fs::exists(engine / "models"));  // no probe with the variable set

    // A blank variable counts as unset, letting the saved custom root win.
    home.env().set("VOXLOOM_MODELS_ROOT", " ");
    ASSERT_TRUE(config::save_models_root("/custom").ok());
    EXPECT_EQ(config::models_root(), fs::path("/custom"));
    EXPECT_EQ(config::models_root_source(), "custom");
    EXPECT_TRUE(config::has_custom_models_root());

    ASSERT_TRUE(config::clear_models_root().ok());
    EXPECT_FALSE(config::has_custom_models_root());
    EXPECT_EQ(config::models_root(), engine / "models");
    EXPECT_EQ(config::models_root_source(), "install");
    // The install rule creates engine/models when it picks it.
    EXPECT_TRUE(fs::is_directory(engine / "models"));

    // An engine folder whose models cannot be made falls back to the config folder, with a warning.
    vt::write_file(home.home() / "blocker", "x");
    // The engine folder is now a plain file, so engine/models cannot be made and the config-folder
    // rule is used.
    home.env().set("VOXLOOM_ENGINE_DIR", (home.home() / "blocker").string());
    log::Capture capture;
    EXPECT_EQ(config::models_root(), app_config(home) / "models");
    EXPECT_EQ(config::models_root_source(), "appdata");
    // Exactly one warning is logged, under the target app_lib::config; its message starts with a
    // fixed prefix followed by the models path that could not be made.
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].level, log::Level::Warn);
    EXPECT_EQ(capture.records()[0].target, "app_lib::config");
    EXPECT_EQ(capture.records()[0].message.rfind("模型目录不可写：" + (home.home() / "blocker/models").string(), 0), 0u);
}
