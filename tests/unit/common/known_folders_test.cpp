#include "common/known_folders.h"

#include <sys/stat.h>
#include <unistd.h>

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

TEST(known_folders, private_temp_is_private_and_refuses_links) {
    FakeHome home;
    auto dir = folders::private_temp();
    ASSERT_TRUE(dir.ok()) << dir.error();
    struct stat st {};
    ASSERT_EQ(lstat(dir.value().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(dir.value().parent_path(), home.tmp());

    // Someone else's link in its place is never followed.
    std::filesystem::remove(dir.value());
    std::filesystem::create_directory(home.home() / "elsewhere");
    std::filesystem::create_directory_symlink(home.home() / "elsewhere", dir.value());
    EXPECT_FALSE(folders::private_temp().ok());
}
