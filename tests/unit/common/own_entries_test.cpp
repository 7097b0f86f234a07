// Acting inside a folder others may write: what another user planted (a link to a victim's
// file or folder, a pipe, a file of theirs) is refused by name and its target left as it was.
#include "common/own_entries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/files.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// An arbitrary uid for planted entries; it reappears in the expected refusal text "uid 4343".
constexpr uid_t kOtherUser = 4343;

// A folder planted by another user, where this process may give paths away (root).
bool can_plant_as_another_user() { return ::geteuid() == 0; }

// lchown changes the entry itself, so a planted link would be given away rather than its target.
// It needs root, which is why callers check can_plant_as_another_user first.
void give_to_other_user(const fs::path& path) {
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// One kind of entry another user could plant, together with the function that creates it at a
// path. It also records whether copy_folder should take the entry, and the tail of the message
// expected from removal and from a refused copy.
struct Plant {
    std::string name;
    std::function<void(const fs::path& at, const fs::path& victim)> make;
    bool copy_takes_it;   // reading it is fine: only links and special files stop a copy
    std::string refusal;  // the end of the refusal text
};

// Two links, a pipe and a foreign file. Removal refuses all four, but a copy may take the foreign
// file because it is plain readable content.
const Plant kPlants[] = {
    {"a link to the victim's file", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim / "notes.txt", at); },
     false, ": it is a symbolic link"},
    {"a link to the victim's folder", [](const fs::path& at, const fs::path& victim) { fs::create_directory_symlink(victim, at); },
     false, ": it is a symbolic link"},
    {"a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }, false,
     ": it is not a regular file"},
    {"another user's file",
     [](const fs::path& at, const fs::path&) {
         vt::write_file(at, "theirs");
         give_to_other_user(at);
     },
     true, ": it belongs to another user (uid 4343)"},
};

// The victim's folder: a private file that must never change.
fs::path make_victim(const vt::TempDir& dir) {
    // The notes get owner-only permissions. Each test reads them back at the end to prove nothing
    // wrote through a planted entry.
    const fs::path victim = dir / "victim home";
    vt::write_file(victim / "notes.txt", "private notes");
    fs::permissions(victim / "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    return victim;
}

// After recording a failure it returns an empty UniqueFd, so the test carries on and the later
// calls that use it fail.
UniqueFd open_or_fail(const fs::path& path) {
    auto opened = files::open_folder(path);
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.ok() ? std::move(opened.value()) : UniqueFd();
}

}  // namespace

TEST(own_entries, a_tree_holding_what_is_not_ours_is_neither_removed_nor_copied_through) {
    for (const Plant& plant : kPlants) {
        SCOPED_TRACE(plant.name);
        // Only the foreign-file plant needs root for lchown; the other plants run for any user.
        if (plant.refusal.find("another user") != std::string::npos && !can_plant_as_another_user()) continue;
        vt::TempDir dir;
        const fs::path victim = make_victim(dir);
        const fs::path models = dir / "models";
        vt::write_file(models / "plda" / "clustering.json", "{}");
        fs::create_directories(models / "plda" / "sub dir");
        // The entry is planted one level below a legitimate file, so the walk has to go down into
        // "sub dir" to find it.
        const fs::path planted = models / "plda" / "sub dir" / "clustering.json.partial";
        plant.make(planted, victim);
        fs::create_directories(dir / "copies");
        UniqueFd root = open_or_fail(models);
        UniqueFd copies = open_or_fail(dir / "copies");

        // The refusal names the planted entry by its full path, followed by the plant's reason,
        // and the legitimate file above it survives.
        const Status removed = files::remove_own_folder(root.get(), "plda", models / "plda");
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error(), "refusing " + planted.string() + plant.refusal);
        EXPECT_EQ(vt::read_file(models / "plda" / "clustering.json"), "{}") << "nothing is removed";

        // A copy takes another user's regular file, since reading it changes nothing. It stops at
        // a link or a pipe, with the same message removal gives.
        const Status copied = files::copy_folder(root.get(), copies.get(), "plda", models / "plda");
        EXPECT_EQ(copied.ok(), plant.copy_takes_it) << copied.error();
        if (!copied.ok()) EXPECT_EQ(copied.error(), "refusing " + planted.string() + plant.refusal);
        EXPECT_EQ(vt::read_file(victim / "notes.txt"), "private notes");
        // Had the copy followed the folder link, the victim's notes would show up under the copied
        // name.
        EXPECT_FALSE(fs::exists(dir / "copies" / "plda" / "sub dir" / "clustering.json.partial" / "notes.txt"));
    }
}

TEST(own_entries, a_tree_of_our_own_is_copied_with_its_modes_then_removed_whole) {
    vt::TempDir dir;
    const fs::path models = dir / "models";
    vt::write_file(models / "asr" / "en-us" / "mdef", "acoustic");
    vt::write_file(models / "asr" / "run me", "#!");
    // The script is given 0700 so that its mode, not just its content, can be compared after the
    // copy.
    fs::permissions(models / "asr" / "run me", fs::perms::owner_all);
    // Read-only parts, as in a root installed for others to read: the copies are writable
    // by their owner, so that the copy can be brought up to date.
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(models / "asr" / "en-us" / "mdef", read_only);
    fs::permissions(models / "asr" / "en-us", read_only | exec);
    fs::permissions(models / "asr", read_only | exec);
    fs::create_directories(dir / "new root");
    UniqueFd root = open_or_fail(models);
    UniqueFd target = open_or_fail(dir / "new root");

    // The copy reproduces each mode and adds owner write: the 0444 file becomes 0644, the 0555
    // folders become 0755, and the 0700 script stays 0700.
    ASSERT_TRUE(files::copy_folder(root.get(), target.get(), "asr", models / "asr").ok());
    EXPECT_EQ(vt::read_file(dir / "new root" / "asr" / "en-us" / "mdef"), "acoustic");
    EXPECT_EQ(fs::status(dir / "new root" / "asr" / "run me").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "new root" / "asr" / "en-us" / "mdef").permissions(), read_only | fs::perms::owner_write);
    for (const char* folder : {"asr", "asr/en-us"})
        EXPECT_EQ(fs::status(dir / "new root" / folder).permissions(), read_only | exec | fs::perms::owner_write)
            << folder;
    // The second copy meets the "asr" made by the first and fails instead of merging into it.
    const Status again = files::copy_folder(root.get(), target.get(), "asr", models / "asr");
    EXPECT_FALSE(again.ok()) << "an existing copy is never merged into";
    // The read-only source folders would stop a non-root user from unlinking their entries, so
    // owner rights are restored before the removal.
    fs::permissions(models / "asr", fs::perms::owner_all);
    fs::permissions(models / "asr" / "en-us", fs::perms::owner_all);

    ASSERT_TRUE(files::remove_own_folder(root.get(), "asr", models / "asr").ok());
    EXPECT_FALSE(fs::exists(models / "asr"));
}

TEST(own_entries, the_entry_acted_on_must_be_a_folder_of_ours) {
    vt::TempDir dir;
    const fs::path victim = make_victim(dir);
    const fs::path models = dir / "models";
    fs::create_directories(models);
    fs::create_directories(dir / "new root");
    // "plda" is itself a link to the victim's folder and "vad" is a plain file, so the entry named
    // in the call is refused before anything inside it is looked at.
    fs::create_directory_symlink(victim, models / "plda");
    vt::write_file(models / "vad", "not a folder");
    UniqueFd root = open_or_fail(models);
    UniqueFd target = open_or_fail(dir / "new root");
    struct Case {
        std::string name;
        std::string refusal;
    };
    std::vector<Case> cases = {{"plda", ": it is a symbolic link"}, {"vad", ": it is not a folder"}};
    if (can_plant_as_another_user()) {
        fs::create_directories(models / "wespeaker");
        give_to_other_user(models / "wespeaker");
        cases.push_back({"wespeaker", ": it belongs to another user (uid 4343)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Move and remove must give the same message, naming the entry and its reason.
        const std::string refused = "refusing " + (models / c.name).string() + c.refusal;
        const Status moved = files::move_own_folder(root.get(), target.get(), c.name, models / c.name);
        EXPECT_EQ(moved.ok() ? "" : moved.error(), refused);
        const Status removed = files::remove_own_folder(root.get(), c.name, models / c.name);
        EXPECT_EQ(removed.ok() ? "" : removed.error(), refused);
        // symlink_status counts a link as present without following it. The entry stays where it
        // was, and nothing of that name appears in the target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(models / c.name)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "new root" / c.name)));
    }
    EXPECT_EQ(vt::read_file(victim / "notes.txt"), "private notes");

    // A folder of ours moves, never over one that is there.
    fs::create_directories(models / "asr");
    // "bin" already exists in the target, so its move must fail and leave the source in place.
    // "asr" has no counterpart there, so it moves.
    fs::create_directories(dir / "new root" / "bin");
    fs::create_directories(models / "bin");
    EXPECT_TRUE(files::move_own_folder(root.get(), target.get(), "asr", models / "asr").ok());
    EXPECT_TRUE(fs::is_directory(dir / "new root" / "asr"));
    EXPECT_FALSE(files::move_own_folder(root.get(), target.get(), "bin", models / "bin").ok());
    EXPECT_TRUE(fs::is_directory(models / "bin"));

    // The way down to a folder follows no link either.
    auto below = files::open_folder_below(root.get(), models, "plda/inner");
    ASSERT_FALSE(below.ok());
    EXPECT_EQ(below.error(), "refusing " + (models / "plda").string() + ": it is a symbolic link");
}

TEST(own_entries, a_write_probe_never_writes_through_what_it_finds) {
    vt::TempDir dir;
    const fs::path victim = make_victim(dir);
    const fs::path shared = dir / "shared models";
    fs::create_directories(shared);
    // The probe name is fixed, so whatever sits under that name in the shared folder is what the
    // probe meets.
    const std::string probe = ".voxl_write_test";
    struct Case {
        std::string name;
        std::function<void()> plant;
        std::string refusal;  // empty: the probe succeeds
    };
    // A leftover probe of our own is reused and then removed like a fresh one. Any link, dangling
    // or not, is refused, so nothing is created at its target.
    std::vector<Case> cases = {
        {"a link to the victim's file", [&] { fs::create_symlink(victim / "notes.txt", shared / probe); },
         ": it is a symbolic link"},
        {"a dangling link", [&] { fs::create_symlink(dir / "made through the link", shared / probe); },
         ": it is a symbolic link"},
        {"a probe an earlier run left", [&] { vt::write_file(shared / probe, "ok"); }, ""},
        {"nothing", [] {}, ""},
    };
    if (can_plant_as_another_user())
        cases.push_back({"another user's file", [&] {
                             vt::write_file(shared / probe, "theirs");
                             give_to_other_user(shared / probe);
                         },
                         ": it belongs to another user (uid 4343)"});
    // The folder named by its path, and the folder held (probe_writable_at).
    auto held = files::hold_folder(shared, false);
    ASSERT_TRUE(held) << held.error();
    for (const bool at_held : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (at_held ? " (held)" : ""));
            // The plant is made again on each pass because every case ends with nothing at the
            // probe name.
            c.plant();
            const Status probed = at_held ? files::probe_writable_at(held.value().get(), shared, probe)
                                          : files::probe_writable(shared, probe);
            if (c.refusal.empty()) {
                EXPECT_TRUE(probed.ok()) << probed.error();
                // A successful probe leaves nothing behind, not even a file an earlier run left.
                EXPECT_FALSE(fs::exists(fs::symlink_status(shared / probe)));
            } else {
                EXPECT_EQ(probed.ok() ? "" : probed.error(), "refusing " + (shared / probe).string() + c.refusal);
                // Removes a refused plant so the next case starts with the probe name free.
                fs::remove(shared / probe);
            }
            EXPECT_EQ(vt::read_file(victim / "notes.txt"), "private notes");
            // The dangling link's target must never come into being; if it did, the probe would
            // have written through the link.
            EXPECT_FALSE(fs::exists(dir / "made through the link"));
        }
    }
}
