// voxl models and voxl doctor from the outside, with the build's real model downloader
// (which installs the speech model from the Debian package) on an empty models root, and
// with a scripted downloader that reports folders models rm must refuse.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/engine_folder.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

const fs::path kVoxl = fs::path(VOXLOOM_BUILD_DIR) / "voxl";
// How the commands the build's voxl prints name it: it is run by its path, not by the PATH.
const std::string kVoxlWord = vt::command_word(kVoxl);

vt::ProgramRun voxl(const std::vector<std::string>& args, const fs::path& program = kVoxl) {
    return vt::run_program(program, args);
}

// "785 B": the list's sizes below 1 KB.
std::string voxl_format_size(std::size_t bytes) { return std::to_string(bytes) + " B"; }

// A copy of voxl in a tree of the home whose engine folder holds `downloader` as its
// model downloader script.
fs::path tree_with_downloader(vt::FakeHome& home, const std::string& downloader) {
    const fs::path tree = home.home() / "tree";
    fs::create_directories(tree / "engine");
    fs::copy_file(kVoxl, tree / "voxl");
    vt::write_file(tree / "engine/engine_server.py", "");
    vt::write_file(tree / "engine/model_downloader.py", downloader);
    return tree;
}

TEST(voxl_models, list_pull_verify_rm_and_doctor_with_the_real_downloader) {
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());

    auto list = voxl({"models"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("Voxloom models\n  storage root: " + models.string() + "\n\n"), std::string::npos);
    EXPECT_NE(list.out.find("  [missing  ]  x_asr_zh_en                     -   English speech model (pocketsphinx en-us; main transcription model) ("),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("  0 of 7 models installed, 0 B on disk\n"), std::string::npos) << list.out;

    auto verify_missing = voxl({"models", "verify", "x_asr_zh_en"});
    EXPECT_EQ(verify_missing.code, 3);
    EXPECT_NE(verify_missing.out.find("  PROBLEM     x_asr_zh_en  (missing "), std::string::npos) << verify_missing.out;
    EXPECT_EQ(verify_missing.err, "voxl: 1 model(s) need attention — run 'voxl models pull <key>'\n");

    auto pull = voxl({"models", "pull", "x_asr_zh_en"});
    EXPECT_EQ(pull.code, 0) << pull.err;
    EXPECT_NE(pull.err.find("x_asr_zh_en installed\n"), std::string::npos) << pull.err;
    auto again = voxl({"models", "install", "x_asr_zh_en"});
    EXPECT_NE(again.err.find("x_asr_zh_en is already installed\n"), std::string::npos) << again.err;

    list = voxl({"models", "ls"});
    EXPECT_NE(list.out.find("  [installed]  x_asr_zh_en            "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("  1 of 7 models installed, "), std::string::npos) << list.out;
    auto verified = voxl({"models", "verify", "x_asr_zh_en"});
    EXPECT_EQ(verified.code, 0);
    EXPECT_EQ(verified.out, "  OK          x_asr_zh_en\nall 1 model(s) verified\n");
    EXPECT_EQ(voxl({"-q", "models", "verify", "x_asr_zh_en"}).out, "");

    auto doctor = voxl({"doctor"});
    EXPECT_NE(doctor.out.find("Voxloom doctor\n  OK   engine dir           "), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("\n  installed models:\n    OK    x_asr_zh_en            English speech model"), std::string::npos)
        << doctor.out;
    EXPECT_EQ(doctor.err, "");
    // The words after it are ignored: "--help" runs the same checks.
    auto doctor_help = voxl({"doctor", "--help"});
    EXPECT_EQ(doctor_help.code, doctor.code);
    EXPECT_EQ(doctor_help.out, doctor.out);
    auto doctor_json = voxl({"doctor", "--json"});
    EXPECT_EQ(doctor_json.code, 0);
    const auto rows = voxloom::json::parse(doctor_json.out);
    ASSERT_TRUE(rows && rows->is_array()) << doctor_json.out;
    EXPECT_EQ(rows->size(), 6u);
    EXPECT_TRUE(doctor_json.out.starts_with("[\n  {\n    \"check\": \"engine dir\",\n    \"detail\": "));

    // Budget and path report what they found, in their fixed key order.
    auto budget = voxl({"models", "budget", "--json"});
    EXPECT_TRUE(budget.out.starts_with("{\"installed_bytes\":")) << budget.out;
    EXPECT_NE(budget.out.find(",\"models_root\":\"" + models.string() + "\",\"total_memory_bytes\":"), std::string::npos);
    auto path = voxl({"models", "path", "--json"});
    EXPECT_TRUE(path.out.starts_with("{\"config_file\":")) << path.out;
    EXPECT_TRUE(path.out.ends_with(",\"source\":\"env\"}\n")) << path.out;

    auto rm = voxl({"models", "rm", "x_asr_zh_en"});  // standard input is no console: no question
    EXPECT_EQ(rm.code, 0) << rm.err;
    EXPECT_NE(rm.err.find("removed x_asr_zh_en ("), std::string::npos) << rm.err;
    EXPECT_FALSE(fs::exists(models / "asr/x_asr_zh_en"));
    EXPECT_TRUE(fs::exists(models));
}

TEST(voxl_models, a_parameter_file_an_earlier_version_installed_is_outdated_in_every_listing) {
    // The clustering parameters as an earlier version installed them, in a fresh root.
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());
    const std::string earlier = vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json"));
    vt::write_file(models / "plda/clustering.json", earlier);
    const std::string plda = "plda                   ";

    auto list = voxl({"models", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    // The model is there: it counts as installed, with its size, and is named outdated.
    const std::string size = voxl_format_size(earlier.size());
    EXPECT_NE(list.out.find("  [outdated ]  " + plda + std::string(10 - size.size(), ' ') + size +
                            "   Speaker-label parameters: grouping into speakers (1 file(s) outdated)\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("  [missing  ]  wespeaker              "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("(0 file(s) missing)"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n  1 of 7 models installed, " + size + " on disk\n"), std::string::npos) << list.out;

    auto doctor = voxl({"doctor"});
    EXPECT_NE(doctor.out.find("\n    --    " + plda + "Speaker-label parameters: grouping into speakers (1 outdated)\n"),
              std::string::npos)
        << doctor.out;

    auto verify = voxl({"models", "verify", "plda", "wespeaker"});
    EXPECT_EQ(verify.code, 3);
    EXPECT_EQ(verify.out,
              "  PROBLEM     plda  (missing 0 / incomplete 0 / tampered 0 / outdated 1)\n"
              "  PROBLEM     wespeaker  (missing 1 / incomplete 0 / tampered 0)\n");
    EXPECT_EQ(verify.err, "voxl: 2 model(s) need attention — run 'voxl models pull <key>'\n");
    EXPECT_EQ(vt::read_file(models / "plda/clustering.json"), earlier) << "only pull replaces it";

    // What the listings advise brings it up to date, from the engine folder.
    auto pull = voxl({"models", "pull", "plda"});
    EXPECT_EQ(pull.code, 0) << pull.err;
    EXPECT_EQ(voxl({"-q", "models", "verify", "plda"}).code, 0);
}

TEST(voxl_models, usage_errors_and_the_models_root_settings) {
    vt::FakeHome home;
    const fs::path config = home.home() / "conf";
    home.env().set("VOXLOOM_CONFIG_DIR", config.string());
    vt::write_file(home.home() / "a-file", "x");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"models", "LIST"}, 2, "voxl: error: unknown models subcommand 'LIST'\n"},
        {{"models", "pull"}, 2,
         "voxl: error: models pull needs a model key\n  available: x_asr_zh_en, x_asr_zh_en_160ms, segmentation, "
         "wespeaker, plda, speaker, vad\n"},
        {{"models", "rm"}, 2, "voxl: error: models rm needs a model key\n"},
        {{"models", "set-path"}, 2,
         "voxl: error: models set-path needs a directory\nusage: voxl models set-path <dir> [--no-move]\n"},
        {{"models", "set-path", "relative/dir"}, 2, "voxl: error: please give an absolute path, e.g. /data/VoxloomModels\n"},
        {{"models", "set-path", (home.home() / "a-file").string()}, 1,
         "voxl: error: " + (home.home() / "a-file").string() + " exists and is not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto run = voxl(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(voxl({"models", "LIST"}).out.starts_with("voxl models — inspect and manage local models\n"));

    // set-path moves the model folders by renaming; a folder the new root has stays.
    const fs::path old_root = home.home() / "old";
    const fs::path new_root = home.home() / "new";
    vt::write_file(old_root / "asr/m.bin", "m");
    vt::write_file(old_root / "vad/v.bin", "v");
    vt::write_file(new_root / "vad/keep.bin", "k");
    home.env().set("VOXLOOM_MODELS_ROOT", old_root.string());
    auto set = voxl({"models", "set-path", new_root.string()});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.err, "models root: " + old_root.string() + " -> " + new_root.string() +
                           "\n  moved asr\n  vad: target exists, skipped; the old one stays in " + (old_root / "vad").string() +
                           "\nmoved 1 model dir(s)\n\nverify with: " + kVoxlWord + " models list\n");
    EXPECT_EQ(vt::read_file(new_root / "asr/m.bin"), "m");
    EXPECT_EQ(vt::read_file(old_root / "vad/v.bin"), "v");
    home.env().unset("VOXLOOM_MODELS_ROOT");
    EXPECT_NE(voxl({"models", "path"}).out.find("  source    : custom (set by you)\n"), std::string::npos);
    // With no root named, the root is the engine folder's beside the program: a copy in a
    // tree of the home, so the build's own models folder is neither probed nor written.
    const fs::path tree = tree_with_downloader(home, "");
    auto reset = voxl({"models", "reset-path", "--json"}, tree / "voxl");
    EXPECT_EQ(reset.out, "{\"default_path\":\"" + (config / "models").string() + "\",\"path\":\"" +
                             (tree / "engine/models").string() + "\"}\n");
}

TEST(voxl_models, rm_refuses_folders_outside_the_models_root) {
    // A copy of voxl beside an engine folder whose downloader reports the folder it is told.
    vt::FakeHome home;
    const fs::path tree = tree_with_downloader(
        home, "import json, os\nprint(json.dumps({'all_exist': True, 'dir': os.environ['FAKE_DIR']}))\n");
    const fs::path root = home.home() / "models";
    fs::create_directories(root / "asr");
    fs::create_directories(home.home() / "outside");
    home.env().set("VOXLOOM_MODELS_ROOT", root.string());
    const std::vector<std::string> refused = {root.string(), root.string() + "/asr/../..",
                                              (home.home() / "outside").string()};
    for (const std::string& dir : refused) {
        SCOPED_TRACE(dir);
        home.env().set("FAKE_DIR", dir);
        auto rm = voxl({"models", "rm", "-y", "x_asr_zh_en"}, tree / "voxl");
        EXPECT_EQ(rm.code, 1);
        EXPECT_TRUE(rm.err.starts_with("voxl: error: refusing to delete ")) << rm.err;
    }
    EXPECT_TRUE(fs::exists(root / "asr"));
    EXPECT_TRUE(fs::exists(home.home() / "outside"));
}

TEST(voxl_models, the_reporting_commands_write_nothing_into_a_writable_tree) {
    // A writable tree with no models folder and no models root set: the install folder's
    // models folder would be the root, but only the commands that change models may make it.
    vt::FakeHome home;
    const fs::path tree = tree_with_downloader(
        home, "import json, sys\n"
              "print(json.dumps({'results': {}} if sys.argv[1] == 'check-all' else {'all_exist': False}))\n");
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(tree)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const std::vector<std::vector<std::string>> commands = {
        {"models"}, {"models", "list"}, {"models", "ls"}, {"models", "path"}, {"--json", "models", "path"},
        {"models", "budget"}, {"models", "verify"}, {"models", "help"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        auto run = voxl(args, tree / "voxl");
        EXPECT_NE(run.code, 2) << run.err;
        EXPECT_EQ(listing(), before);
    }
    EXPECT_FALSE(fs::exists(tree / "engine/models"));
}

// Another user of the machine: 4343 plants entries in a folder open to every user; 4242
// uses a models root that only root may change.
constexpr const char* kPlanter = "4343";
constexpr const char* kOtherUser = "4242";

// Runs `command` with sh as `user`, with `env` added (PATH reaches `program`, the built voxl
// or a copy of it the user reaches).
vt::ProgramRun as_user(const char* user, const std::string& command, const std::vector<std::string>& env = {},
                       const fs::path& program = kVoxl) {
    std::vector<std::string> args = {"--reuid=" + std::string(user), "--regid=" + std::string(user), "--clear-groups",
                                     "env", "PATH=" + program.parent_path().string() + ":/usr/bin:/bin"};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), {"/bin/sh", "-c", command});
    return vt::run_program("/usr/bin/setpriv", args);
}

void plant(const std::string& command) {
    const vt::ProgramRun planted = as_user(kPlanter, command);
    ASSERT_EQ(planted.code, 0) << command << ": " << planted.err;
}

TEST(voxl_models, links_another_user_planted_are_refused_by_rm_and_set_path_and_their_targets_kept) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    vt::FakeHome home;
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path shared = open_dir / "shared models";  // every user may write here
    const fs::path secret = open_dir / "root notes.txt";
    const fs::path victim_folder = open_dir / "victim folder";
    vt::write_file(secret, "root's own notes");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    vt::write_file(victim_folder / "diary.txt", "dear diary");
    const std::string earlier = vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json"));
    vt::write_file(shared / "plda/clustering.json", earlier);
    vt::write_file(shared / "asr/x_asr_zh_en/mdef", "root's model");
    for (const fs::path& folder : {shared, shared / "plda"}) fs::permissions(folder, fs::perms::all);
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "conf").string());
    const auto q = [](const fs::path& path) { return "'" + path.string() + "'"; };  // no quote in these paths
    plant("ln -s " + q(secret) + " " + q(shared / "plda/clustering.json.partial") + " && ln -s " + q(victim_folder) +
          " " + q(shared / "wespeaker") + " && mkdir " + q(shared / "pyannote-segmentation"));
    home.env().set("VOXLOOM_MODELS_ROOT", shared.string());

    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"a link in the folder", {"-y", "models", "rm", "plda"},
         "voxl: error: cannot remove " + (shared / "plda").string() + ": refusing " +
             (shared / "plda/clustering.json.partial").string() + ": it is a symbolic link\n"},
        {"a folder of another user", {"-y", "models", "rm", "segmentation"},
         "voxl: error: cannot remove " + (shared / "pyannote-segmentation").string() + ": refusing " +
             (shared / "pyannote-segmentation").string() + ": it belongs to another user (uid 4343)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vt::ProgramRun run = voxl(c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(vt::read_file(shared / "plda/clustering.json"), earlier);

    // The write probe of a new root open to every user, and the move out of the shared
    // root: what another user planted is neither written through nor moved.
    const fs::path open_root = open_dir / "open root";
    fs::create_directories(open_root);
    fs::permissions(open_root, fs::perms::all);
    plant("ln -s " + q(secret) + " " + q(open_root / ".voxl_write_test"));
    const vt::ProgramRun probed = voxl({"models", "set-path", open_root.string(), "--no-move"});
    EXPECT_EQ(probed.code, 1);
    EXPECT_EQ(probed.err, "voxl: error: " + open_root.string() + " is not writable: refusing " +
                              (open_root / ".voxl_write_test").string() + ": it is a symbolic link\n");
    EXPECT_FALSE(fs::exists(home.home() / "conf/config.json"));

    // A new root below another user's link to root's folder: the link is refused, nothing
    // is made where it leads and no root is stored.
    plant("ln -s " + q(victim_folder) + " " + q(open_root / "their link"));
    const vt::ProgramRun through = voxl({"models", "set-path", (open_root / "their link/models").string(), "--no-move"});
    EXPECT_EQ(through.code, 1);
    EXPECT_EQ(through.err, "voxl: error: refusing " + (open_root / "their link").string() +
                               ": it is a symbolic link of another user (uid 4343)\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim_folder / "models")));
    EXPECT_FALSE(fs::exists(home.home() / "conf/config.json"));

    home.env().unset("VOXLOOM_MODELS_ROOT");
    ASSERT_EQ(voxl({"models", "set-path", shared.string(), "--no-move"}).code, 0);
    const fs::path mine = home.home() / "my models";
    const vt::ProgramRun moved = voxl({"models", "set-path", mine.string()});
    EXPECT_EQ(moved.code, 0) << moved.err;
    EXPECT_NE(moved.err.find("\n  moved asr\n"), std::string::npos) << moved.err;
    EXPECT_NE(moved.err.find("\n  pyannote-segmentation: could not move (refusing " +
                             (shared / "pyannote-segmentation").string() +
                             ": it belongs to another user (uid 4343)); it stays in " +
                             (shared / "pyannote-segmentation").string() + "\n  wespeaker: could not move (refusing " +
                             (shared / "wespeaker").string() + ": it is a symbolic link); it stays in " +
                             (shared / "wespeaker").string() + "\n"),
              std::string::npos)
        << moved.err;
    EXPECT_NE(moved.err.find("\n  install what could not be moved: " + kVoxlWord + " models pull segmentation wespeaker\n"),
              std::string::npos)
        << moved.err;
    EXPECT_EQ(vt::read_file(mine / "asr/x_asr_zh_en/mdef"), "root's model");
    EXPECT_FALSE(fs::exists(fs::symlink_status(mine / "wespeaker")));
    EXPECT_TRUE(fs::is_symlink(shared / "wespeaker"));

    EXPECT_EQ(vt::read_file(secret), "root's own notes");
    EXPECT_EQ(vt::read_file(victim_folder / "diary.txt"), "dear diary");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim_folder), fs::directory_iterator()), 1);

    // A new root, and the root rm empties, named through another user's link at a folder
    // above them (not at their own names): the link is refused by its path, and nothing is
    // made, written or removed in root's folder it leads to.
    const fs::path roots_models = open_dir / "models of root";
    vt::write_file(roots_models / "models/plda/clustering.json", earlier);
    plant("ln -s " + q(roots_models) + " " + q(shared / "their link"));
    const std::string through_theirs =
        "refusing " + (shared / "their link").string() + ": it is a symbolic link of another user (uid 4343)";
    const vt::ProgramRun set_through = voxl({"models", "set-path", (shared / "their link/new root").string(), "--no-move"});
    EXPECT_EQ(set_through.code, 1);
    EXPECT_EQ(set_through.err, "voxl: error: " + through_theirs + "\n");
    home.env().set("VOXLOOM_MODELS_ROOT", (shared / "their link/models").string());
    const vt::ProgramRun rm_through = voxl({"-y", "models", "rm", "plda"});
    EXPECT_EQ(rm_through.code, 1);
    EXPECT_NE(rm_through.err.find(through_theirs), std::string::npos) << rm_through.err;
    home.env().unset("VOXLOOM_MODELS_ROOT");
    EXPECT_EQ(vt::read_file(roots_models / "models/plda/clustering.json"), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(roots_models), fs::directory_iterator()), 1);
    EXPECT_EQ(voxl({"models", "path"}).out.find("new root"), std::string::npos) << "the refused root is in use";
}

// The commands of the indented lines "    ..." of `err`, each with `dir` for "<dir>".
std::vector<std::string> printed_roads(const std::string& err, const std::string& dir) {
    std::vector<std::string> commands;
    std::size_t at = 0;
    while ((at = err.find("\n    ", at)) != std::string::npos) {
        const std::size_t end = err.find('\n', at + 1);
        std::string command = err.substr(at + 5, end - at - 5);
        for (std::size_t found; (found = command.find("<dir>")) != std::string::npos;) command.replace(found, 5, dir);
        commands.push_back(command);
        at = end;
    }
    return commands;
}

// Whether `err`, the output of a road, says that each of `keys` is in place.
void expect_said_in_place(const std::string& err, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        EXPECT_TRUE(err.find("\n" + key + " installed\n") != std::string::npos ||
                    err.find("\n" + key + " is already installed\n") != std::string::npos ||
                    err.starts_with(key + " is already installed\n"))
            << key << " in:\n" << err;
}

// Makes `path` and everything below it read-only for everyone, as an installation only
// root may change (folders 0555, files 0444).
void make_read_only(const fs::path& path) {
    for (const auto& entry : fs::recursive_directory_iterator(path))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0555) : fs::perms(0444));
    fs::permissions(path, fs::perms(0555));
}

const std::vector<std::string> kLabelledKeys = {"x_asr_zh_en", "segmentation", "wespeaker", "plda"};

TEST(voxl_models, the_advice_for_a_models_root_the_user_cannot_change_leads_to_working_models) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    // Root installs the speech model and the speaker-label models into a root other users
    // can only read (0555), and an earlier version's parameter file is among them.
    vt::FakeHome home;
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path read_only = open_dir / "installed models";
    home.env().set("VOXLOOM_MODELS_ROOT", read_only.string());
    const vt::ProgramRun pull = voxl({"models", "pull", "x_asr_zh_en", "segmentation", "wespeaker", "plda"});
    ASSERT_EQ(pull.code, 0) << pull.err;
    vt::write_file(read_only / "plda/clustering.json",
                   vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
    make_read_only(read_only);
    home.env().unset("VOXLOOM_MODELS_ROOT");

    // The user's own folder, where the advice's commands run with the user's settings.
    const fs::path user_home = open_dir / "user home";
    fs::create_directories(user_home / "conf");
    vt::write_file(user_home / "conf/config.json", "{\"models_root\": \"" + read_only.string() + "\"}");
    ASSERT_EQ(::chown(user_home.c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chown((user_home / "conf").c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chown((user_home / "conf/config.json").c_str(), 4242, 4242), 0);
    const std::vector<std::string> env = {"HOME=" + user_home.string(),
                                          "VOXLOOM_CONFIG_DIR=" + (user_home / "conf").string()};
    vt::ReachedByOtherUsers reach;
    const fs::path program = reach(kVoxl, {"engine"});
    const auto user = [&](const std::string& command) { return as_user(kOtherUser, command, env, program); };

    // A move out of it reaches nothing: the root stays, and the user is told the roads.
    const vt::ProgramRun refused = user("voxl models set-path \"$HOME/moved\"");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.starts_with("voxl: error: no model folder could be moved from " + read_only.string() +
                                        " to " + (user_home / "moved").string() + ", so the models root stays " +
                                        read_only.string() + "\n"))
        << refused.err;
    EXPECT_NE(refused.err.find("); it stays in " + (read_only / "plda").string() + "\n"), std::string::npos)
        << refused.err;
    EXPECT_NE(user("voxl models path").out.find("  path      : " + read_only.string() + "\n"), std::string::npos);

    // The labelling run that finds the outdated file cannot replace it, and says what to do.
    const std::string sample = reach(fs::path(VOXLOOM_SOURCE_DIR) / "samples/sample.wav").string();
    const vt::ProgramRun labelled = user("voxl transcribe '" + sample + "' --diarize -o \"$HOME/out\"");
    EXPECT_EQ(labelled.code, 1);
    EXPECT_NE(labelled.err.find("voxl: error: speaker-labelling parameter file 'plda' (grouping into speakers) is "
                                "outdated and could not be updated: "),
              std::string::npos)
        << labelled.err;
    EXPECT_EQ(labelled.err.find("make the models folder writable"), std::string::npos) << labelled.err;

    // A model the root lacks cannot be installed there: the gate and models pull say so,
    // with the roads, which install it beside the others.
    const vt::ProgramRun microphone = user("voxl live");
    EXPECT_EQ(microphone.code, 1);
    EXPECT_TRUE(microphone.err.starts_with("voxl: error: microphone model 'x_asr_zh_en_160ms' is not installed (9 "
                                           "file(s) missing), and the models folder " + read_only.string() +
                                           " cannot be written\n"))
        << microphone.err;
    const vt::ProgramRun pulled = user("voxl models pull x_asr_zh_en_160ms");
    EXPECT_EQ(pulled.code, 1);
    EXPECT_NE(pulled.err.find("\n  the models folder " + read_only.string() + " cannot be written;\n"),
              std::string::npos)
        << pulled.err;
    // The doctor says so too, with the same roads for every model the root lacks.
    const vt::ProgramRun doctor = user("voxl doctor");
    EXPECT_EQ(doctor.code, 1);
    EXPECT_NE(doctor.out.find("\n  FAIL models root          " + read_only.string() +
                              " (you cannot write it, so x_asr_zh_en_160ms, plda, speaker, vad cannot be installed "
                              "there)\n"),
              std::string::npos)
        << doctor.out;
    const std::size_t roads_at = doctor.out.find("\n  to use a models folder you can write");
    ASSERT_NE(roads_at, std::string::npos) << doctor.out;
    const std::vector<std::string> doctor_roads = printed_roads(doctor.out.substr(roads_at), "\"$HOME/moved\"");
    ASSERT_EQ(doctor_roads.size(), 2u) << doctor.out;
    for (const std::string& road : doctor_roads)
        EXPECT_TRUE(road.ends_with(" models pull x_asr_zh_en x_asr_zh_en_160ms segmentation wespeaker plda speaker vad"))
            << road;

    // Each road these messages name, taken as written (the user's folder for "<dir>"),
    // ends with every model the root held in place, and the one asked for, and says so:
    // nothing else is run before the models are verified and a labelling runs on them.
    std::vector<std::string> commands;
    for (const vt::ProgramRun* message : {&refused, &labelled, &microphone, &pulled}) {
        const std::vector<std::string> printed = printed_roads(message->err, "\"$HOME/moved\"");
        EXPECT_EQ(printed.size(), 2u) << message->err;
        for (const std::string& command : printed)
            if (std::find(commands.begin(), commands.end(), command) == commands.end()) commands.push_back(command);
    }
    ASSERT_EQ(commands.size(), 6u);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // The keys the road installs: every model the root held, and the one asked for.
        const std::size_t pull_at = command.rfind("voxl models pull ");
        ASSERT_NE(pull_at, std::string::npos);
        std::vector<std::string> keys;
        std::istringstream words(command.substr(pull_at + 17));
        for (std::string key; words >> key;) keys.push_back(key);
        for (const std::string& held : kLabelledKeys)
            EXPECT_NE(std::find(keys.begin(), keys.end(), held), keys.end()) << held;
        ASSERT_EQ(user("printf '{\"models_root\": \"%s\"}' '" + read_only.string() + "' > \"$HOME/conf/config.json\" && "
                       "rm -rf \"$HOME/moved\" \"$HOME/out\"").code,
                  0);
        const vt::ProgramRun taken = user(command);
        EXPECT_EQ(taken.code, 0) << taken.err;
        expect_said_in_place(taken.err, keys);
        EXPECT_NE(user("voxl models path").out.find("  path      : " + (user_home / "moved").string() + "\n"),
                  std::string::npos);
        const vt::ProgramRun ready = user("voxl models verify " + command.substr(pull_at + 17));
        EXPECT_EQ(ready.code, 0) << ready.out << ready.err;
        EXPECT_TRUE(ready.out.ends_with("all " + std::to_string(keys.size()) + " model(s) verified\n")) << ready.out;
        // The labelling runs for the user, on real speech, without a question.
        const vt::ProgramRun again = user("voxl transcribe '" + sample + "' --diarize -o \"$HOME/out\" -f text");
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_TRUE(vt::read_file(user_home / "out/sample.txt").starts_with("[SPEAKER_00] ")) << again.err;
    }
    EXPECT_EQ(vt::read_file(read_only / "plda/clustering.json"),
              vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
}

TEST(voxl_models, the_roads_for_folders_set_path_could_not_move_lead_to_working_models) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    // The user's own models root, where root installed the speaker labels' folders (read-only
    // to the user) beside the user's own speech model.
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path user_home = open_dir / "user home";
    const fs::path old_root = user_home / "models";
    {
        vt::FakeHome home;
        home.env().set("VOXLOOM_MODELS_ROOT", old_root.string());
        const vt::ProgramRun pull = voxl({"models", "pull", "x_asr_zh_en", "segmentation", "wespeaker", "plda"});
        ASSERT_EQ(pull.code, 0) << pull.err;
    }
    vt::write_file(old_root / "plda/clustering.json",
                   vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
    fs::create_directories(user_home / "conf");
    vt::write_file(user_home / "conf/config.json", "{\"models_root\": \"" + old_root.string() + "\"}");
    for (const fs::path& path : {user_home, user_home / "conf", user_home / "conf/config.json", old_root})
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0) << path;
    for (const auto& entry : fs::recursive_directory_iterator(old_root / "asr"))
        ASSERT_EQ(::lchown(entry.path().c_str(), 4242, 4242), 0) << entry.path();
    ASSERT_EQ(::chown((old_root / "asr").c_str(), 4242, 4242), 0);
    for (const char* folder : {"pyannote-segmentation", "wespeaker", "plda"}) make_read_only(old_root / folder);
    const std::vector<std::string> env = {"HOME=" + user_home.string(),
                                          "VOXLOOM_CONFIG_DIR=" + (user_home / "conf").string()};
    vt::ReachedByOtherUsers reach;
    const fs::path program = reach(kVoxl, {"engine"});
    const std::string sample = reach(fs::path(VOXLOOM_SOURCE_DIR) / "samples/sample.wav").string();
    const auto user = [&](const std::string& command) { return as_user(kOtherUser, command, env, program); };
    const auto reset = [&] {
        ASSERT_EQ(user("printf '{\"models_root\": \"%s\"}' '" + old_root.string() + "' > \"$HOME/conf/config.json\" && "
                       "rm -rf \"$HOME/out\" && if [ -d \"$HOME/new/asr\" ]; then mv \"$HOME/new/asr\" \"$HOME/models/\"; fi && "
                       "rm -rf \"$HOME/new\"").code,
                  0);
    };

    const vt::ProgramRun moved = user("voxl models set-path \"$HOME/new\"");
    EXPECT_EQ(moved.code, 0) << moved.err;
    EXPECT_NE(moved.err.find("\n  moved asr\n"), std::string::npos) << moved.err;
    EXPECT_NE(moved.err.find("\n  plda: could not move (refusing " + (old_root / "plda").string() +
                             ": it belongs to another user (uid 0)); it stays in " + (old_root / "plda").string() + "\n"),
              std::string::npos)
        << moved.err;
    // Two roads, each run as printed.
    std::vector<std::string> roads;
    for (const char* start : {"\n  install what could not be moved: ", "\n  or copy it: "}) {
        const std::size_t at = moved.err.find(start);
        ASSERT_NE(at, std::string::npos) << start << " in:\n" << moved.err;
        const std::size_t from = at + std::string(start).size();
        roads.push_back(moved.err.substr(from, moved.err.find('\n', from) - from));
    }
    EXPECT_EQ(roads[0], "voxl models pull segmentation wespeaker plda");
    for (const std::string& road : roads) {
        SCOPED_TRACE(road);
        reset();
        ASSERT_EQ(user("voxl models set-path \"$HOME/new\"").code, 0);
        const vt::ProgramRun taken = user(road);
        EXPECT_EQ(taken.code, 0) << taken.err;
        expect_said_in_place(taken.err, {"segmentation", "wespeaker", "plda"});
        const vt::ProgramRun ready = user("voxl models verify x_asr_zh_en segmentation wespeaker plda");
        EXPECT_EQ(ready.code, 0) << ready.out << ready.err;
        const vt::ProgramRun labelled = user("voxl transcribe '" + sample + "' --diarize -o \"$HOME/out\" -f text");
        EXPECT_EQ(labelled.code, 0) << labelled.err;
    }
}

TEST(voxl_models, pull_while_another_download_holds_the_folder_gives_its_reason) {
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());
    fs::create_directories(models / "plda");
    // The lock every download of the folder takes, held as another download holds it.
    const int held = ::open((models / "plda/.download.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const vt::ProgramRun pull = voxl({"models", "pull", "plda"});
    const vt::ProgramRun gate = voxl({"-y", "transcribe", "--diarize",
                                      (fs::path(VOXLOOM_SOURCE_DIR) / "samples/sample.wav").string()});
    ::close(held);
    EXPECT_EQ(pull.code, 1);
    // Nothing was echoed: the reason is the first line.
    EXPECT_EQ(pull.err, "voxl: error: another download of plda is in progress; try again when it ends\n");
    EXPECT_EQ(pull.err.find("did not install completely"), std::string::npos) << pull.err;
    EXPECT_EQ(gate.code, 3);
    EXPECT_NE(gate.err.find("\nvoxl: error: another download of plda is in progress; try again when it ends\n"),
              std::string::npos)
        << gate.err;
    // Once it has ended, the same pull installs the model.
    EXPECT_EQ(voxl({"models", "pull", "plda"}).code, 0);
}

// The user's own link where a model's folder belongs: the model is read through it, but no
// install or update writes through it. list, verify, pull and transcribe judge such a model
// alike, and name the link and what to do.
TEST(voxl_models, a_model_behind_the_users_own_link_is_judged_alike_by_every_command) {
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());
    ASSERT_EQ(voxl({"models", "pull", "x_asr_zh_en", "segmentation", "wespeaker"}).code, 0);
    // The clustering parameters as an earlier version installed them, in a folder elsewhere.
    const fs::path elsewhere = home.home() / "elsewhere/plda";
    vt::write_file(elsewhere / "clustering.json", vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
    const fs::path link = models / "plda";
    fs::create_directory_symlink(elsewhere, link);
    const std::string advice = "  " + link.string() + " is a link where a folder of models belongs: remove it (rm " +
                               link.string() + ") and run '" + kVoxlWord + " models pull ";

    const vt::ProgramRun list = voxl({"models", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("   Speaker-label parameters: grouping into speakers (1 file(s) outdated, and " +
                            link.string() + " is a link where a folder of models belongs: no install or update goes "
                                            "through it)\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("\n  3 of 7 models installed, "), std::string::npos) << list.out;

    const vt::ProgramRun verify = voxl({"models", "verify", "plda", "wespeaker"});
    EXPECT_EQ(verify.code, 3);
    EXPECT_NE(verify.err.find(advice + "plda' again\n"), std::string::npos) << verify.err;

    const vt::ProgramRun labelled =
        voxl({"-y", "transcribe", "--diarize", (fs::path(VOXLOOM_SOURCE_DIR) / "samples/sample.wav").string(), "-o",
              (home.home() / "out").string()});
    EXPECT_EQ(labelled.code, 1);
    EXPECT_NE(labelled.err.find("is outdated and could not be updated: refusing " + link.string() +
                                ": it is a symbolic link\n" + advice + "plda x_asr_zh_en segmentation wespeaker' again\n"),
              std::string::npos)
        << labelled.err;

    // The pull says the same, from its first line on.
    const vt::ProgramRun pull = voxl({"models", "pull", "plda"});
    EXPECT_EQ(pull.code, 1);
    EXPECT_TRUE(pull.err.starts_with("voxl: error: plda did not install completely: refusing " + link.string() +
                                     ": it is a symbolic link\n" + advice + "plda' again\n"))
        << pull.err;

    // The advice taken: the model is installed and every command agrees.
    fs::remove(link);
    EXPECT_EQ(voxl({"models", "pull", "plda"}).code, 0);
    EXPECT_NE(voxl({"models", "list"}).out.find("\n  4 of 7 models installed, "), std::string::npos);
    EXPECT_EQ(voxl({"models", "verify", "plda"}).code, 0);
    EXPECT_EQ(vt::read_file(elsewhere / "clustering.json"),
              vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
}

}  // namespace

// A models root open to every user, where another user planted a link in place of a
// model's folder: a pull there names the link and what to do, set-path refuses a folder of
// that user's and leaves the link where it is, and the road it prints, run as printed,
// must neither bring the link into the user's new root nor end without the model.
TEST(voxl_models, the_roads_past_a_link_another_user_planted_bring_no_link_and_end_with_the_model) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    vt::FakeHome home;
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path shared = open_dir / "shared models";
    const fs::path victim_folder = open_dir / "victim folder";
    vt::write_file(victim_folder / "diary.txt", "dear diary");
    vt::write_file(shared / "asr/x_asr_zh_en/mdef", "root's model");
    fs::permissions(shared, fs::perms::all);
    const auto q = [](const fs::path& path) { return "'" + path.string() + "'"; };
    plant("ln -s " + q(victim_folder) + " " + q(shared / "plda"));
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "conf").string());
    home.env().unset("VOXLOOM_MODELS_ROOT");
    ASSERT_EQ(voxl({"models", "set-path", shared.string(), "--no-move"}).code, 0);
    const vt::ProgramRun pulled_there = voxl({"models", "pull", "plda"});
    EXPECT_EQ(pulled_there.code, 1);
    EXPECT_NE(pulled_there.err.find("refusing " + (shared / "plda").string() + ": it is a symbolic link"),
              std::string::npos)
        << pulled_there.err;
    // Root may remove the link; a user who may not is led to a models root of their own.
    EXPECT_NE(pulled_there.err.find(" is a link where a folder of models belongs: remove it"), std::string::npos)
        << pulled_there.err;
    vt::ReachedByOtherUsers reach;
    const vt::ProgramRun users_pull =
        as_user(kOtherUser, "voxl models pull plda", {"HOME=" + open_dir.path().string(), "VOXLOOM_MODELS_ROOT=" + shared.string()},
                reach(kVoxl, {"engine"}));
    EXPECT_EQ(users_pull.code, 1);
    EXPECT_NE(users_pull.err.find(" is a link of another user (uid 4343) where a folder of models belongs, which you "
                                  "cannot remove; use a models folder of your own:\n    voxl models set-path <dir> "
                                  "--no-move && voxl models pull "),
              std::string::npos)
        << users_pull.err;

    const fs::path theirs = open_dir / "their models";
    fs::create_directories(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 4343, 4343), 0);
    const vt::ProgramRun refused = voxl({"models", "set-path", theirs.string(), "--no-move"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("it belongs to another user (uid 4343)"), std::string::npos) << refused.err;
    EXPECT_EQ(voxl({"models", "path"}).out.find(theirs.string()), std::string::npos) << "the refused root is in use";

    const fs::path mine = home.home() / "my models";
    const vt::ProgramRun moved = voxl({"models", "set-path", mine.string()});
    ASSERT_EQ(moved.code, 0) << moved.err;
    EXPECT_EQ(moved.err.find("\n  or copy it: "), std::string::npos) << "a copy road for the planted link:\n"
                                                                      << moved.err;
    const std::string start = "\n  install what could not be moved: ";
    const std::size_t at = moved.err.find(start);
    ASSERT_NE(at, std::string::npos) << moved.err;
    const std::size_t from = at + start.size();
    const std::string road = moved.err.substr(from, moved.err.find('\n', from) - from);
    SCOPED_TRACE(road);

    const vt::ProgramRun taken = vt::run_program(
        "/bin/sh", {"-c", "PATH='" + kVoxl.parent_path().string() + "':/usr/bin:/bin; " + road});
    EXPECT_EQ(taken.code, 0) << taken.err;
    expect_said_in_place(taken.err, {"plda"});
    EXPECT_FALSE(fs::is_symlink(mine / "plda")) << "the road copied the planted link into " << mine;
    const vt::ProgramRun ready = voxl({"models", "verify", "plda"});
    EXPECT_EQ(ready.code, 0) << ready.out << ready.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(victim_folder), fs::directory_iterator()), 1);
}

// A models root only root may change that holds the speech model and none of the speaker
// labels' parameter files: each road the labelling run prints, taken as written, must end
// with every model a labelling needs, so that the same run then goes through. The root has
// a folder every user may write in (sticky, as /tmp), where another user planted links.
TEST(voxl_models, the_roads_of_a_labelling_run_on_a_read_only_root_without_its_models_install_all_it_needs) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    vt::FakeHome home;
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path read_only = open_dir / "installed models";
    home.env().set("VOXLOOM_MODELS_ROOT", read_only.string());
    ASSERT_EQ(voxl({"models", "pull", "x_asr_zh_en"}).code, 0);
    make_read_only(read_only);
    home.env().unset("VOXLOOM_MODELS_ROOT");
    const fs::path open_folder = read_only / "wespeaker";
    fs::create_directory(open_folder);
    fs::permissions(open_folder, fs::perms::all | fs::perms::sticky_bit);
    const fs::path secret = open_dir / "planted notes.txt";
    vt::write_file(secret, "notes");
    ASSERT_EQ(::chown(secret.c_str(), 4343, 4343), 0);
    plant("ln -s '" + secret.string() + "' '" + (open_folder / "speaker_features.json.partial").string() + "' && ln -s '" +
          open_dir.path().string() + "' '" + (open_folder / "more").string() + "'");
    const fs::path user_home = open_dir / "user home";
    fs::create_directories(user_home / "conf");
    for (const fs::path& path : {user_home, user_home / "conf"}) ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
    const std::vector<std::string> env = {"HOME=" + user_home.string(),
                                          "VOXLOOM_CONFIG_DIR=" + (user_home / "conf").string()};
    vt::ReachedByOtherUsers reach;
    const fs::path program = reach(kVoxl, {"engine"});
    const std::string sample = reach(fs::path(VOXLOOM_SOURCE_DIR) / "samples/sample.wav").string();
    const std::string choose_root =
        "printf '{\"models_root\": \"%s\"}' '" + read_only.string() + "' > \"$HOME/conf/config.json\"";
    struct Caller {
        std::string name;
        std::string voxl;  // the command line's start that runs voxl
        std::vector<std::string> path;
    };
    // As the manual has a release tree's user do it: in its folder, "./voxl", with no voxl on the PATH.
    const Caller callers[] = {
        {"voxl on the PATH", "voxl", {}},
        {"./voxl in its folder", "cd '" + program.parent_path().string() + "' && ./voxl", {"PATH=/usr/bin:/bin"}},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        std::vector<std::string> user_env = env;
        user_env.insert(user_env.end(), caller.path.begin(), caller.path.end());
        const auto user = [&](const std::string& command) { return as_user(kOtherUser, command, user_env, program); };
        const std::string labelling =
            caller.voxl + " transcribe '" + sample + "' --diarize -o \"$HOME/out\" -f text </dev/null";

        ASSERT_EQ(user(choose_root + " && rm -rf \"$HOME/moved\" \"$HOME/out\"").code, 0);
        const vt::ProgramRun refused = user(labelling);
        EXPECT_EQ(refused.code, 1) << refused.err;
        const std::vector<std::string> roads = printed_roads(refused.err, "\"$HOME/moved\"");
        ASSERT_EQ(roads.size(), 2u) << refused.err;
        for (const std::string& road : roads) {
            SCOPED_TRACE(road);
            ASSERT_EQ(user(choose_root + " && rm -rf \"$HOME/moved\" \"$HOME/out\"").code, 0);
            const vt::ProgramRun taken = user("cd \"$HOME\" && " + road);
            EXPECT_EQ(taken.code, 0) << taken.err;
            expect_said_in_place(taken.err, kLabelledKeys);
            for (const auto& entry : fs::recursive_directory_iterator(user_home / "moved"))
                EXPECT_FALSE(entry.is_symlink()) << entry.path() << ": a link the road brought into the user's root";
            const vt::ProgramRun labelled = user(labelling);
            EXPECT_EQ(labelled.code, 0) << labelled.err;
        }
    }
}

// The desktop program's move of the models folder to another file system copies a model
// folder of the user's and then cannot remove it, as root installed a folder inside it: its
// message must not ask the user to remove by hand what they cannot remove.
TEST(voxl_models, the_desktop_move_asks_no_one_to_remove_by_hand_a_folder_they_cannot_remove) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user is played by root";
    vt::TempDir open_dir(vt::Reach::everyone);
    const fs::path other_fs = "/dev/shm";
    struct stat here {}, there {};
    if (::stat(open_dir.path().c_str(), &here) != 0 || ::stat(other_fs.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << other_fs << " is no other file system here";
    const fs::path user_home = open_dir / "user home";
    const fs::path old_root = user_home / "models";
    vt::write_file(old_root / "asr/x_asr_zh_en/mdef", "root's model");
    fs::create_directories(user_home / "conf");
    vt::write_file(user_home / "conf/config.json", "{\"models_root\": \"" + old_root.string() + "\"}");
    for (const fs::path& path : {user_home, user_home / "conf", user_home / "conf/config.json", old_root, old_root / "asr"})
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0) << path;
    make_read_only(old_root / "asr/x_asr_zh_en");  // root's, inside the user's folder
    const fs::path new_root = other_fs / ("voxloom-test-models-" + std::to_string(::getpid()));
    fs::remove_all(new_root);
    const std::vector<std::string> env = {"HOME=" + user_home.string(),
                                          "VOXLOOM_CONFIG_DIR=" + (user_home / "conf").string()};
    vt::ReachedByOtherUsers reach;
    const fs::path program = reach(fs::path(VOXLOOM_BUILD_DIR) / "voxloom-cmd", {"engine"});
    const vt::ProgramRun moved = as_user(
        kOtherUser, "voxloom-cmd set_models_path '{\"path\": \"" + new_root.string() + "\", \"move_existing\": true}'",
        env, program);
    ASSERT_EQ(moved.code, 0) << moved.out << moved.err;
    ASSERT_NE(moved.out.find("\"asr: "), std::string::npos) << moved.out;  // the folder is named
    EXPECT_EQ(moved.out.find("请手动删"), std::string::npos) << moved.out;
    // What the message would have the user do, done as the user: it cannot be done.
    EXPECT_NE(as_user(kOtherUser, "rm -rf '" + (old_root / "asr").string() + "'").code, 0);
    fs::remove_all(new_root);
}
