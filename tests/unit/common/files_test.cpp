#include "common/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::TempDir;
namespace vt = voxloom::testkit;

TEST(files, atomic_write_replaces_whole_file_with_exact_mode) {
    TempDir dir;
    const auto path = dir / "state.json";
    vt::write_file(path, "old content that is longer");
    ASSERT_TRUE(files::write_atomic(path, "new", 0600).ok());
    EXPECT_EQ(vt::read_file(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(files, atomic_write_into_missing_folder_fails_with_system_text) {
    TempDir dir;
    auto written = files::write_atomic(dir / "no/such/file", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("(os error 2)"), std::string::npos) << written.error();
}

TEST(files, read_all_reports_missing_files) {
    TempDir dir;
    int error = 0;
    EXPECT_FALSE(files::read_all(dir / "missing", &error));
    EXPECT_EQ(error, ENOENT);
    vt::write_file(dir / "f", std::string("a\0b", 3));
    EXPECT_EQ(files::read_all(dir / "f", &error), std::string("a\0b", 3));
}

TEST(files, one_lock_per_path) {
    TempDir dir;
    EXPECT_EQ(&files::lock_for(dir / "a"), &files::lock_for(dir.path() / "." / "a"));
    EXPECT_NE(&files::lock_for(dir / "a"), &files::lock_for(dir / "b"));
}
