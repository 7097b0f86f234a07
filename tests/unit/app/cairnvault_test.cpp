// Cairnvault: the file-name stem, the inbox note that never replaces another, the
// detection record from the settings file and the program folders, the running check and
// the desktop entries companions are found through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/companions/cairnvault_detect.h"
#include "app/companions/cairnvault_export.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/process.h"
#include "common/text.h"
#include "support/eventually.h"
#include "support/test_env.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

// Each row gives a title and the stem export_file_stem must make from it. Path separators, quotes,
// wildcards, angle brackets, the pipe and control characters (tab, DEL, the C1 U+0085) all become
// underscores. Leading and trailing white space, ideographic space included, is trimmed first and
// dots after, so a space that a removed dot uncovers stays ("name ." gives "name "). A result that
// is empty or only dots falls back to "transcript". Longer titles are cut to 64 characters.
TEST(cairnvault_export, stem_of_a_title) {
    struct Case {
        std::string hint;
        std::string stem;
    };
    const Case cases[] = {
        {"  Meeting: who? notes.  ", "Meeting_ who_ notes"},
        {"a/b\\c*d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there\x7f", "tab_here_"},
        {"C1\u0085control", "C1_control"},
        {"", "transcript"},
        {" \u3000 ", "transcript"},
        {" \t ", "_"},  // a tab is a control: replaced before the trim
        {"...", "transcript"},
        {" .. ", "transcript"},
        {"name .", "name "},
        {". inner .", " inner "},
        {std::string(100, 'x'), std::string(64, 'x')},
        {"会议记录：第一季度?", "会议记录：第一季度_"},  // the full-width colon stays
    };
    for (const Case& c : cases) {
        // Labels any failure with the input title, so the failing row can be picked out of the
        // table.
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(export_file_stem(c.hint), c.stem);
    }
}

// The name is the fixed prefix, the seconds, the stem, an optional "-N" copy number and ".md". The
// emoji stem below is already 256 bytes before anything is added, so inbox_note_name must shorten
// the stem itself.
TEST(cairnvault_export, the_name_fits_255_bytes_cut_at_a_character) {
    EXPECT_EQ(inbox_note_name(1700000000, "notes"), "Voxloom-1700000000-notes.md");
    EXPECT_EQ(inbox_note_name(0, "notes", 2), "Voxloom-0-notes-2.md");
    std::string emoji;
    for (int i = 0; i < 70; ++i) emoji += "\U0001F600";  // 4 bytes each
    const std::string wide = export_file_stem(emoji);  // 64 of them: 256 bytes
    ASSERT_EQ(wide.size(), 256u);
    // Copy numbers of one, one and four digits change the suffix length, so the cut point must
    // move with it. Each name must stay within 255 bytes, remain valid UTF-8 (cut between whole
    // 4-byte characters, never inside one) and still end in ".md".
    for (unsigned copy : {1u, 2u, 9999u}) {
        SCOPED_TRACE(copy);
        const std::string name = inbox_note_name(1700000000, wide, copy);
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(text::is_valid_utf8(name));
        EXPECT_TRUE(name.ends_with(".md"));
    }
}

// Three notes with the same second and title must not replace one another: the second and third
// get "-2" and "-3". Each content, leading and trailing blank lines included, is written byte for
// byte.
TEST(cairnvault_export, a_second_note_of_the_same_second_gets_a_number) {
    testkit::TempDir inbox;
    // The inbox folder is opened once, and the held handle is passed to every write together with
    // its path.
    auto held = files::hold_folder(inbox.path(), false);
    ASSERT_TRUE(held) << held.error();
    auto first = write_inbox_note(held.value().get(), inbox.path(), 1700000000, "Talk", "one\n");
    auto second = write_inbox_note(held.value().get(), inbox.path(), 1700000000, "Talk", "two\n");
    auto third = write_inbox_note(held.value().get(), inbox.path(), 1700000000, "Talk", "\n\nthree\n\n");
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    ASSERT_TRUE(third.ok()) << third.error();
    EXPECT_EQ(first.value(), inbox / "Voxloom-1700000000-Talk.md");
    EXPECT_EQ(second.value(), inbox / "Voxloom-1700000000-Talk-2.md");
    EXPECT_EQ(third.value(), inbox / "Voxloom-1700000000-Talk-3.md");
    EXPECT_EQ(testkit::read_file(first.value()), "one\n");
    EXPECT_EQ(testkit::read_file(second.value()), "two\n");
    EXPECT_EQ(testkit::read_file(third.value()), "\n\nthree\n\n");
    // No hidden temporary file is left behind.
    std::size_t entries = 0;
    // Exactly three entries, none named with a leading dot, means nothing besides the finished
    // notes is left in the folder.
    for (const auto& entry : fs::directory_iterator(inbox.path())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 3u);
}

// A plain file named like the inbox's first folder blocks its creation with ENOTDIR. The error
// still names the full inbox path below the vault. A vault that does not exist fails when it is
// opened, with ENOENT, and hold_inbox must not create it.
TEST(cairnvault_export, an_inbox_that_cannot_be_made_is_a_mkdir_error) {
    testkit::TempDir vault;
    testkit::write_file(vault / "_inbox_mcp", "x");
    auto held = hold_inbox(vault.path());
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error(), "mkdir: cannot create " + (vault / kInboxBelowVault).string() + ": " + os_error_text(ENOTDIR));
    auto missing = hold_inbox(vault / "gone");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "mkdir: cannot open " + (vault / "gone").string() + ": " + os_error_text(ENOENT));
    // The failed call must leave no folder behind where the missing vault was named.
    EXPECT_FALSE(fs::exists(vault / "gone"));
}

// The inbox is reached through a link only when the user made it where no one else may
// change it: one of the user's own in a vault of theirs is followed; in a vault others may
// write, the user's own link (which another user may have renamed in) and one another user
// put at its name, or at the vault's own, are refused, and their targets get no folder and
// no note. (Planting as another user needs root, which CI is.)
TEST(cairnvault_export, the_inbox_is_followed_only_through_the_users_own_link) {
    testkit::TempDir dir;
    // Both shared folders get mode 01777 (anyone may write, sticky bit set), so other users could
    // place or rename entries in them.
    const fs::path shared = dir / "shared";
    fs::create_directories(shared / "vault");
    ::chmod(shared.c_str(), 01777);
    ::chmod((shared / "vault").c_str(), 01777);
    fs::create_directories(dir / "mine");
    fs::create_directories(dir / "private");
    fs::create_directories(dir / "own_vault");
    // A link the test user made in a vault only that user may write: hold_inbox follows it.
    fs::create_directory_symlink(dir / "mine", dir / "own_vault" / "_inbox_mcp");

    auto own = hold_inbox(dir / "own_vault");
    ASSERT_TRUE(own.ok()) << own.error();
    auto written = write_inbox_note(own.value().get(), dir / "own_vault" / kInboxBelowVault, 1700000000, "Talk", "one\n");
    ASSERT_TRUE(written.ok()) << written.error();
    // The returned path keeps the link's name, while the note's bytes land in the link's target
    // folder "mine".
    EXPECT_EQ(written.value(), dir / "own_vault/_inbox_mcp/Voxloom/Voxloom-1700000000-Talk.md");
    EXPECT_EQ(testkit::read_file(dir / "mine/Voxloom/Voxloom-1700000000-Talk.md"), "one\n");

    // The same kind of link, owned by the test user, but in the world-writable vault. It is
    // refused because another user could have renamed it into place.
    fs::create_directory_symlink(dir / "private", shared / "vault" / "_inbox_mcp");
    auto moved = hold_inbox(shared / "vault");
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error(), "mkdir: refusing " + (shared / "vault" / "_inbox_mcp").string() +
                                 ": it is a symbolic link in a folder other users may change");
    // After the refusal the link's target holds nothing: no folder was made through the link and
    // no note was written.
    EXPECT_TRUE(fs::is_empty(dir / "private"));
    // The rest changes a link's owner, which only root may do.
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";

    fs::create_directories(shared / "other");
    ::chmod((shared / "other").c_str(), 01777);
    fs::create_directory_symlink(dir / "private", shared / "other" / "_inbox_mcp");
    fs::create_directory_symlink(dir / "private", shared / "theirs");
    for (const fs::path& link : {shared / "other" / "_inbox_mcp", shared / "theirs"}) {
        // lchown changes the owner of the link itself, not of its target, so the link belongs to a
        // user other than the one running the test.
        ASSERT_EQ(::lchown(link.c_str(), 4343, 4343), 0);
        // The "theirs" link is passed as the vault itself; the other is reached through its vault.
        // Both a link at the vault's name and one at the inbox's name are checked.
        auto theirs = hold_inbox(link.filename() == "theirs" ? link : link.parent_path());
        ASSERT_FALSE(theirs.ok());
        EXPECT_EQ(theirs.error(), "mkdir: refusing " + link.string() + ": it is a symbolic link of another user (uid 4343)");
    }
    EXPECT_TRUE(fs::is_empty(dir / "private"));
}

// Points every program and desktop-entry search at folders inside a temporary home, so detection
// never sees the real system.
class CairnvaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots_.user_programs = home_.data();
        roots_.system_programs = home_.home() / "opt";
        roots_.application_dirs = {home_.data() / "applications"};
    }
    // Writes a script that sleeps and marks it executable (0755), which is what the program search
    // needs to accept a file.
    fs::path program(const fs::path& where) {
        testkit::write_file(where, "#!/bin/sh\nexec sleep 60\n");
        ::chmod(where.c_str(), 0755);
        return where;
    }
    // The settings file detection reads, under the fake home's config folder.
    fs::path config() const { return home_.config() / "cairnvault/config.json"; }

    testkit::FakeHome home_;
    CompanionRoots roots_;
};

// Rows: with no settings and no program, nothing is installed. A settings file (even unparsable)
// or the program counts as installed. Ready needs a vault path that exists, not a relative one.
// auto_ingest is true unless set to JSON false; the string "false" leaves it true. data_dir
// defaults below the config folder unless data_dir_override names one.
TEST_F(CairnvaultTest, detection_from_the_settings_and_the_program_folders) {
    const fs::path vault = home_.home() / "vault";
    fs::create_directories(vault);
    const std::string default_data = (home_.config() / "cairnvault/data").string();
    struct Case {
        const char* name;
        std::optional<std::string> settings;  // nothing: no settings file
        bool with_program;
        bool installed, ready;
        const char* reason;
        bool auto_ingest;
        std::optional<std::string> vault;
        std::string data_dir;
    };
    const std::string vault_json = "\"" + vault.string() + "\"";
    const Case cases[] = {
        {"nothing", std::nullopt, false, false, false, "not_installed", true, std::nullopt, default_data},
        {"broken settings", "{not json", false, true, false, "not_ready", true, std::nullopt, default_data},
        {"program only", std::nullopt, true, true, false, "not_ready", true, std::nullopt, default_data},
        {"vault set up", "{\"vault_path\": " + vault_json + ", \"auto_ingest\": false}", false, true, true, "ok", false,
         vault.string(), default_data},
        {"missing vault", R"({"vault_path": "/nonexistent/vault", "auto_ingest": "false"})", true, true, false,
         "not_ready", true, "/nonexistent/vault", default_data},
        {"relative vault", R"({"vault_path": "vault"})", true, true, false, "not_ready", true, "vault", default_data},
        {"data folder", "{\"vault_path\": " + vault_json + ", \"data_dir_override\": \"/data/cv\"}", true, true, true,
         "ok", true, vault.string(), "/data/cv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's settings and program, so each row is detected from its own
        // files alone.
        fs::remove_all(home_.config() / "cairnvault");
        fs::remove_all(home_.data() / "Cairnvault");
        if (c.settings) testkit::write_file(config(), *c.settings);
        if (c.with_program) program(home_.data() / "Cairnvault/cairnvault");
        const CairnvaultStatus status = detect_cairnvault(roots_);
        EXPECT_EQ(status.installed, c.installed);
        EXPECT_EQ(status.ready, c.ready);
        EXPECT_EQ(status.reason, c.reason);
        EXPECT_EQ(status.auto_ingest, c.auto_ingest);
        EXPECT_EQ(status.vault, c.vault);
        EXPECT_EQ(status.data_dir, c.data_dir);
        EXPECT_EQ(status.config, config().string());
        // A program path is reported exactly when the row placed the program.
        EXPECT_EQ(status.binary.has_value(), c.with_program);
    }
}

// Each program placed below must win over all those before it. A desktop entry's program is the
// last resort. Then comes the system folder, then the user folder's "Cairnvault", and first of all
// "cairnvault-desktop". In the entry, only the [Desktop Entry] group counts, so the earlier action
// group's Exec=/bin/true is skipped and the quotes and "--open %U" are dropped.
TEST_F(CairnvaultTest, program_places_in_order) {
    EXPECT_FALSE(find_cairnvault_exe(roots_));
    const fs::path entry_program = program(home_.home() / "bin/cv");
    testkit::write_file(home_.data() / "applications/cairnvault.desktop",
                        "[Desktop Action x]\nExec=/bin/true\n[Desktop Entry]\nExec=\"" + entry_program.string() +
                            "\" --open %U\n");
    EXPECT_EQ(find_cairnvault_exe(roots_), entry_program);
    const fs::path system = program(home_.home() / "opt/Cairnvault/cairnvault");
    EXPECT_EQ(find_cairnvault_exe(roots_), system);
    const fs::path user_plain = program(home_.data() / "Cairnvault/Cairnvault");
    EXPECT_EQ(find_cairnvault_exe(roots_), user_plain);
    const fs::path desktop = program(home_.data() / "Cairnvault/cairnvault-desktop");
    EXPECT_EQ(find_cairnvault_exe(roots_), desktop);
}

TEST(companion_programs, desktop_entries_name_a_program_without_a_shell) {
    testkit::TempDir dir;
    const fs::path tool = dir / "my tool";
    testkit::write_file(tool, "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    const fs::path plain = dir / "plain";
    testkit::write_file(plain, "#!/bin/sh\n");
    ::chmod(plain.c_str(), 0644);
    struct Case {
        std::string entry;
        std::optional<fs::path> program;
    };
    // A quoted path with a space is read whole. TryExec is taken over Exec, and CRLF line ends are
    // read. A file that is not executable, a folder, a relative path or another group give
    // nothing. "sh -c ..." yields only the sh program, found by name.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=\"" + tool.string() + "\" %u\n", tool},
        {"[Desktop Entry]\r\nTryExec=" + tool.string() + "\r\nExec=/bin/false\r\n", tool},
        {"[Desktop Entry]\nExec=" + plain.string() + "\n", std::nullopt},      // not executable
        {"[Desktop Entry]\nExec=" + dir.path().string() + "\n", std::nullopt},  // a folder
        {"[Desktop Entry]\nExec=relative/tool\n", std::nullopt},
        {"[Other]\nExec=" + tool.string() + "\n", std::nullopt},
        {"[Desktop Entry]\nExec=sh -c 'evil'\n", fs::path("/usr/bin/sh")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto found = program_of_desktop_entry(c.entry);
        // Where sh is found depends on the machine, so for that row only the file name is
        // compared.
        if (c.program && c.program->filename() == "sh") {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->filename(), "sh");  // the program itself; its arguments are never run
        } else {
            EXPECT_EQ(found, c.program);
        }
    }
}

TEST_F(CairnvaultTest, running_is_read_from_the_executables_and_open_starts_the_desktop_edition) {
    EXPECT_FALSE(cairnvault_running());
    // A stand-in with a long name: the short process name would be cut at 15 characters.
    // (This test program's own name, cairnvault_test, must not count.)
    const fs::path stand_in = home_.home() / "bin/other-Cairnvault-Desktop";
    fs::create_directories(stand_in.parent_path());
    fs::copy_file("/bin/sleep", stand_in);
    ChildCommand command;
    command.program = stand_in.string();
    command.args = {"30"};
    auto child = spawn_child(command);
    ASSERT_TRUE(child.ok()) << child.error();
    // Polled, since the new process may not show at once in the list the running check reads.
    EXPECT_TRUE(testkit::eventually([] { return cairnvault_running(); }));
    // Ends the child's whole process group and waits for it, so no sleeping process outlives the
    // test.
    child.value()->kill_group();
    (void)child.value()->wait();

    // The system data folders point at a folder that does not exist, so no system desktop entry is
    // found. cairn_open then reports not_installed. With only the plain "cairnvault" program in
    // place it reports not_gui, because that program is not the desktop edition.
    home_.env().set("XDG_DATA_DIRS", (home_.home() / "no-system-data").string());
    EXPECT_EQ(cairn_open().error(), "not_installed");
    program(home_.data() / "Cairnvault/cairnvault");
    EXPECT_EQ(cairn_open().error(), "not_gui");
    // The edition is judged by the file's own name: "cairnvault" inside a folder named Desktop is
    // not it, while a file named "Cairnvault-Desktop" is.
    EXPECT_FALSE(is_desktop_edition(home_.home() / "Desktop/Cairnvault/cairnvault"));
    EXPECT_TRUE(is_desktop_edition("/opt/x/Cairnvault-Desktop"));
}

}  // namespace
}  // namespace voxloom::app
