#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
#include "support/new_file_gate.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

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

namespace {
unsigned mode_of(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
}

// Sets the umask for one scope.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};
}  // namespace

// A file of the user's gets the mode any program gives: new, 0666 less the umask; over a
// file of the user's, that file's mode. A private file keeps exactly its own mode.
TEST(files, written_files_get_the_users_mode) {
    struct Case {
        mode_t umask;
        unsigned before;  // 0: no file there
        files::FileMode mode;
        unsigned expected;
    };
    const Case cases[] = {
        {077, 0, std::nullopt, 0600}, {022, 0, std::nullopt, 0644}, {002, 0, std::nullopt, 0664},
        {022, 0600, std::nullopt, 0600}, {022, 0640, std::nullopt, 0640}, {077, 0664, std::nullopt, 0664},
        {000, 0, 0600u, 0600},  {022, 0644, 0600u, 0600},
    };
    TempDir dir;
    auto folder = files::hold_folder(dir.path(), false);
    ASSERT_TRUE(folder) << folder.error();
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "talk-" + std::to_string(++n) + ".txt";
        SCOPED_TRACE(name + " umask " + std::to_string(c.umask) + " before " + std::to_string(c.before));
        if (c.before) {
            vt::write_file(dir / name, "old");
            ASSERT_EQ(::chmod((dir / name).c_str(), c.before), 0);
        }
        {
            const UmaskGuard mask(c.umask);
            ASSERT_TRUE(files::write_atomic_at(folder.value().get(), name, "words", c.mode).ok());
        }
        EXPECT_EQ(vt::read_file(dir / name), "words");
        EXPECT_EQ(mode_of(dir / name), c.expected);
    }
}

// A file of another user's, or a second name of a file, is replaced by a new file of the
// user's mode: neither lends its mode (a file others may write) to the user's text.
TEST(files, a_replaced_file_not_of_the_users_own_lends_no_mode) {
    TempDir dir;
    vt::write_file(dir / "other.txt", "kept");
    ASSERT_EQ(::chmod((dir / "other.txt").c_str(), 0666), 0);
    ASSERT_EQ(::link((dir / "other.txt").c_str(), (dir / "second.txt").c_str()), 0);
    const UmaskGuard mask(022);
    ASSERT_TRUE(files::write_atomic(dir / "second.txt", "words").ok());
    EXPECT_EQ(mode_of(dir / "second.txt"), 0644u);
    EXPECT_EQ(vt::read_file(dir / "other.txt"), "kept");
    EXPECT_EQ(mode_of(dir / "other.txt"), 0666u);
}

// The folder is held: once it is open, a rename of it and a link put at its name send no
// write anywhere else; every file lands in the folder that was opened.
TEST(files, a_held_folder_takes_every_write_whatever_is_put_at_its_name) {
    TempDir dir;
    const auto out = dir / "out";
    const auto victim = dir / "victim";
    std::filesystem::create_directories(victim);
    vt::write_file(victim / "talk.srt", "kept");
    auto held = files::hold_folder(out);  // made, as it is missing
    ASSERT_TRUE(held) << held.error();
    ASSERT_TRUE(files::write_atomic_at(held.value().get(), "talk.txt", "text").ok());
    std::filesystem::rename(out, dir / "moved");
    std::filesystem::create_directory_symlink(victim, out);
    ASSERT_TRUE(files::write_atomic_at(held.value().get(), "talk.srt", "cues").ok());
    EXPECT_EQ(vt::read_file(victim / "talk.srt"), "kept");
    EXPECT_EQ(vt::read_file(dir / "moved" / "talk.txt"), "text");
    EXPECT_EQ(vt::read_file(dir / "moved" / "talk.srt"), "cues");
}

// Another user who may remove entries of the folder (a member of a group's 2775 folder)
// puts a link to a file of root's at the temporary name of a write the moment the file is
// made: the link takes no name, nothing is written through it, what had the name keeps it,
// and the write fails saying so.
TEST(files, a_temporary_file_swapped_for_a_link_takes_no_name) {
    TempDir dir;
    const auto folder = dir / "shared";
    std::filesystem::create_directories(folder);
    vt::write_file(dir / "victim", "secret");
    ASSERT_EQ(::chmod((dir / "victim").c_str(), 0600), 0);
    auto held = files::hold_folder(folder);
    ASSERT_TRUE(held) << held.error();
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        if (existing) vt::write_file(folder / "talk.pdf", "older");
        vt::NewFileGate gate(folder, ".tmp-", [&](const std::string& name) {
            std::filesystem::remove(folder / name);
            std::filesystem::create_symlink(dir / "victim", folder / name);
        });
        ASSERT_TRUE(gate.watching()) << "watching a folder's opens takes root (CI runs the tests as root)";
        const Status written = files::write_atomic_at(held.value().get(), "talk.pdf", "the document");
        gate.finish();
        ASSERT_TRUE(gate.acted());
        EXPECT_EQ(written.ok() ? "written" : written.error(), "it was replaced while it was written");
        EXPECT_EQ(vt::read_file(dir / "victim"), "secret");
        EXPECT_EQ(mode_of(dir / "victim"), 0600u);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, existing ? std::vector<std::string>{"talk.pdf"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_FALSE(std::filesystem::is_symlink(folder / "talk.pdf"));
            EXPECT_EQ(vt::read_file(folder / "talk.pdf"), "older");
        }
    }
}

// At the folder's name: a link of the user's own is followed; another user's link and an
// entry that is no folder are refused by the folder's name; a missing folder is made only
// when asked.
TEST(files, hold_folder_follows_only_the_users_own_links) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "mine");
    vt::write_file(dir / "file", "x");
    auto mine = files::hold_folder(dir / "mine", false);
    ASSERT_TRUE(mine) << mine.error();
    ASSERT_TRUE(files::write_atomic_at(mine.value().get(), "a.txt", "a").ok());
    EXPECT_EQ(vt::read_file(dir / "real" / "a.txt"), "a");

    auto not_folder = files::hold_folder(dir / "file", false);
    ASSERT_FALSE(not_folder);
    EXPECT_EQ(not_folder.error(), "refusing " + (dir / "file").string() + ": it is not a folder");
    int failed = 0;
    auto missing = files::hold_folder(dir / "missing", false, &failed);
    ASSERT_FALSE(missing);
    EXPECT_EQ(failed, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    ASSERT_TRUE(files::hold_folder(dir / "missing" / "deeper", true));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "missing" / "deeper"));

    if (::geteuid() != 0) return;  // a link of another user's takes root to plant
    std::filesystem::create_directory_symlink(dir / "real", dir / "theirs");
    ASSERT_EQ(::lchown((dir / "theirs").c_str(), 4343, 4343), 0);
    for (bool create : {false, true}) {
        auto theirs = files::hold_folder(dir / "theirs", create);
        ASSERT_FALSE(theirs);
        EXPECT_EQ(theirs.error(), "refusing " + (dir / "theirs").string() + ": it is a symbolic link of another user (uid 4343)");
    }
}

// Every folder on the way is looked at, not only the last: another user's link at a folder
// above the one held is refused by that link's path (with `create`, before anything is made
// where it leads), also where a link of the user's own leads through it; links the user
// made on the way are followed, relative paths and ".." too.
TEST(files, hold_folder_follows_no_link_of_another_user_on_the_way) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real" / "out");
    std::filesystem::create_directories(dir / "victim" / "out");
    std::filesystem::create_directory_symlink(dir / "real", dir / "mine");
    std::filesystem::create_directory_symlink("../real", dir / "real" / "up");
    auto mine = files::hold_folder(dir / "mine" / "out", false);
    ASSERT_TRUE(mine) << mine.error();
    ASSERT_TRUE(files::write_atomic_at(mine.value().get(), "a.txt", "a").ok());
    EXPECT_EQ(vt::read_file(dir / "real" / "out" / "a.txt"), "a");
    auto climbed = files::hold_folder(dir / "mine" / "up" / "out" / ".." / "out", false);
    ASSERT_TRUE(climbed) << climbed.error();
    ASSERT_TRUE(files::write_atomic_at(climbed.value().get(), "b.txt", "b").ok());
    EXPECT_EQ(vt::read_file(dir / "real" / "out" / "b.txt"), "b");
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto relative = files::hold_folder("mine/made/deeper", true);
    std::filesystem::current_path(was);
    ASSERT_TRUE(relative) << relative.error();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "real" / "made" / "deeper"));
    vt::write_file(dir / "real" / "file", "x");
    auto not_folder = files::hold_folder(dir / "real" / "file" / "out", true);
    ASSERT_FALSE(not_folder);
    EXPECT_EQ(not_folder.error(), "cannot create " + (dir / "real" / "file" / "out").string() + ": " + voxloom::os_error_text(ENOTDIR));

    if (::geteuid() != 0) return;  // a link of another user's takes root to plant
    std::filesystem::create_directory_symlink(dir / "victim", dir / "real" / "theirs");
    ASSERT_EQ(::lchown((dir / "real" / "theirs").c_str(), 4343, 4343), 0);
    std::filesystem::create_directory_symlink(dir / "real" / "theirs", dir / "through");
    const std::string refused =
        "refusing " + (dir / "real" / "theirs").string() + ": it is a symbolic link of another user (uid 4343)";
    for (bool create : {false, true}) {
        for (const auto& path : {dir / "real" / "theirs" / "out", dir / "mine" / "theirs" / "out",
                                 dir / "real" / "theirs" / "new" / "deeper"}) {
            SCOPED_TRACE(path.string() + (create ? " (made)" : ""));
            int failed = -1;
            auto held = files::hold_folder(path, create, &failed);
            ASSERT_FALSE(held);
            EXPECT_EQ(failed, 0);
            EXPECT_EQ(held.error(), refused);
        }
        auto through = files::hold_folder(dir / "through" / "out", create);
        ASSERT_FALSE(through);
        EXPECT_EQ(through.error(), refused);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "victim" / "new"));
    EXPECT_FALSE(files::make_output_folder(dir / "real" / "theirs" / "made"));
    EXPECT_FALSE(std::filesystem::exists(dir / "victim" / "made"));
}

// A link of the user's own (or root's) is followed only where no other user may change it:
// in a folder of the user's or root's that no one else may write. In a 2775 folder of a
// group another user is in, or in a folder of another user's, that user may rename such a
// link onto the path written; into a sticky folder every user may write, anyone who may
// write the link's old folder may rename it under any name not yet taken. So it is refused
// by its path, on the way to the output folder and at a picked file's own name, and
// nothing is made where it leads.
TEST(files, a_link_of_the_users_own_is_followed_only_where_no_one_else_may_change_it) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user's takes root to make";
    TempDir dir;
    std::filesystem::create_directories(dir / "victim" / "out");
    vt::write_file(dir / "victim" / "talk.txt", "kept");
    struct Case {
        const char* folder;
        uid_t owner;
        gid_t group;
        unsigned mode;
        bool followed;
    };
    const Case cases[] = {
        {"private", 0, 0, 0700, true},         // the user's own
        {"readable", 0, 0, 0755, true},        // the user's own, which others may read
        {"sticky", 4343, 4343, 01777, false},  // sticky, but its owner may rename anything in it
        {"tmp", 0, 0, 01777, false},           // root's sticky folder, as /tmp: a link may be renamed in
        {"group", 0, 4444, 02775, false},      // a group member may rename root's links
        {"root_group", 0, 0, 02775, false},    // group root, whose members may too
        {"theirs", 4343, 4343, 0755, false},   // the other user's own folder
        {"open", 0, 0, 0757, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto folder = dir / c.folder;
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory_symlink(dir / "victim", folder / "latest");
        std::filesystem::create_symlink(dir / "victim" / "talk.txt", folder / "last.txt");
        ASSERT_EQ(::chown(folder.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        const std::string refused = ": it is a symbolic link in a folder other users may change";
        for (bool create : {false, true}) {
            auto held = files::hold_folder(folder / "latest" / "out", create);
            EXPECT_EQ(bool(held), c.followed) << (held ? "" : held.error());
            if (!c.followed) {
                ASSERT_FALSE(held);
                EXPECT_EQ(held.error(), "refusing " + (folder / "latest").string() + refused);
            }
        }
        auto made = files::make_output_folder(folder / "latest" / c.folder);
        EXPECT_EQ(bool(made), c.followed);
        EXPECT_EQ(std::filesystem::exists(dir / "victim" / c.folder), c.followed);
        auto picked = files::follow_own_links(folder / "last.txt");
        ASSERT_EQ(bool(picked), c.followed) << (picked ? picked.value().string() : picked.error());
        if (c.followed)
            EXPECT_EQ(picked.value(), dir / "victim" / "talk.txt");
        else
            EXPECT_EQ(picked.error(), "refusing " + (folder / "last.txt").string() + refused);
    }
}

// A file the user names is reached through held folders: its folder walked once, then the
// user's own links at its name followed from the folder that holds each link (relative
// targets with "..", absolute ones, chains, and a target whose folder is still to be made).
// Whatever is put at the folders' names afterwards, the held place takes the write.
TEST(files, a_file_place_is_held_once_through_the_users_own_links) {
    namespace stdfs = std::filesystem;
    TempDir dir;
    stdfs::create_directories(dir / "real");
    stdfs::create_directories(dir / "names");
    stdfs::create_directories(dir / "victim");
    vt::write_file(dir / "victim" / "state.txt", "kept");
    stdfs::create_symlink("../real/state.txt", dir / "names" / "relative");
    stdfs::create_symlink(dir / "real" / "state.txt", dir / "names" / "absolute");
    stdfs::create_symlink("relative", dir / "names" / "chain");
    stdfs::create_symlink("../real/new/ahead.txt", dir / "names" / "ahead");
    struct Case {
        const char* given;
        const char* reached;  // below dir
    };
    const Case cases[] = {
        {"real/state.txt", "real/state.txt"},
        {"names/relative", "real/state.txt"},
        {"names/absolute", "real/state.txt"},
        {"names/chain", "real/state.txt"},
        {"names/ahead", "real/new/ahead.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        auto held = files::hold_file_place(dir / c.given, true);
        ASSERT_TRUE(held) << held.error();
        EXPECT_EQ(held.value().shown, dir / c.reached);
        ASSERT_TRUE(files::write_atomic_at(held.value().folder.get(), held.value().name, c.given).ok());
        EXPECT_EQ(vt::read_file(dir / c.reached), c.given);
        EXPECT_TRUE(stdfs::is_regular_file(stdfs::symlink_status(dir / c.reached)));
    }
    auto held = files::hold_file_place(dir / "names" / "relative", false);
    ASSERT_TRUE(held) << held.error();
    stdfs::rename(dir / "real", dir / "moved");
    stdfs::create_directory_symlink(dir / "victim", dir / "real");
    ASSERT_TRUE(files::write_atomic_at(held.value().folder.get(), held.value().name, "held").ok());
    EXPECT_EQ(vt::read_file(dir / "moved" / "state.txt"), "held");
    EXPECT_EQ(vt::read_file(dir / "victim" / "state.txt"), "kept");

    int failed = 0;
    auto folder_only = files::hold_file_place(dir / "moved" / "", false, &failed);
    ASSERT_FALSE(folder_only);
    EXPECT_EQ(failed, EISDIR);

    if (::geteuid() != 0) return;  // a link of another user's takes root to plant
    stdfs::create_symlink(dir / "victim" / "state.txt", dir / "names" / "theirs");
    ASSERT_EQ(::lchown((dir / "names" / "theirs").c_str(), 4343, 4343), 0);
    stdfs::create_directory_symlink(dir / "victim", dir / "names" / "their-folder");
    ASSERT_EQ(::lchown((dir / "names" / "their-folder").c_str(), 4343, 4343), 0);
    stdfs::create_symlink("their-folder/new/state.txt", dir / "names" / "mine-through-theirs");
    const std::string refused = ": it is a symbolic link of another user (uid 4343)";
    struct Refused {
        const char* given;
        const char* link;
    };
    const Refused refusals[] = {
        {"names/theirs", "names/theirs"},
        {"names/their-folder/state.txt", "names/their-folder"},
        {"names/mine-through-theirs", "names/their-folder"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(r.given);
        auto theirs = files::hold_file_place(dir / r.given, true);
        ASSERT_FALSE(theirs);
        EXPECT_EQ(theirs.error(), "refusing " + (dir / r.link).string() + refused);
    }
    EXPECT_FALSE(stdfs::exists(dir / "victim" / "new"));
    EXPECT_EQ(vt::read_file(dir / "victim" / "state.txt"), "kept");
}

// A walk from a held folder starts where that folder is now: ".." is its parent after a
// rename, not the parent its old path named.
TEST(files, a_walk_from_a_held_folder_starts_where_the_folder_is_now) {
    namespace stdfs = std::filesystem;
    TempDir dir;
    stdfs::create_directories(dir / "a");
    stdfs::create_directories(dir / "elsewhere");
    auto base = files::hold_folder(dir / "a", false);
    ASSERT_TRUE(base) << base.error();
    stdfs::rename(dir / "a", dir / "elsewhere" / "a");
    auto sibling = files::walk_from(base.value().get(), "../sibling/deeper", true, dir / "a");
    ASSERT_TRUE(sibling) << sibling.error();
    EXPECT_TRUE(stdfs::is_directory(dir / "elsewhere" / "sibling" / "deeper"));
    EXPECT_FALSE(stdfs::exists(dir / "sibling"));
    auto itself = files::walk_from(base.value().get(), "", false, dir / "a");
    ASSERT_TRUE(itself) << itself.error();
    ASSERT_TRUE(files::write_atomic_at(itself.value().get(), "x.txt", "x").ok());
    EXPECT_EQ(vt::read_file(dir / "elsewhere" / "a" / "x.txt"), "x");
    int failed = 0;
    auto missing = files::walk_from(base.value().get(), "missing", false, dir / "a", &failed);
    ASSERT_FALSE(missing);
    EXPECT_EQ(failed, ENOENT);
    EXPECT_EQ(missing.error(), "cannot open " + (dir / "a" / "missing").string() + ": " + voxloom::os_error_text(ENOENT));
}

TEST(files, same_folder_name_compares_paths_as_text) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"out", "out/", true},      {"out", "./out", true},   {"x/../out", "out", true}, {"", ".", true},
        {"out", "out2", false},     {"out/sub", "out", false}, {"/a/b", "/a/b/.", true}, {"/a/b", "/a/c/../b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(files::same_folder_name(c.a, c.b), c.same);
    }
    EXPECT_TRUE(files::same_folder_name(std::filesystem::current_path() / "out", "out"));
}

// Folders made and opened below a held folder stay below it, whatever is put at the held
// folder's name meanwhile; on the way down a link of the user's own is followed (a relative
// one from where it stands, an absolute one from the top), another user's is refused by its
// path before anything is made where it leads, and a ".." is refused.
TEST(files, hold_folder_below_stays_below_the_held_folder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "vault");
    std::filesystem::create_directories(dir / "victim");
    std::filesystem::create_directories(dir / "synced" / "box");
    auto vault = files::hold_folder(dir / "vault", false);
    ASSERT_TRUE(vault) << vault.error();
    std::filesystem::rename(dir / "vault", dir / "vault.moved");
    std::filesystem::create_directory_symlink(dir / "victim", dir / "vault");
    auto inbox = files::hold_folder_below(vault.value().get(), dir / "vault", "inbox/notes", true);
    ASSERT_TRUE(inbox) << inbox.error();
    ASSERT_TRUE(files::write_atomic_at(inbox.value().get(), "a.md", "a").ok());
    EXPECT_EQ(vt::read_file(dir / "vault.moved" / "inbox" / "notes" / "a.md"), "a");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "victim"));

    int failed = -1;
    auto missing = files::hold_folder_below(vault.value().get(), dir / "vault", "other", false, &failed);
    ASSERT_FALSE(missing);
    EXPECT_EQ(failed, ENOENT);
    auto climbing = files::hold_folder_below(vault.value().get(), dir / "vault", "inbox/../../victim", true);
    ASSERT_FALSE(climbing);
    EXPECT_EQ(climbing.error(), "refusing " + (dir / "vault" / "inbox/../../victim").string() + ": it climbs out with '..'");

    std::filesystem::create_directory_symlink("../synced", dir / "vault.moved" / "relative");
    std::filesystem::create_directory_symlink(dir / "synced", dir / "vault.moved" / "absolute");
    for (const char* mine : {"relative", "absolute"}) {
        SCOPED_TRACE(mine);
        auto held = files::hold_folder_below(vault.value().get(), dir / "vault", std::string(mine) + "/box", false);
        ASSERT_TRUE(held) << held.error();
        ASSERT_TRUE(files::write_atomic_at(held.value().get(), std::string(mine) + ".md", "b").ok());
        EXPECT_EQ(vt::read_file(dir / "synced" / "box" / (std::string(mine) + ".md")), "b");
    }

    if (::geteuid() != 0) return;  // a link of another user's takes root to plant
    std::filesystem::create_directory_symlink(dir / "victim", dir / "vault.moved" / "theirs");
    ASSERT_EQ(::lchown((dir / "vault.moved" / "theirs").c_str(), 4343, 4343), 0);
    for (bool create : {false, true}) {
        auto theirs = files::hold_folder_below(vault.value().get(), dir / "vault", "theirs/made", create, &failed);
        ASSERT_FALSE(theirs);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(theirs.error(), "refusing " + (dir / "vault" / "theirs").string() +
                                      ": it is a symbolic link of another user (uid 4343)");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "victim"));
}

// Root's own links on the way, such as the system's /proc/self, are followed for any user.
TEST(files, hold_folder_follows_roots_links_on_the_way) {
    vt::as_a_user_other_than_root([] {
        struct stat link {};
        ASSERT_EQ(::lstat("/proc/self", &link), 0);
        ASSERT_TRUE(S_ISLNK(link.st_mode) && link.st_uid == 0);
        auto held = files::hold_folder("/proc/self/fdinfo", false);
        ASSERT_TRUE(held) << held.error();
    });
}

// A folder the user may not write but a file of theirs there they may: the file is written
// in place, keeping its inode and mode. A link, a FIFO, a second name of a file and a
// missing name there fail as the folder does, and nothing behind them changes.
TEST(files, a_file_in_a_folder_the_user_may_not_write_is_written_in_place) {
    vt::as_a_user_other_than_root([] {  // root writes into any folder
        TempDir dir;
        const auto folder = dir / "ro";
        std::filesystem::create_directory(folder);
        vt::write_file(folder / "talk.txt", "old words, longer than the new");
        ASSERT_EQ(::chmod((folder / "talk.txt").c_str(), 0666), 0);
        vt::write_file(dir / "other.txt", "kept");
        std::filesystem::create_symlink(dir / "other.txt", folder / "link.txt");
        ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0666), 0);
        ASSERT_EQ(::link((dir / "other.txt").c_str(), (folder / "second.txt").c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat((folder / "talk.txt").c_str(), &before), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        auto held = files::hold_folder(folder, false);
        ASSERT_TRUE(held) << held.error();

        ASSERT_TRUE(files::write_atomic_at(held.value().get(), "talk.txt", "new").ok());
        EXPECT_EQ(vt::read_file(folder / "talk.txt"), "new");
        struct stat after {};
        ASSERT_EQ(::stat((folder / "talk.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        for (const char* name : {"link.txt", "fifo.txt", "second.txt", "missing.txt"}) {
            const Status refused = files::write_atomic_at(held.value().get(), name, "new");
            ASSERT_FALSE(refused.ok()) << name;
            EXPECT_NE(refused.error().find("(os error 13)"), std::string::npos) << name << ": " << refused.error();
        }
        // A private file is never written in place: it fails as the folder does.
        EXPECT_FALSE(files::write_atomic_at(held.value().get(), "talk.txt", "secret", 0600u).ok());
        EXPECT_EQ(vt::read_file(dir / "other.txt"), "kept");
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    });
}
