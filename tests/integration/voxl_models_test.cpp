// voxl models and voxl doctor from the outside, with the build's real model downloader
// (which installs the speech model from the Debian package) on an empty models root, and
// with a scripted downloader that reports folders models rm must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/engine_folder.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

const fs::path kVoxl = fs::path(VOXLOOM_BUILD_DIR) / "voxl";

vt::ProgramRun voxl(const std::vector<std::string>& args, const fs::path& program = kVoxl) {
    return vt::run_program(program, args);
}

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
    EXPECT_NE(list.out.find("  [outdated ]  " + plda + "         -   Speaker-label parameters: grouping into speakers "
                            "(1 file(s) outdated)\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("  [missing  ]  wespeaker              "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("(0 file(s) missing)"), std::string::npos) << list.out;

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
                           "\n  moved asr\n  vad: target exists, skipped\nmoved 1 model dir(s)\n\nverify with: voxl models list\n");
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

}  // namespace
