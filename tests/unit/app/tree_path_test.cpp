// What root sees of a tree for itself once an install says it is made.
#include "app/updates/tree_path.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace voxloom::app;
namespace vt = voxloom::testkit;

namespace {

// A release tree of `version` at `tree`, with its program.
void make_tree(const fs::path& tree, const std::string& version) {
    // A release tree here is its VERSION file, ending in a newline, and its program file.
    vt::write_file(tree / "VERSION", version + "\n");
    vt::write_file(tree / "Voxloom", "the program\n");
}

struct Case {
    const char* name;
    // What becomes of the old tree (at "tree", of 0.1.25) while the install runs, in the
    // folder that holds it.
    void (*meanwhile)(const fs::path& place);
    // Whether not_installed_why must give no reason.
    bool installed;
};

TEST(tree_path, an_install_counts_only_where_the_new_tree_stands_in_place_of_the_old) {
    // Only the first case counts as installed. The old tree is set aside as .tree.previous and a
    // new 0.1.26 tree with its program stands at the same path.
    const Case cases[] = {
        {"the new tree in place", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "tree", "0.1.26");
         }, true},
        {"the old tree, untouched", [](const fs::path&) {}, false},
        {"the old tree, its VERSION rewritten", [](const fs::path& place) {
             // Rewriting VERSION in place leaves the very tree recorded at start, so it does not
             // count as a new tree.
             vt::write_file(place / "tree" / "VERSION", "0.1.26\n");
         }, false},
        {"another tree of the old version", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "tree", "0.1.25");
         }, false},
        {"another tree whose VERSION is a link", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "new", "0.1.26");
             fs::create_directories(place / "tree");
             vt::write_file(place / "tree" / "Voxloom", "the program\n");
             // The new tree's VERSION is a link to a 0.1.26 file; a link is refused even though it
             // leads to the right version.
             fs::create_symlink(place / "new" / "VERSION", place / "tree" / "VERSION");
         }, false},
        {"another tree without its program", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "tree", "0.1.26");
             fs::remove(place / "tree" / "Voxloom");
         }, false},
        {"a link to a new tree at the tree's name", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "new", "0.1.26");
             // The tree's own name being a directory link is refused even though the tree it leads
             // to is correct.
             fs::create_directory_symlink(place / "new", place / "tree");
         }, false},
        {"no tree", [](const fs::path& place) { fs::rename(place / "tree", place / ".tree.previous"); }, false},
        {"a new tree in place, the old one set aside elsewhere", [](const fs::path& place) {
             // .tree.previous holds a tree of the old version, but not the one recorded at start,
             // so nothing counts.
             fs::rename(place / "tree", place / "elsewhere");
             make_tree(place / "tree", "0.1.26");
             make_tree(place / ".tree.previous", "0.1.25");
         }, false},
        // The folder above moved away, and at its path a copy in which an install was made.
        {"an install made in a copy of the folder above", [](const fs::path& place) {
             // The whole folder is replaced by a copy at the same path, so neither tree is one
             // that stood in the original folder.
             fs::rename(place, place.string() + ".moved");
             make_tree(place / ".tree.previous", "0.1.25");
             make_tree(place / "tree", "0.1.26");
         }, false},
        // The install was made, then the folder above moved away: its path leads elsewhere.
        {"an install made, then the folder above moved", [](const fs::path& place) {
             fs::rename(place / "tree", place / ".tree.previous");
             make_tree(place / "tree", "0.1.26");
             fs::rename(place, place.string() + ".moved");
             // A link at the folder's old path means the tree path now resolves through another
             // folder, which is refused.
             fs::create_directory_symlink(place.string() + ".moved", place);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::TempDir dir;
        const fs::path place = dir / "apps";
        const fs::path tree = place / "tree";
        make_tree(tree, "0.1.25");
        // The record of the tree before the install must exist, or the cases prove nothing.
        const auto before = tree_at_start(tree);
        ASSERT_TRUE(before);
        c.meanwhile(place);
        // Gives nullopt when the install counts; otherwise a reason, shown on failure.
        const auto why = not_installed_why(tree, before, place / ".tree.previous", "0.1.26");
        EXPECT_EQ(!why, c.installed) << why.value_or("");
    }
    vt::TempDir dir;
    make_tree(dir / "tree", "0.1.26");
    // Without a record from the start, the check gives a reason naming the tree, even though a
    // 0.1.26 tree stands there.
    EXPECT_EQ(not_installed_why(dir / "tree", std::nullopt, dir / ".tree.previous", "0.1.26"),
              "the tree that was at " + (dir / "tree").string() + " before could not be reached");
}

}  // namespace
