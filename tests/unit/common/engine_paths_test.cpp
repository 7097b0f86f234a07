/*
 * Checks how the engine folder, the Python command that runs engine scripts and the paths shown to
 * the user are derived. The engine folder is one beside the program when it holds
 * engine_server.py; otherwise it is VOXLOOM_ENGINE_DIR taken verbatim, and otherwise the app
 * folder under the config root. build_python_command runs the first entry of python_candidates and
 * returns a ChildCommand; the tests read its environment through effective_env and env_changes.
 * with_shown_paths rewrites the held program folder's path into its plain name wherever it appears
 * in a text.
 */
#include "common/engine_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/cloud_settings.h"
#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

// Unlike the config folder variable, this one is never trimmed or checked: even an empty value
// gives an empty path.
TEST(engine_dir, variable_then_roaming_folder) {
    FakeHome home;
    // The test binary's folder has no engine/engine_server.py beside it.
    EXPECT_EQ(engine::engine_dir(), home.config() / "com.voxloom.app/engine");
    home.env().set("VOXLOOM_ENGINE_DIR", " /no/such ");
    // The path does not exist and is still returned as given.
    EXPECT_EQ(engine::engine_dir(), fs::path(" /no/such "));  // unchanged, not tested
    home.env().set("VOXLOOM_ENGINE_DIR", "");
    EXPECT_EQ(engine::engine_dir(), fs::path(""));
}

// engine_dir_beside gets the program folder. An engine folder there counts only once it holds the
// server script, and std::nullopt (no known program folder) leaves the variable in charge.
TEST(engine_dir, engine_beside_program_wins_when_it_holds_the_server_script) {
    FakeHome home;
    const fs::path program = home.home() / "bin";
    home.env().set("VOXLOOM_ENGINE_DIR", "/from/env");
    fs::create_directories(program / "engine");
    EXPECT_EQ(engine::engine_dir_beside(program), fs::path("/from/env"));  // no server script
    vt::write_file(program / "engine/engine_server.py", "");
    EXPECT_EQ(engine::engine_dir_beside(program), program / "engine");
    EXPECT_EQ(engine::engine_dir_beside(std::nullopt), fs::path("/from/env"));
}

// Only /usr/bin/python3, named by absolute path, is a candidate, so the fake python3 earlier on
// PATH is never run.
TEST(python_command, plain_python_gets_only_pythonpath_and_models_root) {
    FakeHome home;
    const fs::path engine = home.home() / "engine";
    fs::create_directories(engine);
    home.env().set("VOXLOOM_MODELS_ROOT", "/m");
    // Another python3 first on PATH is never taken: the system's is named by its path.
    const fs::path other = home.home() / "other-bin";
    vt::write_file(other / "python3", "#!/bin/sh\n");
    ::chmod((other / "python3").c_str(), 0755);
    home.env().set("PATH", other.string() + ":/usr/bin:/bin");
    // A system interpreter gets PYTHONPATH set to the engine folder, PYTHONSAFEPATH=1, the models
    // root passed through and the two key constants. It gets no PYTHONHOME or PYTHONIOENCODING,
    // and without a script its argument list is empty.
    EXPECT_EQ(engine::python_candidates(engine), (std::vector<std::string>{"/usr/bin/python3"}));

    ChildCommand command = engine::build_python_command(engine, engine / "model_downloader.py");
    EXPECT_EQ(command.program, "/usr/bin/python3");
    EXPECT_EQ(command.args, (std::vector<std::string>{(engine / "model_downloader.py").string()}));
    EXPECT_EQ(command.working_dir, engine);
    EXPECT_EQ(command.effective_env("VOXLOOM_MODELS_ROOT"), "/m");
    EXPECT_EQ(command.effective_env("PYTHONPATH"), engine.string());
    // Nothing before it: no folder by the name it had as the child started.
    EXPECT_EQ(command.effective_env("PYTHONSAFEPATH"), "1");
    EXPECT_EQ(command.effective_env("VOXLOOM_OWN_KEY_BASE"), voxloom::cloud::kCloudOwnKeyBase);
    EXPECT_EQ(command.effective_env("VOXLOOM_OWN_KEY_MODEL"), voxloom::cloud::kCloudOwnKeyModel);
    EXPECT_EQ(command.env_changes.count("PYTHONHOME"), 0u);
    EXPECT_EQ(command.env_changes.count("PYTHONIOENCODING"), 0u);
    EXPECT_TRUE(engine::build_python_command(engine).args.empty());
}

// The embedded interpreter is the first of two candidates.
TEST(python_command, embedded_interpreter_first_with_its_site_packages) {
    FakeHome home;
    const fs::path engine = home.home() / "engine";
    vt::write_file(engine / "python_embedded/bin/python3", "");
    const fs::path site = engine / "python_embedded/lib/python3.11/site-packages";

    struct Case { const char* name; bool venv; bool site_packages; };
    for (const Case c : {Case{"venv without site", true, false}, Case{"venv with site", true, true},
                         Case{"relocatable runtime", false, true}}) {
        SCOPED_TRACE(c.name);
        // The three cases share one engine folder, so each starts by removing the previous case's
        // lib folder and pyvenv.cfg.
        fs::remove_all(engine / "python_embedded/lib");
        fs::remove(engine / "python_embedded/pyvenv.cfg");
        if (c.venv) vt::write_file(engine / "python_embedded/pyvenv.cfg", "home = /usr/bin\n");
        if (c.site_packages) fs::create_directories(site);

        const auto candidates = engine::python_candidates(engine);
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates[0], (engine / "python_embedded/bin/python3").string());

        ChildCommand command = engine::build_python_command(engine);
        EXPECT_EQ(command.program, candidates[0]);
        // site-packages is appended after the engine folder, joined with ':', only when it exists;
        // PYTHONHOME points at python_embedded only when no pyvenv.cfg marks it as a venv.
        EXPECT_EQ(command.effective_env("PYTHONPATH"),
                  c.site_packages ? engine.string() + ":" + site.string() : engine.string());
        EXPECT_EQ(command.effective_env("PYTHONIOENCODING"), "utf-8");
        if (c.venv) EXPECT_EQ(command.env_changes.count("PYTHONHOME"), 0u);
        else EXPECT_EQ(command.effective_env("PYTHONHOME"), (engine / "python_embedded").string());
    }
}

// network.json is read again at each build. Custom mode sets HTTPS_PROXY to its URL; direct mode
// leaves HTTPS_PROXY unset and sets no_proxy to "*".
TEST(python_command, proxy_variables_follow_the_settings_at_each_call) {
    FakeHome home;
    const fs::path engine = home.home() / "engine";
    const fs::path settings = home.config() / "com.voxloom.app/network.json";
    vt::write_file(settings, R"({"mode":"custom","url":"http://a:1"})");
    EXPECT_EQ(engine::build_python_command(engine).effective_env("HTTPS_PROXY"), "http://a:1");
    vt::write_file(settings, R"({"mode":"direct"})");
    const ChildCommand direct = engine::build_python_command(engine);
    EXPECT_EQ(direct.effective_env("HTTPS_PROXY"), std::nullopt);
    EXPECT_EQ(direct.effective_env("no_proxy"), "*");
}

// Both the held and the plain program folder must be known.
TEST(shown_paths, the_held_folder_is_named_by_its_name_in_any_text) {
    const auto held = engine::held_program_dir();
    const auto named = engine::program_dir();
    ASSERT_TRUE(held && named);
    const std::string h = held->string();
    const std::string n = named->string();
    struct Case {
        std::string text;
        std::string shown;
    };
    // The held path is replaced only where a whole path component matches, so h followed by "5" is
    // left alone. Other descriptor paths and unrelated paths pass unchanged, and applying the
    // rewrite twice gives the same text.
    const Case cases[] = {
        {h + "/engine/ocr_engine.py", n + "/engine/ocr_engine.py"},
        {h, n},
        {"File \"" + h + "/engine/x.py\", line 3 (cwd=" + h + "/engine)",
         "File \"" + n + "/engine/x.py\", line 3 (cwd=" + n + "/engine)"},
        {h + "5/engine", h + "5/engine"},  // another descriptor of this process
        {"/proc/1/fd/3/engine", "/proc/1/fd/3/engine"},
        {"/usr/bin/python3", "/usr/bin/python3"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::with_shown_paths(c.text), c.shown);
        EXPECT_EQ(engine::with_shown_paths(engine::with_shown_paths(c.text)), c.shown);
    }
    // shown_path applies the same rewrite to a single path.
    EXPECT_EQ(engine::shown_path(*held / "engine" / "yt-dlp"), (*named / "engine" / "yt-dlp").string());
}
