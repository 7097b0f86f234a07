/*
 * Builds engine folders for tests and locates the ones the build laid out; the build's engine
 * folder and the fixtures folder can each be swapped for a copy named by an environment variable.
 * use_built_engine points a FakeHome's environment at the built folder and a models root inside
 * that home, and install_built_models runs that folder's downloader once per key.
 */
#include "support/engine_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/process/child_runner.h"
#include "support/line_server.h"

namespace voxloom::testkit {

namespace {
// The package folder beside the engine scripts that holds the modules they import.
constexpr const char* kEnginePackage = "voxloom_engine";
}  // namespace

fs::path fixtures_folder() { return fs::path(VOXLOOM_SOURCE_DIR) / "tests/fixtures"; }

fs::path fixture(const std::string& name) {
    // A run as another user reads a copy it reaches (as_a_user_other_than_root).
    if (const char* copy = std::getenv(kFixturesCopyVariable); copy && *copy) return fs::path(copy) / name;
    return fixtures_folder() / name;
}

void make_fake_engine_folder(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(fixture("fake_engine.py"), folder / "engine_server.py", fs::copy_options::overwrite_existing);
    // The engine's package with its subpackages, modules only (no byte-code a source-tree
    // run may have left).
    const fs::path package = fs::path(VOXLOOM_SOURCE_DIR) / "engine" / kEnginePackage;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(package)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".py") continue;
        // Each copied module keeps its path below the package, so voxloom_engine/sub/x.py lands at
        // folder/voxloom_engine/sub/x.py, with its parent folders made first.
        const fs::path target = folder / kEnginePackage / fs::relative(entry.path(), package);
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
}

fs::path built_engine_folder() {
    if (const char* copy = std::getenv(kBuiltEngineCopyVariable); copy && *copy) return copy;
    return fs::path(VOXLOOM_BUILD_DIR) / "engine";
}

void use_built_engine(FakeHome& home, const ReservedPort& engine_port) {
    home.env().set("VOXLOOM_ENGINE_DIR", built_engine_folder().string());
    home.env().set("VOXLOOM_MODELS_ROOT", (home.home() / "models").string());
    home.env().set("VOXLOOM_ENGINE_PORT", std::to_string(engine_port.port()));
}

void install_built_models(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // A failed start or an unsuccessful run makes ASSERT_TRUE fail the test and return from
        // this helper, so the keys after it are not tried.
        auto run = run_child("/usr/bin/python3",
                             {(built_engine_folder() / "model_downloader.py").string(), "download", key}, false);
        ASSERT_TRUE(run.ok()) << run.error();
        ASSERT_TRUE(run.value().success) << key << ": " << run.value().stderr_text;
    }
}

}  // namespace voxloom::testkit
