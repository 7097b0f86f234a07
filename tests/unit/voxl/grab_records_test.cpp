// The grab manifest (writer, strict reader, atomic save), the per-link Markdown, the index,
// and the duration and date texts.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/own_entries.h"
#include "support/stream_capture.h"
#include "support/test_env.h"
#include "voxl/grab/grab_index.h"
#include "voxl/grab/grab_lock.h"
#include "voxl/grab/grab_manifest.h"
#include "voxl/grab/grab_markdown.h"
#include "voxl/online/media_text.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxl::GrabRecord;

// The locks of a run into `output` with `manifest`, as the command takes them.
voxloom::Result<voxl::GrabLock> lock_run(const fs::path& output, const fs::path& manifest) {
    // The folder is held first, the manifest is placed against that held folder, and then the lock
    // is taken. Each step's error is passed up unchanged, so tests can compare exact refusal
    // texts. Callers keep the returned value alive while trying a second run, so the locks last as
    // long as it does.
    auto folder = voxloom::files::hold_folder(output, false);
    if (!folder) return voxloom::make_error(folder.error());
    auto place = voxl::place_run_manifest(manifest, folder.value().get(), output);
    if (!place) return voxloom::make_error(place.error());
    return voxl::lock_grab(folder.value().get(), output, place.value());
}

// The manifest at `path` read as a run reads it: its folder held open (created when
// missing), the file opened in it.
std::vector<GrabRecord> read_placed_manifest(const fs::path& path) {
    // The placement yields a held folder, a name in it, and the path of the file it leads to.
    // Loading goes through that folder descriptor rather than through the path again.
    auto place = voxl::place_manifest(path);
    EXPECT_TRUE(place) << place.error();
    // On failure the EXPECT above records the error, and an empty list comes back, so the caller's
    // size checks fail plainly instead of crashing.
    if (!place) return {};
    return voxl::load_manifest_at(place.value().folder.get(), place.value().name, place.value().file);
}

// The manifest at `path` replaced as a run replaces it.
voxloom::Status write_placed_manifest(const fs::path& path, const std::vector<GrabRecord>& records) {
    // This uses the same placement as the reader, so a save lands where a load reads.
    auto place = voxl::place_manifest(path);
    if (!place) return voxloom::make_error(place.error());
    return voxl::save_manifest_at(place.value().folder.get(), place.value().name, place.value().file, records);
}

// The names in `folder` that begin with `prefix`.
std::vector<std::string> names_starting(const fs::path& folder, const std::string& prefix) {
    // With an empty prefix this lists every entry, which is how tests prove nothing new appeared
    // in a folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
    return names;
}

// Two runs that name the same manifest file refuse each other, whatever their output folders
// and however the manifest path is spelled (through a linked folder or a link to the file);
// runs on different folders and manifests do not. A manifest with a second name (a hard
// link, which anyone may make to a file of the user's where hard links are not protected)
// is no manifest: refused by name.
TEST(grab_lock, one_run_per_manifest_file_whatever_the_options) {
    vt::TempDir dir;
    for (const char* folder : {"A", "B", "C", "D"}) fs::create_directories(dir / folder);
    // The links set up here are a folder link to A, an absolute link to A's manifest, a relative
    // link to that link, and a link into B at a file that does not exist yet.
    fs::create_directory_symlink(dir / "A", dir / "link-to-A");
    vt::write_file(dir / "A/manifest.jsonl", "");
    fs::create_symlink(dir / "A/manifest.jsonl", dir / "D/linked.jsonl");
    fs::create_symlink("../D/linked.jsonl", dir / "C/linked-twice.jsonl");
    fs::create_symlink(dir / "B/not-yet.jsonl", dir / "D/ahead.jsonl");
    struct Run {
        fs::path output;
        fs::path manifest;
    };
    struct Case {
        const char* what;
        Run first;
        Run second;
        bool clash;
    };
    // Each row takes the first run's locks and then tries a second run; clash says whether the
    // second must be refused. "same output" clashes although the manifests differ, so the output
    // folder is locked on its own as well.
    const Case cases[] = {
        {"other output, same manifest", {dir / "A", dir / "A/manifest.jsonl"}, {dir / "B", dir / "A/manifest.jsonl"}, true},
        {"both elsewhere", {dir / "B", dir / "A/manifest.jsonl"}, {dir / "C", dir / "A/manifest.jsonl"}, true},
        {"spelled with ..", {dir / "A", dir / "A/manifest.jsonl"}, {dir / "B", dir / "C/../A/manifest.jsonl"}, true},
        {"through a link", {dir / "A", dir / "A/manifest.jsonl"}, {dir / "B", dir / "link-to-A/manifest.jsonl"}, true},
        {"through a link to the file", {dir / "B", dir / "A/manifest.jsonl"}, {dir / "C", dir / "D/linked.jsonl"}, true},
        {"through two links", {dir / "B", dir / "C/linked-twice.jsonl"}, {dir / "C", dir / "A/manifest.jsonl"}, true},
        {"a link to a file not made yet", {dir / "A", dir / "D/ahead.jsonl"}, {dir / "C", dir / "B/not-yet.jsonl"}, true},
        {"same output", {dir / "A", dir / "A/manifest.jsonl"}, {dir / "A", dir / "B/other.jsonl"}, true},
        {"nothing shared", {dir / "A", dir / "A/manifest.jsonl"}, {dir / "B", dir / "B/manifest.jsonl"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // first and second are locals of the loop body, so their locks end with each row;
        // otherwise every later row would clash on A.
        auto first = lock_run(c.first.output, c.first.manifest);
        ASSERT_TRUE(first) << first.error();
        auto second = lock_run(c.second.output, c.second.manifest);
        // !second is true exactly when the second run was refused.
        EXPECT_EQ(!second, c.clash);
        if (!second) {
            EXPECT_NE(second.error().find("another voxl grab is already working on"), std::string::npos);
        }
    }
    // The hard link gives A's manifest a second name. From here on it is refused under either
    // name, with the link count in the message, and no run is held at this point.
    fs::create_hard_link(dir / "A/manifest.jsonl", dir / "D/hard.jsonl");
    for (const fs::path& name : {dir / "D/hard.jsonl", dir / "A/manifest.jsonl"}) {
        SCOPED_TRACE(name.string());
        auto refused = lock_run(dir / "C", name);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "refusing " + name.string() + ": it has other names (2 links)");
    }
}

// A run's saves go to the file its manifest link leads to (the link stays a link), and
// another run on that manifest is still refused after the saves.
TEST(grab_lock, saves_keep_links_and_the_lock) {
    vt::TempDir dir;
    for (const char* folder : {"A", "B", "C"}) fs::create_directories(dir / folder);
    // The manifest starts with one record, so the saves replace a file that has content.
    vt::write_file(dir / "A/manifest.jsonl", voxl::grab_record_line(voxl::new_grab_record("https://a.test/1")) + "\n");
    fs::create_symlink(dir / "A/manifest.jsonl", dir / "B/linked.jsonl");

    // The run takes B as its output folder and reaches the manifest only through the link in B.
    auto run = lock_run(dir / "B", dir / "B/linked.jsonl");
    ASSERT_TRUE(run) << run.error();
    auto place = voxl::place_manifest(dir / "B/linked.jsonl");
    ASSERT_TRUE(place) << place.error();
    // The placement resolves the link: file is the target in A, not the link's own path.
    EXPECT_EQ(place.value().file, dir / "A/manifest.jsonl");
    const std::vector<GrabRecord> records = {voxl::new_grab_record("https://a.test/1"),
                                             voxl::new_grab_record("https://a.test/2")};
    // The manifest is saved twice, and each save hands the new file's descriptor to the run
    // through hold_descriptor. The refusals below show that the lock still covers the file now at
    // the manifest's name after it has been replaced twice.
    for (int save = 0; save < 2; ++save)
        ASSERT_TRUE(voxl::save_manifest_at(place.value().folder.get(), place.value().name, place.value().file, records,
                                           [&](int fd) { run.value().hold_descriptor(fd); }));
    // The replace went to the target, and the name in B is still a link.
    EXPECT_TRUE(fs::is_symlink(dir / "B/linked.jsonl"));
    EXPECT_EQ(read_placed_manifest(dir / "B/linked.jsonl").size(), 2u);

    // After the saves, both spellings are still refused to a second run.
    for (const fs::path& other : {dir / "A/manifest.jsonl", dir / "B/linked.jsonl"}) {
        SCOPED_TRACE(other.string());
        auto second = lock_run(dir / "C", other);
        EXPECT_FALSE(second);
    }
    // A name given to the saved file after the run began reaches a locked file too.
    fs::create_hard_link(dir / "A/manifest.jsonl", dir / "C/later.jsonl");
    // Only the refusal is checked here, not which message it gives.
    EXPECT_FALSE(lock_run(dir / "C", dir / "C/later.jsonl"));
}

// The manifest of a run lies in a folder held once. The default one is read, replaced and
// locked in the output folder the run holds: renamed away and replaced by a link to another
// folder once placed, the output folder takes every save, and the folder the link leads to
// none (not even a lock). A --manifest elsewhere has its own folder held: another user's
// link on its way is refused by that link's path, before anything is made where it leads;
// the user's own links on the way and at its name lead where they point, ".." included.
TEST(grab_lock, a_manifest_is_reached_through_a_folder_held_once) {
    vt::TempDir dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "victim");
    fs::create_directories(dir / "own");
    fs::create_directories(dir / "names");
    // theirs is the victim folder's only content. It is compared byte for byte afterwards, and the
    // folder is checked for any new entry such as a lock or temporary file.
    const std::string theirs = voxl::grab_record_line(voxl::new_grab_record("https://victim.test/private")) + "\n";
    vt::write_file(dir / "victim/manifest.jsonl", theirs);
    const std::vector<GrabRecord> records = {voxl::new_grab_record("https://a.test/1")};

    {
        auto output = voxloom::files::hold_folder(dir / "out", false);
        ASSERT_TRUE(output) << output.error();
        // This is the default manifest, placed inside the output folder the run already holds.
        auto place = voxl::place_run_manifest(dir / "out/manifest.jsonl", output.value().get(), dir / "out");
        ASSERT_TRUE(place) << place.error();
        auto lock = voxl::lock_grab(output.value().get(), dir / "out", place.value());
        ASSERT_TRUE(lock) << lock.error();
        // After placing and locking, the output folder is renamed away and its old path becomes a
        // link to victim. The run's held descriptors still point at the moved folder.
        fs::rename(dir / "out", dir / "moved");
        fs::create_directory_symlink(dir / "victim", dir / "out");
        // The load sees the moved folder, which has no manifest, not the victim's one record.
        EXPECT_TRUE(voxl::load_manifest_at(place.value().folder.get(), place.value().name, place.value().file).empty());
        ASSERT_TRUE(voxl::save_manifest_at(place.value().folder.get(), place.value().name, place.value().file, records));
        // The save and the manifest's lock file both land in moved, and victim keeps its single
        // file.
        EXPECT_EQ(vt::read_file(dir / "moved/manifest.jsonl"), voxl::grab_record_line(records[0]) + "\n");
        EXPECT_TRUE(fs::exists(dir / "moved/manifest.jsonl.lock"));
        EXPECT_EQ(vt::read_file(dir / "victim/manifest.jsonl"), theirs);
        EXPECT_EQ(names_starting(dir / "victim", ""), std::vector<std::string>{"manifest.jsonl"});
    }

    // The user's own links: at a folder on the way, and at the manifest's name with a
    // relative target.
    fs::create_directory_symlink("own", dir / "mine");
    // The relative target must be resolved from the link's own folder, names, so it leads to
    // own/state.jsonl. The folder link mine, made just above, also points to own by a relative
    // name.
    fs::create_symlink("../own/state.jsonl", dir / "names/linked.jsonl");
    // Both spellings must reach own/state.jsonl. The file is removed after each row, so the second
    // row proves its own save.
    for (const fs::path& given : {dir / "mine/state.jsonl", dir / "names/linked.jsonl"}) {
        SCOPED_TRACE(given.string());
        auto place = voxl::place_manifest(given);
        ASSERT_TRUE(place) << place.error();
        ASSERT_TRUE(voxl::save_manifest_at(place.value().folder.get(), place.value().name, place.value().file, records));
        EXPECT_EQ(vt::read_file(dir / "own/state.jsonl"), voxl::grab_record_line(records[0]) + "\n");
        fs::remove(dir / "own/state.jsonl");
    }
    // Saving through the link at the manifest's name replaced the target and left the link a link.
    EXPECT_TRUE(fs::is_symlink(dir / "names/linked.jsonl"));

    // Planting a link owned by another uid needs lchown, so the rest runs only as root.
    if (::geteuid() != 0) return;  // a link of another user's takes root to plant
    fs::create_directories(dir / "shared");
    // 01777 makes the folder world-writable with the sticky bit, a folder where others may place
    // entries.
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    fs::create_directory_symlink(dir / "victim", dir / "shared/sub");
    // The link itself is given uid 4343, not the user's, so it counts as another user's link.
    ASSERT_EQ(::lchown((dir / "shared/sub").c_str(), 4343, 4343), 0);
    // Whether the manifest sits right under the link or in a folder still to be made beyond it,
    // the refusal names the link's path and nothing appears in victim.
    for (const fs::path& given : {dir / "shared/sub/manifest.jsonl", dir / "shared/sub/new/manifest.jsonl"}) {
        SCOPED_TRACE(given.string());
        auto run = lock_run(dir / "moved", given);
        ASSERT_FALSE(run);
        EXPECT_EQ(run.error(), "refusing " + (dir / "shared/sub").string() + ": it is a symbolic link of another user (uid 4343)");
        EXPECT_EQ(vt::read_file(dir / "victim/manifest.jsonl"), theirs);
        EXPECT_EQ(names_starting(dir / "victim", ""), std::vector<std::string>{"manifest.jsonl"});
    }
}

// In an output folder other users may write, their links at the manifest, at its lock and
// at the folder's lock, and their files there, are refused by name; the file a link led
// to is left as it was and no lock file appears beside it. (Planting as another user needs
// root, which CI is; as another user only the rows of links and a FIFO run.)
TEST(grab_lock, entries_another_user_placed_are_refused) {
    // Each row plants one entry in a fresh sticky, world-writable output folder. The run must then
    // be refused with a message naming exactly that entry. Rows needing another owner are skipped
    // unless the test runs as root.
    constexpr uid_t kOtherUser = 4343;
    const bool as_root = ::geteuid() == 0;
    struct Case {
        const char* what;
        const char* name;  // planted in the output folder
        enum { Link, File, Fifo } kind;
        bool needs_root;
        // This text is appended after "refusing " and the planted path to give the whole expected
        // error.
        const char* refusal;  // after "refusing {out}/{name}"
    };
    // A FIFO at the manifest, or any link at a lock name, is refused even when the user owns it,
    // so those rows run without root. A link or a file at the manifest is refused only when
    // another uid owns it.
    const Case cases[] = {
        {"a link at the manifest", "manifest.jsonl", Case::Link, true, ": it is a symbolic link of another user (uid 4343)"},
        {"a file at the manifest", "manifest.jsonl", Case::File, true, ": it belongs to another user (uid 4343)"},
        {"a FIFO at the manifest", "manifest.jsonl", Case::Fifo, false, ": it is not a regular file"},
        {"a link at the manifest's lock", "manifest.jsonl.lock", Case::Link, false, ": it is a symbolic link"},
        {"a file at the manifest's lock", "manifest.jsonl.lock", Case::File, true, ": it belongs to another user (uid 4343)"},
        {"a link at the folder's lock", ".voxl-grab.lock", Case::Link, false, ": it is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && !as_root) continue;
        // A fresh TempDir for each row keeps one row's planted entry out of the next.
        vt::TempDir dir;
        const fs::path out = dir / "out";
        fs::create_directories(out);
        fs::create_directories(dir / "victim");
        ::chmod(out.c_str(), 01777);
        vt::write_file(dir / "victim/precious.conf", "secret=1\n");
        ::chmod((dir / "victim/precious.conf").c_str(), 0600);
        const fs::path planted = out / c.name;
        if (c.kind == Case::Link) fs::create_symlink(dir / "victim/precious.conf", planted);
        if (c.kind == Case::File) vt::write_file(planted, "theirs\n");
        if (c.kind == Case::Fifo) ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
        // lchown changes the owner of a planted link itself, not of the file it points to.
        if (as_root) ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, kOtherUser), 0);

        auto run = lock_run(out, out / "manifest.jsonl");
        ASSERT_FALSE(run);
        EXPECT_EQ(run.error(), "refusing " + planted.string() + c.refusal);
        // For every kind, the victim file keeps its text and its 0600 mode and gets no lock file
        // beside it: nothing was followed or made there.
        EXPECT_EQ(vt::read_file(dir / "victim/precious.conf"), "secret=1\n");
        struct stat info {};
        ASSERT_EQ(::stat((dir / "victim/precious.conf").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_FALSE(fs::exists(dir / "victim/precious.conf.lock"));
    }
}

TEST(grab_manifest, line_keeps_the_fixed_key_order_and_round_trips) {
    // The URL's quotes and the title's tab, backslash, quote and non-ASCII text test the escaping,
    // and 245 shows how a whole duration is written.
    GrabRecord r = voxl::new_grab_record("https://example.test/v?a=1&b=\"2\"");
    r.title = "Tab\there \\ back 引号\"";
    r.duration_s = 245;
    r.attempts = 3;
    const std::string line = voxl::grab_record_line(r);
    // Every field is written, empty ones included, in one fixed order. duration is written as a
    // float (245.0) and attempts as an integer. The tab, backslash and quote are JSON-escaped, and
    // non-ASCII text stays as it is.
    EXPECT_EQ(line,
              "{\"url\":\"https://example.test/v?a=1&b=\\\"2\\\"\",\"id\":\"\",\"title\":\"Tab\\there \\\\ back 引号\\\"\","
              "\"channel\":\"\",\"site\":\"\",\"duration\":245.0,\"published_at\":\"\",\"status\":\"pending\","
              "\"subs_source\":\"\",\"md\":\"\",\"srt\":\"\",\"attempts\":3,\"error_code\":\"\",\"error\":\"\","
              "\"updated_at\":\"\"}");
    auto back = voxl::read_grab_record(line);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value().title, r.title);
    EXPECT_EQ(back.value().url, r.url);
    EXPECT_EQ(back.value().duration_s, 245);
    EXPECT_EQ(back.value().attempts, 3u);
    // Writing the read record again gives the identical line, so reader and writer agree on every
    // field.
    EXPECT_EQ(voxl::grab_record_line(back.value()), line);
}

TEST(grab_manifest, strict_reader_table) {
    struct Case {
        const char* line;
        const char* error;  // "" when the line reads
    };
    // Unknown keys of any shape are ignored, and an integer is accepted for duration. attempts
    // takes the full unsigned 32-bit range, so 4294967295 reads and 4294967296 does not. A missing
    // url, a duplicate key, null in a string field, a negative or fractional count, a string
    // duration, trailing text, or a non-object all fail.
    const Case cases[] = {
        {R"({"url":"u"})", ""},
        {R"({"note":{"deep":[1,2,{"x":null}]},"url":"u","other":null})", ""},
        {R"({"url":"u","duration":12,"attempts":4294967295})", ""},
        {R"({"id":"x"})", "missing field `url`"},
        {R"({"url":"u","status":null})", "invalid type: null, expected a string"},
        {R"({"url":"u","url":"v"})", "duplicate field `url`"},
        {R"({"url":"u","attempts":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"url":"u","attempts":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"url":"u","attempts":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"url":"u","duration":"5"})", "invalid type: string \"5\", expected f64"},
        {R"({"url":"u","duration":1e999})", "number overflow"},
        {R"({"url":"u","duration":-1e400})", "number overflow"},
        {R"({"url":"u","title":["a"]})", "invalid type: sequence, expected a string"},
        {R"({"url":"u"} x)", "parse error"},
        {R"(["u"])", "expected struct GrabRecord"},
        {R"("u")", "expected struct GrabRecord"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto record = voxl::read_grab_record(c.line);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(record) << record.error();
            continue;
        }
        ASSERT_FALSE(record);
        EXPECT_NE(record.error().find(c.error), std::string::npos) << record.error();
        // Type and value errors must carry a line and column; parse and overflow errors are not
        // required to.
        if (std::string(c.error).find("parse") == std::string::npos &&
            std::string(c.error).find("overflow") == std::string::npos) {
            EXPECT_NE(record.error().find(" at line 1 column "), std::string::npos) << record.error();
        }
    }
}

TEST(grab_manifest, load_skips_bad_lines_with_a_warning_and_save_rewrites_clean) {
    vt::TempDir dir;
    const fs::path path = dir / "sub/manifest.jsonl";
    // The text holds a blank line, a line padded with spaces and ending in CRLF, a line without
    // url, a null status, a second record for url "a", and a last line with no newline.
    vt::write_file(path,
                   "\n  {\"url\":\"a\",\"note\":1}  \r\n{\"id\":\"no url\"}\n{\"url\":\"b\",\"status\":null}\n"
                   "{\"url\":\"a\",\"title\":\"second a\"}\n{\"url\":\"c\",\"duration\":7}");
    std::vector<GrabRecord> records;
    {
        vt::StreamCapture err(2);
        records = read_placed_manifest(path);
        const std::string text = err.text();
        EXPECT_NE(text.find("voxl: warning: manifest: ignoring unreadable line (missing field `url` at line 1 column"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("invalid type: null, expected a string"), std::string::npos) << text;
    }
    // The two unreadable lines are dropped with warnings. Both records for "a" are kept in file
    // order, so duplicates are not merged on load.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].url, "a");
    // That line has no status key, so status reads as empty.
    EXPECT_EQ(records[0].status, "");
    EXPECT_EQ(records[1].title, "second a");
    EXPECT_EQ(records[2].duration_s, 7);

    // The save writes only known fields (the unknown note is gone) and one newline-terminated line
    // per record, with duration as 7.0. No temporary file is left beside it.
    ASSERT_TRUE(write_placed_manifest(path, records));
    const std::string saved = vt::read_file(path);
    EXPECT_EQ(saved.find("note"), std::string::npos);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3);
    EXPECT_NE(saved.find("\"duration\":7.0,"), std::string::npos);
    EXPECT_EQ(names_starting(path.parent_path(), "manifest.jsonl.tmp"), std::vector<std::string>{});

    // Saving an empty list creates the missing folders and an empty file. Reading a manifest that
    // does not exist gives an empty list, not an error.
    ASSERT_TRUE(write_placed_manifest(dir / "new/folder/m.jsonl", {}));
    EXPECT_EQ(vt::read_file(dir / "new/folder/m.jsonl"), "");
    EXPECT_TRUE(read_placed_manifest(dir / "missing.jsonl").empty());
}

TEST(grab_manifest, a_failed_replace_keeps_the_old_file_and_says_which) {
    vt::TempDir dir;
    // A folder sits at the manifest's name, so the final replace must fail.
    fs::create_directories(dir / "manifest.jsonl");  // a folder where the file should be
    auto folder = voxloom::files::open_folder(dir.path());
    ASSERT_TRUE(folder) << folder.error();
    auto saved = voxl::save_manifest_at(folder.value().get(), "manifest.jsonl", dir / "manifest.jsonl",
                                        {voxl::new_grab_record("u")});
    ASSERT_FALSE(saved);
    // rfind(..., 0) == 0 checks that the message starts with "cannot replace" and the path. The
    // one temporary written before the failed replace stays in the folder.
    EXPECT_EQ(saved.error().rfind("cannot replace " + (dir / "manifest.jsonl").string() + ": ", 0), 0u)
        << saved.error();
    EXPECT_EQ(names_starting(dir.path(), "manifest.jsonl.tmp-").size(), 1u);
}

// The manifest is a file the user reads: a new one gets 0666 less the umask, and a saved
// one keeps the mode the user gave it.
TEST(grab_manifest, saves_give_the_users_mode) {
    struct Case {
        mode_t umask;
        unsigned before;  // 0: no manifest yet
        unsigned expected;
    };
    // When before is 0 there is no file, so the mode is 0666 less the umask: 077 gives 0600, 022
    // gives 0644, 002 gives 0664. An existing file keeps its mode whatever the umask, for example
    // 0600 under 022.
    const Case cases[] = {{077, 0, 0600}, {022, 0, 0644}, {002, 0, 0664}, {022, 0600, 0600}, {077, 0640, 0640}};
    vt::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const fs::path manifest = dir / ("m" + std::to_string(++n) + ".jsonl");
        SCOPED_TRACE(manifest.filename().string() + " umask " + std::to_string(c.umask) + " before " +
                     std::to_string(c.before));
        if (c.before) {
            vt::write_file(manifest, "");
            ASSERT_EQ(::chmod(manifest.c_str(), c.before), 0);
        }
        // The umask is process-wide, so the old one is restored right after the save and before
        // any assertion can leave the loop.
        const mode_t old_mask = ::umask(c.umask);
        const voxloom::Status saved = write_placed_manifest(manifest, {voxl::new_grab_record("u")});
        ::umask(old_mask);
        ASSERT_TRUE(saved) << saved.error();
        struct stat info {};
        // lstat reports the manifest's name itself, so a link left there would show its own mode
        // rather than its target's.
        ASSERT_EQ(::lstat(manifest.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
}

// The temporary file's name cannot be made beforehand: links and files placed at the names
// an earlier version used, and at this process's next names as far as they can be told,
// are neither followed nor in the way.
TEST(grab_manifest, temporary_names_nobody_can_place_beforehand) {
    vt::TempDir dir;
    const fs::path manifest = dir / "manifest.jsonl";
    vt::write_file(dir / "other.txt", "another file\n");
    const std::string pid = std::to_string(::getpid());
    // Links to other.txt are planted at the plain .tmp name and at two names built from this
    // process's pid with counters 0 and 1.
    for (const std::string& name : {std::string("manifest.jsonl.tmp"), "manifest.jsonl.tmp-" + pid + "-0", "manifest.jsonl.tmp-" + pid + "-1"})
        fs::create_symlink(dir / "other.txt", dir / name);
    // The three saves must neither write through those links nor fail because the names are taken.
    for (int save = 0; save < 3; ++save) ASSERT_TRUE(write_placed_manifest(manifest, {voxl::new_grab_record("u")}));
    EXPECT_EQ(vt::read_file(dir / "other.txt"), "another file\n");
    EXPECT_FALSE(fs::is_symlink(manifest));
    EXPECT_NE(vt::read_file(manifest).find("\"url\":\"u\""), std::string::npos) << vt::read_file(manifest);
    // Exactly the three planted names carry the .tmp prefix afterwards, so no save left its own
    // temporary behind.
    EXPECT_EQ(names_starting(dir.path(), "manifest.jsonl.tmp").size(), 3u);  // the three placed, nothing of ours
}

TEST(grab_manifest, utc_timestamps) {
    EXPECT_EQ(voxl::utc_timestamp_of(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(voxl::utc_timestamp_of(1741338302), "2025-03-07T09:05:02Z");
    // The current time has the fixed 20-character form YYYY-MM-DDTHH:MM:SSZ.
    EXPECT_EQ(voxl::utc_timestamp().size(), 20u);
}

TEST(media_text, durations_and_dates) {
    struct Duration {
        double seconds;
        const char* text;
    };
    // Seconds are rounded first, so 59.4 gives 59s while 59.5 becomes 60 and shows as 1m00s. From
    // an hour on only hours and minutes show, and hours do not roll into days: 90061 gives 25h01m.
    // Negative and NaN inputs give 0s.
    const Duration durations[] = {{0, "0s"},        {59.4, "59s"},     {59.5, "1m00s"}, {61, "1m01s"},
                                  {3599, "59m59s"}, {3600, "1h00m"},   {3661, "1h01m"}, {90061, "25h01m"},
                                  {7322, "2h02m"},  {-5, "0s"},        {NAN, "0s"},     {1e30, "5124095576030431h00m"}};
    for (const Duration& d : durations) {
        SCOPED_TRACE(d.seconds);
        EXPECT_EQ(voxl::format_duration(d.seconds), d.text);
    }
    // An eight-digit YYYYMMDD, with surrounding spaces trimmed, becomes YYYY-MM-DD. Anything else,
    // such as NA, a dashed date or seven digits, comes back unchanged.
    EXPECT_EQ(voxl::format_upload_date(" 20240131 "), "2024-01-31");
    EXPECT_EQ(voxl::format_upload_date("NA"), "NA");
    EXPECT_EQ(voxl::format_upload_date(""), "");
    EXPECT_EQ(voxl::format_upload_date("2024-01-31"), "2024-01-31");
    EXPECT_EQ(voxl::format_upload_date("2024013"), "2024013");
}

voxl::GrabMarkdownInput markdown_input(std::vector<voxl::SubtitleCue> cues) {
    // The title has outer spaces, quotes and a newline, so quoting in the front matter and
    // trimming in the heading both show. The duration is 754.6 s, and words picks the Chinese
    // labels.
    voxl::GrabMarkdownInput in;
    in.meta = {"https://example.test/v", "v1", "  A \"quoted\"\ntitle ", "Chan", "example", "2024-01-31", 754.6};
    in.cues = std::move(cues);
    in.subs_source = "cc";
    in.language = "en";
    in.grabbed_at = "2025-03-07T09:05:02Z";
    in.words = voxl::ConsoleLanguage::Chinese;
    return in;
}

// The "## [time] snippet" headings of a Markdown text.
std::vector<std::string> headings(const std::string& md) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // Each heading must follow a newline, so a heading on the text's first line is not found. For
    // a heading on the last line without a newline, substr stops at the end and the loop finishes.
    while ((pos = md.find("\n## ", pos)) != std::string::npos) {
        const std::size_t end = md.find('\n', pos + 1);
        out.push_back(md.substr(pos + 1, end - pos - 1));
        pos = end;
    }
    return out;
}

TEST(grab_markdown, front_matter_title_and_facts) {
    const std::string md = voxl::write_grab_markdown(markdown_input({{"hello there", 0, 4}}));
    // rfind(..., 0) == 0 checks that md starts with this text. The front matter keeps the title's
    // spaces and escapes its quotes and newline, and it rounds 754.6 to 755. The heading trims the
    // title but keeps the newline inside it.
    EXPECT_EQ(md.rfind("---\nsource_uri: \"https://example.test/v\"\n"
                       "source_title: \"  A \\\"quoted\\\"\\ntitle \"\nsource_type: webclip\nsite: \"example\"\n"
                       "channel: \"Chan\"\nduration: 755\npublished_at: \"2024-01-31\"\nsubs_source: \"cc\"\n"
                       "diarization: false\nlanguage: \"en\"\ngrabbed_at: \"2025-03-07T09:05:02Z\"\n"
                       "generator: \"Voxloom voxl grab\"\n---\n\n# A \"quoted\"\ntitle\n\n> **免责声明**",
                       0),
              0u)
        << md;
    // The facts list shows 754.6 s as 12m35s, the same text format_duration gives.
    EXPECT_NE(md.find("- 来源：https://example.test/v\n- 频道：Chan\n- 时长：12m35s\n- 发布时间：2024-01-31\n"
                      "- 文本来源：CC 字幕（up 主/平台提供）\n\n## [00:00] hello there\n\nhello there\n\n"),
              std::string::npos)
        << md;
    // This input has no duration, no cues, an unknown text source and a model. Duration is left
    // out of both the front matter and the facts, the model is recorded, the source reads as
    // unknown, and the text still ends with a blank line.
    auto in = markdown_input({});
    in.meta.duration_s = 0;
    in.subs_source = "other";
    in.model = "x_asr_zh_en";
    const std::string bare = voxl::write_grab_markdown(in);
    EXPECT_EQ(bare.find("duration:"), std::string::npos);
    EXPECT_EQ(bare.find("时长"), std::string::npos);
    EXPECT_NE(bare.find("model: \"x_asr_zh_en\"\n"), std::string::npos);
    EXPECT_NE(bare.find("- 文本来源：未知\n\n"), std::string::npos);
    EXPECT_EQ(bare.substr(bare.size() - 2), "\n\n");
    // CR and the 0x01 control are dropped, but DEL is kept.
    EXPECT_EQ(voxl::quote_front_matter("a\rb\x01" "c\x7f"), "\"abc\x7f\"");

    // An English run writes no Chinese; a link's smuggled data stays out of what is shown.
    auto english = markdown_input({{"hello there", 0, 4}});
    english.words = voxl::ConsoleLanguage::English;
    english.meta.url = "https://example.test/v#__youtubedl_smuggle=%7B%22http_headers%22%7D";
    const std::string en = voxl::write_grab_markdown(english);
    EXPECT_NE(en.find("source_uri: \"https://example.test/v\"\n"), std::string::npos) << en;
    EXPECT_NE(en.find("- Source: https://example.test/v\n- Channel: Chan\n- Duration: 12m35s\n- Published: 2024-01-31\n"
                      "- Text from: CC subtitles (from the uploader or site)\n\n## [00:00] hello there\n"),
              std::string::npos)
        << en;
    EXPECT_EQ(en.find("smuggle"), std::string::npos) << en;
    // UTF-8 lead bytes of the common CJK characters start at 0xE4, so any such byte means a
    // Chinese word slipped into the English text.
    for (unsigned char c : en) EXPECT_LT(c, 0xE4) << "a CJK character in:\n" << en;
}

TEST(grab_markdown, sections_close_on_gaps_lengths_and_text) {
    struct Case {
        const char* name;
        std::vector<voxl::SubtitleCue> cues;
        std::vector<std::string> headings;
    };
    std::vector<voxl::SubtitleCue> every_two_seconds;
    // There are 130 cues, one every 2 s and each 1.5 s long, so no gap ever closes a section here.
    for (int i = 0; i < 130; ++i) every_two_seconds.push_back({"w" + std::to_string(i), i * 2.0, i * 2.0 + 1.5});
    std::vector<voxl::SubtitleCue> long_texts;
    for (int i = 0; i < 4; ++i) long_texts.push_back({std::string(600, 'a' + i), i * 1.0, i * 1.0 + 1});
    // A 31 s gap always closes a section. A 4 s gap closes one only after the section has run 45
    // s. A section ends at 240 s, so the cue at 242 s opens the next. A section also closes once
    // its text passes 1500 characters, here after three 600-letter cues. Snippets hold at most 24
    // characters of whole words where possible. Brackets and # turn into spaces with inner spaces
    // kept. Times round to whole seconds and gain an hour field past 3600 s.
    const Case cases[] = {
        {"long gap", {{"one", 0, 4}, {"two", 5, 9}, {"three", 40, 44}}, {"## [00:00] one two", "## [00:40] three"}},
        {"short gap after 45 s", {{"a", 0, 46}, {"b", 50, 51}, {"c", 52, 53}}, {"## [00:00] a", "## [00:50] b c"}},
        {"short gap before 45 s", {{"a", 0, 30}, {"b", 34, 35}}, {"## [00:00] a b"}},
        {"hours and rounding", {{"late", 3725.4, 3726}}, {"## [1:02:05] late"}},
        {"rounding up to a minute", {{"x", 59.6, 60}}, {"## [01:00] x"}},
        {"snippet cleaning", {{"[Music] #1 line", 0, 1}}, {"## [00:00] Music   1 line"}},
        {"240 s hard length", every_two_seconds, {"## [00:00] w0 w1 w2 w3 w4 w5 w6 w7", "## [04:02] w121 w122 w123 w124 w125"}},
        {"1500 characters", long_texts,
         {"## [00:00] " + std::string(24, 'a'), "## [00:03] " + std::string(24, 'd')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headings(voxl::write_grab_markdown(markdown_input(c.cues))), c.headings);
    }
}

TEST(grab_markdown, speaker_layout_takes_lines_up_to_1200_characters) {
    auto in = markdown_input({{"ignored", 0, 1}});
    // With diarize set, the speaker text replaces the cues entirely.
    in.diarize = true;
    const std::string line(500, 'x');
    // The lines are trimmed and blank ones dropped. A paragraph closes once it reaches 1200
    // characters: 500 plus 500 is below that, so a third line joins and the fourth starts
    // paragraph 2.
    in.speaker_text = "\n " + line + " \n" + line + "\n\n" + line + "\n" + line + "\n";
    const std::string md = voxl::write_grab_markdown(in);
    EXPECT_NE(md.find("- 说话人：已分离（按说话人轮次分段）\n\n## 段落 1\n\n" + line + "\n\n" + line + "\n\n" + line +
                      "\n\n## 段落 2\n\n" + line + "\n\n"),
              std::string::npos);
    EXPECT_EQ(md.find("ignored"), std::string::npos);
    EXPECT_TRUE(md.ends_with(line + "\n\n"));
}

GrabRecord record(const char* url, const char* title, const char* status, const char* source, double duration,
                  const char* md) {
    GrabRecord r = voxl::new_grab_record(url);
    r.title = title;
    r.status = status;
    r.subs_source = source;
    r.duration_s = duration;
    r.md = md;
    return r;
}

TEST(grab_index, counts_rows_and_escapes) {
    const std::vector<GrabRecord> records = {
        record("https://a.test/1", "One | two", "done", "cc", 61, "/out/One _ two.md"),
        record("https://a.test/2", "Two", "failed", "", 0, ""),
        record("https://a.test/3", "Three", "done", "asr", 0, "out/Three file.md"),
        record("https://a.test/4", "Four", "skipped", "", 0, ""),
    };
    const auto text = voxl::grab_index_text(records, "2025-03-07T09:05:02Z", voxl::ConsoleLanguage::Chinese);
    ASSERT_TRUE(text);
    // Only done records get rows, while the count line covers all four, split by source and
    // status. A | in a title is escaped, 61 s shows as 1m01s, and a zero duration shows as "-".
    // The file link uses only the file name, in angle brackets so its space is allowed, whether md
    // was absolute or relative.
    EXPECT_EQ(*text,
              "# 转写索引\n\n- 生成时间：2025-03-07T09:05:02Z\n- 条目：4（字幕 1 / ASR 1 / 失败 1 / 跳过 1）\n\n"
              "> 免责声明：转写文本由本地模型自动生成，人名/术语/数字可能有误，请勿作为权威文本引用。\n\n"
              "| 标题 | 时长 | 文本来源 | 本地文件 | 原链接 |\n|---|---|---|---|---|\n"
              "| One \\| two | 1m01s | CC 字幕（up 主/平台提供） | [One _ two.md](<One _ two.md>) | [原视频](https://a.test/1) |\n"
              "| Three | - | 本地 ASR 转写（Voxloom） | [Three file.md](<Three file.md>) | [原视频](https://a.test/3) |\n");
    // With no done record there is no index text at all.
    EXPECT_FALSE(voxl::grab_index_text({records[1], records[3]}, "t", voxl::ConsoleLanguage::Chinese));
    // In an English run the whole index is English.
    const auto english = voxl::grab_index_text(records, "2025-03-07T09:05:02Z", voxl::ConsoleLanguage::English);
    ASSERT_TRUE(english);
    EXPECT_EQ(*english,
              "# Transcript index\n\n- Generated: 2025-03-07T09:05:02Z\n"
              "- Entries: 4 (subtitles 1 / ASR 1 / failed 1 / skipped 1)\n\n"
              "> Disclaimer: the transcripts are machine-generated; names, terms and numbers may be wrong; do not "
              "cite them as authoritative.\n\n"
              "| Title | Duration | Text from | Local file | Original |\n|---|---|---|---|---|\n"
              "| One \\| two | 1m01s | CC subtitles (from the uploader or site) | [One _ two.md](<One _ two.md>) | "
              "[original](https://a.test/1) |\n"
              "| Three | - | local speech recognition (Voxloom) | [Three file.md](<Three file.md>) | "
              "[original](https://a.test/3) |\n");

    vt::TempDir dir;
    // The old index has known text, so each call shows whether it rewrote the file.
    vt::write_file(dir / "_index.md", "earlier");
    auto opened = voxloom::files::open_folder(dir.path());
    ASSERT_TRUE(opened) << opened.error();
    const int folder = opened.value().get();
    {
        vt::StreamCapture err(2);
        // With only a failed record, nothing is written and nothing is printed, so the old text
        // stays.
        voxl::write_grab_index(dir.path(), folder, {records[1]}, false);
        EXPECT_EQ(err.text(), "");
    }
    EXPECT_EQ(vt::read_file(dir / "_index.md"), "earlier");
    {
        vt::StreamCapture err(2);
        voxl::write_grab_index(dir.path(), folder, records, false);
        EXPECT_EQ(err.text(), "voxl: wrote " + (dir / "_index.md").string() + "\n");
    }
    // The index speaks the system's language.
    vt::EnvGuard env;
    // With LC_ALL and LC_MESSAGES unset, LANG decides the language. Setting LC_ALL afterwards
    // overrides LANG and switches the index back to Chinese.
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) env.unset(name);
    env.set("LANG", "en_GB.UTF-8");
    voxl::write_grab_index(dir.path(), folder, records, true);
    EXPECT_EQ(vt::read_file(dir / "_index.md").rfind("# Transcript index\n", 0), 0u);
    env.set("LC_ALL", "zh_CN.UTF-8");
    voxl::write_grab_index(dir.path(), folder, records, true);
    EXPECT_EQ(vt::read_file(dir / "_index.md").rfind("# 转写索引\n", 0), 0u);
}

}  // namespace
