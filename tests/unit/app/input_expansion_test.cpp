#include "app/intake/input_expansion.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/intake/picker_commands.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

class InputExpansionTest : public ::testing::Test {
protected:
    vt::TempDir dir;

    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    void touch(const std::string& relative) const { vt::write_file(dir / relative, "x"); }
};

}  // namespace

TEST(input_expansion, supported_extensions_are_those_a_road_takes) {
    struct Case {
        const char* extension;
        bool supported;
    };
    const Case cases[] = {
        {"mp3", true}, {"opus", true}, {"ts", true},  {"3gp", true}, {"webm", true}, {"avif", false},
        {"tiff", true}, {"pdf", true}, {"txt", false}, {"MP3", false}, {"", false},   {"docx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(app::is_supported_input_extension(c.extension), c.supported);
    }
}

TEST(input_expansion, the_open_dialogs_offer_only_what_a_road_takes) {
    for (const auto& filters : {app::media_file_filters(), app::input_files_filters()}) {
        for (const app::FileFilter& filter : filters) {
            for (const std::string& extension : filter.extensions) {
                SCOPED_TRACE(filter.name + ": " + extension);
                EXPECT_TRUE(app::is_supported_input_extension(extension));
            }
        }
    }
}

TEST_F(InputExpansionTest, files_are_filtered_by_extension_and_kept_as_given) {
    for (const char* name : {"Clip.MP3", "photo.JPG", "a.tar.mp3", ".mp3", "notes.txt", "noext", "scan.pdf", "dot."})
        touch(name);
    fs::create_directories(dir / "folder.mp3");  // a folder is never taken as a file
    struct Case {
        const char* label;
        std::vector<std::string> paths;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty list", {}, {}},
        {"missing, txt, no extension, trailing dot",
         {at("missing.mp3"), at("notes.txt"), at("noext"), at("dot.")},
         {}},
        {"extension compared in lower case, text kept", {at("Clip.MP3"), at("photo.JPG")}, {at("Clip.MP3"), at("photo.JPG")}},
        {"a leading dot is no extension", {at(".mp3"), at("a.tar.mp3")}, {at("a.tar.mp3")}},
        {"same text twice is kept once", {at("scan.pdf"), at("Clip.MP3"), at("scan.pdf")}, {at("scan.pdf"), at("Clip.MP3")}},
        {"a folder named like media holds nothing", {at("folder.mp3")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(app::expand_inputs(c.paths).taken, c.expected);
    }
}

TEST_F(InputExpansionTest, folders_expand_sorted_by_component_and_deduplicated_by_text) {
    for (const char* name : {"order/b.wav", "order/A.wav", "order/c/d.mp4", "order/c/skip.txt", "order/.hidden.mp3",
                             "x/a/1.mp3", "x/a b.mp3", "deep/x/top.wav", "deep/x/y/inner.wav"})
        touch(name);
    fs::create_directories(dir / "empty/inner");
    // "q" lists before "x": the walk meets x first as q/b/c/d/e/lnk, six levels down, where
    // x's subfolder lies past the depth limit.
    fs::create_directories(dir / "deep/q/b/c/d/e");
    fs::create_directory_symlink("../../../../../x", dir / "deep/q/b/c/d/e/lnk");
    struct Case {
        const char* label;
        std::vector<std::string> paths;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"upper case first, subfolders in place, hidden files taken",
         {at("order")},
         {at("order/.hidden.mp3"), at("order/A.wav"), at("order/b.wav"), at("order/c/d.mp4")}},
        {"a component that begins the other sorts first", {at("x")}, {at("x/a/1.mp3"), at("x/a b.mp3")}},
        {"a file named before its folder keeps the earlier place",
         {at("order/b.wav"), at("order")},
         {at("order/b.wav"), at("order/.hidden.mp3"), at("order/A.wav"), at("order/c/d.mp4")}},
        {"nothing supported inside", {at("empty")}, {}},
        {"a folder met first through a deep link is walked again where it lies nearer the top, each file once",
         {at("deep")},
         {at("deep/q/b/c/d/e/lnk/top.wav"), at("deep/x/y/inner.wav")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(app::expand_inputs(c.paths).taken, c.expected);
    }
}

TEST_F(InputExpansionTest, files_six_folder_levels_down_are_found_and_seven_are_not) {
    std::string level = "top";
    for (int depth = 1; depth <= 7; ++depth) {
        level += "/l" + std::to_string(depth);
        touch(level + "/at" + std::to_string(depth) + ".mp3");
    }
    const auto found = app::expand_inputs({at("top")}).taken;
    ASSERT_EQ(found.size(), 6u);
    EXPECT_NE(found.back().find("/at6.mp3"), std::string::npos) << found.back();
    for (const auto& path : found) EXPECT_EQ(path.find("at7.mp3"), std::string::npos) << path;
}

TEST_F(InputExpansionTest, link_loops_end_and_each_folder_is_walked_once) {
    touch("tree/a.mp3");
    touch("tree/sub/b.mp3");
    // Each level links back to the top twice: walked naively to the depth limit, the tree
    // would be listed thousands of times and every file would come back under many names.
    fs::create_directory_symlink(dir / "tree", dir / "tree/sub/back");
    fs::create_directory_symlink(dir / "tree", dir / "tree/sub/again");
    fs::create_directory_symlink(dir / "tree", dir / "tree/up");

    const auto found = app::expand_inputs({at("tree")}).taken;
    std::set<fs::path> real;
    for (const auto& path : found) real.insert(fs::canonical(path));
    EXPECT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    EXPECT_EQ(real, (std::set<fs::path>{fs::canonical(dir / "tree/a.mp3"), fs::canonical(dir / "tree/sub/b.mp3")}));
}

TEST_F(InputExpansionTest, links_to_files_and_folders_are_followed) {
    touch("real/song.flac");
    touch("media/clip.webm");
    fs::create_symlink(dir / "real/song.flac", dir / "song-link.flac");
    fs::create_directory_symlink(dir / "media", dir / "real/media-link");
    fs::create_symlink(dir / "gone.mp3", dir / "dangling.mp3");
    EXPECT_EQ(app::expand_inputs({at("song-link.flac"), at("real"), at("dangling.mp3")}).taken,
              (std::vector<std::string>{at("song-link.flac"), at("real/media-link/clip.webm"), at("real/song.flac")}));
}

// In a folder every user may write, another user's links (to a file and to a folder of the
// user's) are named as not read and never followed, and so is the user's own link there
// (another user may have renamed it in from a folder they both may write). So are that
// user's links in a folder of their own (whose owner made them), and the user's own link in
// a 2775 folder of a group another user is in (who may have renamed it there). The user's
// own link in a folder of theirs is followed.
TEST_F(InputExpansionTest, another_users_links_in_a_dropped_folder_are_named_not_followed) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root (CI runs the tests as root)";
    touch("shared/theirs.mp3");
    touch("private/diary.wav");
    touch("private/notes/call.mp3");
    fs::permissions(dir / "shared", static_cast<fs::perms>(01777));
    fs::create_symlink(dir / "private/diary.wav", dir / "shared/leak.wav");
    fs::create_directory_symlink(dir / "private/notes", dir / "shared/leak-folder");
    fs::create_symlink(dir / "private/diary.wav", dir / "shared/own.wav");
    for (const char* link : {"shared/leak.wav", "shared/leak-folder"})
        ASSERT_EQ(::lchown((dir / link).c_str(), 4343, 4343), 0) << link;
    touch("shared/sub/mine.wav");
    fs::create_symlink(dir / "private/diary.wav", dir / "shared/sub/leak.wav");
    fs::create_directory_symlink(dir / "private/notes", dir / "shared/sub/notes");
    for (const char* entry : {"shared/sub", "shared/sub/mine.wav", "shared/sub/leak.wav", "shared/sub/notes"})
        ASSERT_EQ(::lchown((dir / entry).c_str(), 4343, 4343), 0) << entry;
    fs::create_directories(dir / "shared/group");
    fs::create_symlink(dir / "private/diary.wav", dir / "shared/group/last.wav");
    ASSERT_EQ(::chown((dir / "shared/group").c_str(), 0, 4444), 0);
    fs::permissions(dir / "shared/group", static_cast<fs::perms>(02775));
    touch("mine/kept.wav");
    fs::create_symlink(dir / "private/diary.wav", dir / "mine/own.wav");
    const app::ExpandedInputs expanded = app::expand_inputs({at("shared"), at("mine")});
    EXPECT_EQ(expanded.taken, (std::vector<std::string>{at("shared/sub/mine.wav"), at("shared/theirs.mp3"),
                                                        at("mine/kept.wav"), at("mine/own.wav")}));
    EXPECT_EQ(expanded.unread, (std::vector<std::string>{at("shared/group/last.wav"), at("shared/leak-folder"),
                                                         at("shared/leak.wav"), at("shared/own.wav"),
                                                         at("shared/sub/leak.wav"), at("shared/sub/notes")}));
    const std::string theirs = "it is a symbolic link of another user (uid 4343)";
    const std::string shared = "it is a symbolic link in a folder other users may change";
    EXPECT_EQ(expanded.unread_errors, (std::vector<std::string>{shared, theirs, theirs, shared, theirs, theirs}));
    // The causes, for the page to say in its own language.
    std::vector<std::pair<std::string, long long>> causes;
    for (const app::UnreadCause& cause : expanded.unread_causes) causes.emplace_back(cause.kind, cause.code);
    EXPECT_EQ(causes, (std::vector<std::pair<std::string, long long>>{
                          {"link_shared_folder", 0}, {"link_other_user", 4343}, {"link_other_user", 4343},
                          {"link_shared_folder", 0}, {"link_other_user", 4343}, {"link_other_user", 4343}}));
}
