#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>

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

// Names of the form an earlier version used for this process ("<name>.tmp-<pid>-<n>"),
// taken beforehand by links to a file of someone else, keep no write from its file and
// reach nothing; a link at the file's own name is replaced, not written through.
TEST(files, atomic_write_takes_no_name_someone_could_place_beforehand) {
    TempDir dir;
    vt::write_file(dir / "victim", "kept");
    const std::string prefix = "talk.txt.tmp-" + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 50; ++n) std::filesystem::create_symlink(dir / "victim", dir / (prefix + std::to_string(n)));
    std::filesystem::create_symlink(dir / "victim", dir / "talk.txt");
    for (int write = 0; write < 3; ++write) ASSERT_TRUE(files::write_atomic(dir / "talk.txt", "words").ok());
    EXPECT_EQ(vt::read_file(dir / "victim"), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "talk.txt"));
    EXPECT_EQ(vt::read_file(dir / "talk.txt"), "words");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 52);  // the victim, the 50 placed links and the file: nothing left behind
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

TEST(files, write_all_sends_a_megabyte_through_a_pipe_in_order) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Sixteen times what the pipe holds, taken by a reader a thousand bytes at a time.
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
    std::string received;
    std::thread reader([&] {
        char buffer[1000];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    });
    const Status written = files::write_all(fds[1], sent);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(written.ok()) << written.error();
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes came, or others";
}

TEST(files, write_all_and_size_of_on_a_file_and_on_no_descriptor) {
    TempDir dir;
    const int fd = ::open((dir / "f").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files::write_all(fd, "12345").ok());
    EXPECT_TRUE(files::write_all(fd, "").ok());
    EXPECT_EQ(files::size_of(fd), 5u);
    ::close(fd);
    EXPECT_EQ(vt::read_file(dir / "f"), "12345");
    const Status refused = files::write_all(-1, "x");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("(os error 9)"), std::string::npos) << refused.error();
    EXPECT_EQ(files::size_of(-1), 0u);
}

TEST(files, one_lock_per_path) {
    TempDir dir;
    EXPECT_EQ(&files::lock_for(dir / "a"), &files::lock_for(dir.path() / "." / "a"));
    EXPECT_NE(&files::lock_for(dir / "a"), &files::lock_for(dir / "b"));
}

TEST(files, a_path_with_a_nul_byte_reaches_no_file) {
    TempDir dir;
    const std::string target = (dir / "target").string();
    vt::write_file(target, "kept");
    const std::filesystem::path cut = target + std::string("\0.txt", 5);

    auto written = files::write_atomic(cut, "overwritten");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("(os error 22)"), std::string::npos) << written.error();
    EXPECT_EQ(vt::read_file(target), "kept");

    int error = 0;
    EXPECT_EQ(files::read_all(cut, &error), std::nullopt);
    EXPECT_EQ(error, EINVAL);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

namespace {
// The id of a process that has just ended and been reaped.
pid_t ended_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}
}  // namespace

TEST(files, temporaries_of_ended_writers_are_removed) {
    TempDir dir;
    const auto path = dir / "config.json";
    const std::string dead = std::to_string(ended_pid());
    const std::string alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool stays;
    };
    const Case cases[] = {
        {"config.json", true},
        {"config.json.tmp-" + dead + "-0", false},
        {"config.json.tmp-" + dead + "-17", false},
        {"config.json.tmp-" + alive + "-0", true},  // a write under way
        {"config.json.tmp-1-0", true},              // init never ends
        {"config.json.tmp-x-0", true},
        {"config.json.tmp-" + dead, true},
        {"network.json.tmp-" + dead + "-0", true},  // another file's
    };
    for (const Case& c : cases) vt::write_file(dir / c.name, "{}");
    files::remove_stale_temporaries(path);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir / c.name), c.stays) << c.name;
    files::remove_stale_temporaries(dir / "missing" / "config.json");  // no folder: nothing to do
}

TEST(files, private_folders_are_0700) {
    TempDir dir;
    auto mode_of = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
    };
    const auto nested = dir / "a" / "b" / "webview";
    ASSERT_TRUE(files::make_private_folder(nested).ok());
    for (const auto& p : {dir / "a", dir / "a" / "b", nested}) EXPECT_EQ(mode_of(p), 0700u) << p;

    const auto open = dir / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    ASSERT_TRUE(files::make_private_folder(open).ok());
    EXPECT_EQ(mode_of(open), 0700u);

    vt::write_file(dir / "file", "x");
    const auto refused = files::make_private_folder(dir / "file");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("(os error 20)"), std::string::npos) << refused.error();
}
