#include "common/known_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;

TEST(known_folders, xdg_variables_and_fallbacks) {
    FakeHome home;
    EXPECT_EQ(folders::roaming_data(), home.config());
    EXPECT_EQ(folders::local_data(), home.data());
    home.env().unset("XDG_CONFIG_HOME");
    home.env().set("XDG_DATA_HOME", "relative/not/used");
    EXPECT_EQ(folders::roaming_data(), home.home() / ".config");
    EXPECT_EQ(folders::local_data(), home.home() / ".local/share");
}

TEST(known_folders, downloads_from_user_dirs_file_or_home) {
    FakeHome home;
    EXPECT_EQ(folders::user_dir(folders::UserDir::Downloads), home.home() / "Downloads");
    vt::write_file(home.config() / "user-dirs.dirs",
                        "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Ladungen\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n");
    EXPECT_EQ(folders::user_dir(folders::UserDir::Downloads), home.home() / "Ladungen");
    // An entry that points at HOME itself means "not configured".
    EXPECT_EQ(folders::user_dir(folders::UserDir::Desktop), home.home() / "Desktop");
}

TEST(known_folders, private_temp_is_private) {
    FakeHome home;
    auto dir = folders::private_temp();
    ASSERT_TRUE(dir.ok()) << dir.error();
    struct stat st {};
    ASSERT_EQ(lstat(dir.value().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(dir.value(), home.tmp() / ("voxloom-" + std::to_string(getuid())));

    // A folder of the user's own at that name, open to others, is made private.
    FakeHome again;
    const std::filesystem::path usual = again.tmp() / ("voxloom-" + std::to_string(getuid()));
    std::filesystem::create_directories(usual);
    ASSERT_EQ(::chmod(usual.c_str(), 0755), 0);
    ASSERT_EQ(folders::private_temp().value(), usual);
    ASSERT_EQ(lstat(usual.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Whatever holds the usual name and is not a folder of this user's stays untouched, and
// the work goes to a private folder of the user's own beside it, the same one each time,
// in this process and in the next one.
TEST(known_folders, private_temp_leaves_a_taken_name_and_works_beside_it) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool needs_root;
        void (*take)(const fs::path& name, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"a link to a folder", false,
         [](const fs::path& name, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, name); }},
        {"a file", false, [](const fs::path& name, const fs::path&) { vt::write_file(name, "someone's"); }},
        {"a folder of another user's, open to all", true,
         [](const fs::path& name, const fs::path&) {
             fs::create_directory(name);
             ASSERT_EQ(::chown(name.c_str(), 4242, 4242), 0);
             ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && ::geteuid() != 0) continue;  // only root can give a folder away
        FakeHome home;
        const fs::path elsewhere = home.home() / "elsewhere";
        fs::create_directories(elsewhere);
        ::chmod(elsewhere.c_str(), 0755);
        fs::create_directories(home.tmp());
        const fs::path usual = home.tmp() / ("voxloom-" + std::to_string(getuid()));
        c.take(usual, elsewhere);
        struct stat taken_before {};
        ASSERT_EQ(lstat(usual.c_str(), &taken_before), 0);

        auto dir = folders::private_temp();
        ASSERT_TRUE(dir.ok()) << dir.error();
        EXPECT_EQ(dir.value().parent_path(), home.tmp());
        EXPECT_TRUE(dir.value().filename().string().starts_with(usual.filename().string() + "."))
            << dir.value();
        struct stat st {};
        ASSERT_EQ(lstat(dir.value().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, getuid());

        // The taken name, and what a link there leads to, are as they were.
        struct stat taken_after {};
        ASSERT_EQ(lstat(usual.c_str(), &taken_after), 0);
        EXPECT_EQ(taken_after.st_mode, taken_before.st_mode);
        EXPECT_EQ(taken_after.st_uid, taken_before.st_uid);
        EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0755));
        EXPECT_TRUE(fs::is_empty(elsewhere));

        EXPECT_EQ(folders::private_temp().value(), dir.value());
        // Another program of the user's (here: this one after it worked elsewhere) finds
        // the same folder, and not one another user made under a like name.
        const fs::path planted = home.tmp() / (usual.filename().string() + ".000000");
        fs::create_directory(planted);
        if (::geteuid() == 0) ASSERT_EQ(::chown(planted.c_str(), 4242, 4242), 0);
        else fs::remove(planted);
        home.env().set("TMPDIR", home.home().string());
        ASSERT_TRUE(folders::private_temp().ok());
        home.env().set("TMPDIR", home.tmp().string());
        EXPECT_EQ(folders::private_temp().value(), dir.value());
    }
}
