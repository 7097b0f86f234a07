/*
 * Drives the drafts store through save_draft, list_drafts and delete_draft inside a fake home. A
 * saved draft must be one compact JSON object in the drafts folder, and distinct task ids must
 * never share a file. Bad ids and oversized content are refused, and listing skips files it cannot
 * read as JSON. A failed write must leave the earlier draft whole with no stray file, and another
 * user's link in the path stops both saving and deleting. Each test builds its own fixture, so the
 * drafts folder starts absent.
 */
#include "app/export/transcript_drafts.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "common/clock.h"
#include "common/logging.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Each test gets a new QuietConsole and FakeHome, so no draft or folder carries over between
// tests.
class DraftsTest : public ::testing::Test {
protected:
    // The folder every saved draft must land in directly: the fake data directory, then the app's
    // folder, then drafts. The tests also use it to check whether the folder exists.
    fs::path folder() const { return home.data() / "com.voxloom.app" / "drafts"; }

    // The drafts as the next run of the program lists them, by task id.
    static std::map<std::string, Json> drafts_by_id() {
        // Keyed by task_id, so a draft saved twice under one id shows as one entry. Every listed
        // draft must carry a string task_id, or at() and get fail.
        std::map<std::string, Json> out;
        for (const Json& draft : app::list_drafts()) out[draft.at("task_id").get<std::string>()] = draft;
        return out;
    }

    // Declared before home, so it is built first and destroyed last.
    vt::QuietConsole quiet_console;
    vt::FakeHome home;
};

}  // namespace

TEST_F(DraftsTest, a_draft_is_one_compact_object_that_survives_a_restart) {
    log::Capture capture;
    const std::uint64_t before = now_seconds();
    // The content mixes non-ASCII text, a newline and quotes, so it must be escaped on the way out
    // and come back unchanged.
    auto path = app::save_draft("task-7", "第一行\n\"quoted\"", Json{{{"start", 0.5}, {"text", "hi"}}});
    ASSERT_TRUE(path) << path.error();
    // The parent must be folder() itself, so no id may turn into a subfolder.
    EXPECT_EQ(fs::path(path.value()).parent_path(), folder());

    const std::string text = vt::read_file(path.value());
    const Json stored = Json::parse(text);
    // Parsing the file and writing it compact again must give back the same bytes. That only holds
    // with no extra white space and keys in the order to_compact writes.
    EXPECT_EQ(text, json::to_compact(stored)) << "not compact or keys out of order";
    EXPECT_EQ(stored.at("content"), "第一行\n\"quoted\"");
    EXPECT_EQ(stored.at("segments"), (Json{{{"start", 0.5}, {"text", "hi"}}}));
    EXPECT_EQ(stored.at("task_id"), "task-7");
    EXPECT_GE(stored.at("saved_at").get<std::uint64_t>(), before);
    // Bounding saved_at by the clock before and after the save rules out a millisecond count,
    // which would far exceed now_seconds().
    EXPECT_LE(stored.at("saved_at").get<std::uint64_t>(), now_seconds());  // seconds, not milliseconds
    // The log line names the path and the file's size in bytes, and it is written exactly once per
    // save.
    EXPECT_EQ(capture.count(log::Level::Info, "[B9] Draft saved: " + path.value() + " (" + std::to_string(text.size()) + " bytes)"), 1u);

    // Segments given as std::nullopt come back as JSON null, which the listing below checks.
    ASSERT_TRUE(app::save_draft("no-segments", "x", std::nullopt));
    // The second save under task-7 replaces the first, so the listing holds two drafts, not three.
    ASSERT_TRUE(app::save_draft("task-7", "second version", std::nullopt));
    // What a later run of the program finds.
    auto drafts = drafts_by_id();
    ASSERT_EQ(drafts.size(), 2u);
    EXPECT_EQ(drafts["task-7"].at("content"), "second version");
    EXPECT_TRUE(drafts["no-segments"].at("segments").is_null());

    ASSERT_TRUE(app::delete_draft("task-7").ok());
    // Delete is idempotent: removing a draft that no longer exists still reports ok.
    ASSERT_TRUE(app::delete_draft("task-7").ok()) << "deleting a missing draft is success";
    EXPECT_EQ(drafts_by_id().count("task-7"), 0u);
}

TEST_F(DraftsTest, ids_that_sanitise_alike_keep_their_own_drafts) {
    // These ids could map to one name under naive sanitising: separators, dot segments, percent
    // escapes, case, a .json suffix, a space and non-ASCII. The long ones would break the file
    // name limit if kept whole; the two 300-byte ids differ only in their last byte.
    const std::vector<std::string> ids = {
        "a", "dir/a", "dir\\a", "a/", "x/./a", "%61", "A", "a.json", "a%2Fb", "a b", "会议",
        std::string(300, 'k'), std::string(299, 'k') + "j", std::string(120, 'k') + "%" + std::string(200, 'z'),
    };
    std::set<std::string> paths;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id.substr(0, 40));
        auto path = app::save_draft(id, "content of " + id, std::nullopt);
        ASSERT_TRUE(path) << path.error();
        // However long the id, the file name stays within 255 bytes, the usual per-name limit on
        // Linux file systems.
        EXPECT_LE(fs::path(path.value()).filename().native().size(), 255u);
        paths.insert(path.value());
    }
    // One path per id proves no two ids collided.
    EXPECT_EQ(paths.size(), ids.size()) << "two task ids share one draft file";

    auto drafts = drafts_by_id();
    ASSERT_EQ(drafts.size(), ids.size());
    // Each draft comes back under its original id, so the stored task_id is the id as given, not
    // its sanitised form.
    for (const std::string& id : ids) EXPECT_EQ(drafts[id].at("content"), "content of " + id) << id.substr(0, 40);

    // Deleting one id leaves the ids that look like it.
    ASSERT_TRUE(app::delete_draft("dir/a").ok());
    drafts = drafts_by_id();
    EXPECT_EQ(drafts.count("dir/a"), 0u);
    // Only the file of "dir/a" goes; the ids whose names could sanitise like it keep theirs.
    EXPECT_EQ(drafts.count("a"), 1u);
    EXPECT_EQ(drafts.count("dir\\a"), 1u);
}

TEST_F(DraftsTest, refusals_and_limits) {
    struct Case {
        const char* label;
        std::string task_id;
        std::size_t content_bytes;
        std::string error;  // "" when saved
        bool folder_exists_after;
    };
    // The cases run in order in one home. The refused ids come first, so they show that a bad id
    // is rejected before any folder is made. The oversized draft is refused only after the folder
    // exists, and the limit is inclusive: kMaxDraftBytes saves, one byte more fails with its size
    // in the message.
    const Case cases[] = {
        {"refused id", "C:\\x", 1, "invalid task_id", false},
        {"dot dot", "..", 1, "invalid task_id", false},
        {"control character", "a\tb", 1, "invalid task_id", false},
        {"one byte too many", "big", app::kMaxDraftBytes + 1, "draft too large: 104857601 bytes", true},
        {"exactly the limit", "limit", app::kMaxDraftBytes, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto saved = app::save_draft(c.task_id, std::string(c.content_bytes, 'x'), std::nullopt);
        if (c.error.empty()) {
            EXPECT_TRUE(saved) << saved.error();
        } else {
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.error(), c.error);
        }
        EXPECT_EQ(fs::exists(folder()), c.folder_exists_after);
    }
    // delete_draft checks ids the same way as save; a colon is refused.
    auto refused = app::delete_draft("a:b");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "invalid task_id");
}

TEST_F(DraftsTest, listing_takes_only_readable_json_files) {
    // With no folder yet, listing gives an empty array, not an error.
    EXPECT_EQ(app::list_drafts(), Json::array()) << "no folder yet";
    // Of these, only list.json is listed. The upper-case extension, the broken JSON, the file with
    // a non-UTF-8 byte and the .txt file are skipped. A JSON array is accepted even though it is
    // no draft object.
    vt::write_file(folder() / "upper.JSON", R"({"task_id":"upper"})");
    vt::write_file(folder() / "broken.json", "{not json");
    vt::write_file(folder() / "latin1.json", "\"caf\xe9\"");
    vt::write_file(folder() / "list.json", "[1,2]");
    vt::write_file(folder() / "notes.txt", "{}");
    EXPECT_EQ(app::list_drafts(), (Json::array({Json::array({1, 2})})));
}

TEST_F(DraftsTest, a_failed_write_keeps_the_previous_draft_whole) {
    ASSERT_TRUE(app::save_draft("keep", "the saved text", std::nullopt));
    // A file-size limit makes the next write fail part way (as a full disk would).
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, so it can be restored. The 20000-byte draft overruns 4096
    // bytes part way through its write.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto failed = app::save_draft("keep", std::string(20000, 'n'), std::nullopt);
    // Restored before any assertion, so an early return cannot leave later writes capped.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);

    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().rfind("write: ", 0), 0u) << failed.error();
    // The old content survives, so save must write somewhere else first and replace the draft only
    // once that write succeeds.
    EXPECT_EQ(drafts_by_id().at("keep").at("content"), "the saved text");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder())) ++entries;
    // Exactly one entry remains, so the partly written temporary file was removed.
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

// The drafts folder reached through another user's link, at it or above it: no draft is
// written or removed where it leads, and the refusal names the link. (Planting as another
// user needs root, which CI is.)
TEST_F(DraftsTest, no_draft_goes_through_another_users_link) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's takes root to plant";
    // The victim's draft holds root's own text, which must be unchanged at the end.
    const fs::path victim = home.home() / "victim";
    vt::write_file(victim / "drafts" / "task-7.json", "root's own");
    fs::create_directories(home.data());
    const fs::path link = home.data() / "com.voxloom.app";
    fs::create_directory_symlink(victim, link);
    // lchown changes the owner of the link itself, not of its target.
    ASSERT_EQ(::lchown(link.c_str(), 4343, 4343), 0);
    const std::string refused = "refusing " + link.string() + ": it is a symbolic link of another user (uid 4343)";
    auto saved = app::save_draft("task-7", "root's transcript", std::nullopt);
    ASSERT_FALSE(saved);
    // Saving is refused while the folders are being made, and the message names the link and its
    // owner's uid.
    EXPECT_EQ(saved.error(), "mkdir failed: " + refused);
    auto removed = app::delete_draft("task-7");
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error(), "remove: " + refused);
    // The file behind the link is untouched by both the save and the delete.
    EXPECT_EQ(vt::read_file(victim / "drafts" / "task-7.json"), "root's own");
}
