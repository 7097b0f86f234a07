// The model manager against the real model_downloader.py of the build's engine folder, on
// an empty models root: the check finds the main speech model missing, the download (from
// the local Debian package folder) reports its progress and completes, the check then
// finds it whole, and a damaged file is reported; a root the user cannot write is told.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/core/app_state.h"
#include "app/core/recording_host.h"
#include "app/models/model_commands.h"
#include "app/models/model_downloader_state.h"
#include "app/models/startup_model_check.h"
#include "support/command_runner.h"
#include "support/engine_folder.h"
#include "support/host_events.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// How long the download may take before the test gives up waiting (a hang, not a speed goal).
constexpr auto kRunLimit = 300s;

// The statuses of a check result's files, by file name.
std::map<std::string, std::string> statuses(const Json& check) {
    std::map<std::string, std::string> out;
    for (const auto& [name, entry] : check.at("files").items()) out[name] = entry.value("status", "");
    return out;
}

class RealDownloaderTest : public ::testing::Test {
protected:
    RealDownloaderTest() {
        home_.env().set("VOXLOOM_MODELS_ROOT", models_.string());
        for (const char* name : {"VOXLOOM_MODEL_MIRROR", "VOXLOOM_MODEL_LOCAL_SOURCE"}) home_.env().unset(name);
    }

    Result<Json> call(const std::string& name, Json args = Json::object()) {
        return vt::call_body(bodies_, app_state_, host_, name, std::move(args));
    }
    Json check() {
        auto result = call("check_models");
        EXPECT_TRUE(result.ok()) << result.error();
        return result.ok() ? result.value() : Json::object({{"files", Json::object()}});
    }

    vt::FakeHome home_;
    const fs::path models_ = home_.home() / "models";
    ModelDownloaderState state_{vt::built_engine_folder()};
    AppState app_state_;
    RecordingHost host_;
    const CommandBodies bodies_ = model_command_bodies(state_);
};

TEST_F(RealDownloaderTest, download_fills_an_empty_root_and_check_sees_damage) {
    const Json before = check();
    EXPECT_EQ(before.value("all_exist", true), false);
    ASSERT_FALSE(statuses(before).empty());
    for (const auto& [name, status] : statuses(before)) EXPECT_EQ(status, "missing") << name;

    auto started = call("start_model_download");
    ASSERT_TRUE(started.ok()) << started.error();
    ASSERT_TRUE(vt::wait_for_events(host_, "model-download-exit", 1, kRunLimit));
    EXPECT_TRUE(vt::event_payloads(host_, "model-download-error").empty());
    EXPECT_EQ(vt::event_payloads(host_, "model-download-exit").back(), (Json{{"code", 0}, {"success", true}}));

    const std::vector<Json> events = vt::event_payloads(host_, "model-download-event");
    std::size_t progress_lines = 0;
    for (const Json& event : events)
        if (event.value("type", "") == "progress") {
            ++progress_lines;
            EXPECT_TRUE(event.at("percent").is_number());
            EXPECT_TRUE(event.at("current").is_number_unsigned());
            EXPECT_TRUE(event.at("total").is_number_unsigned());
        }
    EXPECT_GT(progress_lines, 0u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().value("type", ""), "complete");
    EXPECT_EQ(events.back().value("all_ok", false), true) << events.back().dump();
    EXPECT_EQ(events.back().value("model_key", ""), "x_asr_zh_en");
    EXPECT_FALSE(download_running(state_));

    const Json after = check();
    EXPECT_EQ(after.value("all_exist", false), true) << after.dump();
    for (const auto& [name, status] : statuses(after)) EXPECT_EQ(status, "ok") << name;

    // One byte changed, the size kept: only the hash can tell.
    const fs::path damaged = models_ / "asr" / "x_asr_zh_en" / "en-us" / "feat.params";
    ASSERT_TRUE(fs::is_regular_file(damaged));
    std::string content = vt::read_file(damaged);
    content[0] = static_cast<char>(content[0] ^ 0x20);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << content;

    const Json tampered = check();
    EXPECT_EQ(tampered.value("all_exist", true), false);
    EXPECT_EQ(statuses(tampered).at("en-us/feat.params"), "tampered");
    EXPECT_EQ(vt::event_payloads(host_, "model-check-result").back(), tampered);
}

TEST_F(RealDownloaderTest, a_download_into_a_root_the_user_cannot_write_tells_the_page_so) {
    // The run as another user takes the build's engine folder where that user reaches it.
    vt::ReachedByOtherUsers reach;
    vt::EnvGuard engine;
    if (::geteuid() == 0) engine.set(vt::kBuiltEngineCopyVariable, reach(vt::built_engine_folder()).string());
    vt::as_a_user_other_than_root([&] {  // root writes into any folder
        fs::create_directories(models_);
        fs::permissions(models_, static_cast<fs::perms>(0555));
        auto started = call("start_model_download");
        ASSERT_TRUE(started.ok()) << started.error();
        ASSERT_TRUE(vt::wait_for_events(host_, "model-download-exit", 1, kRunLimit));
        const std::vector<Json> events = vt::event_payloads(host_, "model-download-event");
        ASSERT_GE(events.size(), 2u);
        // The script names what it could not make; the backend adds the root and that it
        // cannot be written, which the page's notice and its roads are made of.
        const Json& error = events[events.size() - 2];
        EXPECT_EQ(error.value("type", ""), "error") << error.dump();
        EXPECT_TRUE(error.value("message", "").starts_with("cannot write " + (models_ / "asr/x_asr_zh_en/.download.lock").string() +
                                                           ": [Errno 13] Permission denied"))
            << error.dump();
        const Json& complete = events.back();
        EXPECT_EQ(complete.value("type", ""), "complete");
        EXPECT_EQ(complete.value("all_ok", true), false);
        EXPECT_EQ(complete.value("models_root", ""), models_.string());
        EXPECT_EQ(complete.value("models_root_writable", true), false) << complete.dump();
        fs::permissions(models_, static_cast<fs::perms>(0755));
    });
}

TEST_F(RealDownloaderTest, startup_check_reports_the_missing_model) {
    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    const std::vector<Json> moves = vt::event_payloads(host_, "model-migrate-event");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("type", ""), "migrate_result");
    const std::vector<Json> checks = vt::event_payloads(host_, "model-check-result");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].value("all_exist", true), false);
    EXPECT_EQ(statuses(checks[0]).at("en-us.lm.bin"), "missing");
}

}  // namespace

TEST_F(RealDownloaderTest, startup_check_replaces_a_parameter_file_an_earlier_version_installed) {
    // A root kept from an earlier version: its clustering parameters are that version's.
    const fs::path installed = models_ / "plda/clustering.json";
    const std::string earlier = vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json"));
    vt::write_file(installed, earlier);
    auto outdated = call("check_models", {{"model_key", "plda"}});
    ASSERT_TRUE(outdated.ok()) << outdated.error();
    EXPECT_EQ(statuses(outdated.value()).at("clustering.json"), "outdated");

    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    const std::vector<Json> refreshed = vt::event_payloads(host_, "model-refresh-result");
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0]["results"]["plda"],
              (Json{{"refreshed", Json::array({"clustering.json"})}, {"errors", Json::array()}}));
    EXPECT_EQ(vt::read_file(installed), vt::read_file(state_.engine_dir / "model_data/plda/clustering.json"));
    auto sound = call("check_models", {{"model_key", "plda"}});
    ASSERT_TRUE(sound.ok()) << sound.error();
    EXPECT_EQ(sound.value().value("all_exist", false), true) << sound.value().dump();

    // Where the new file cannot be written, the page hears why and the file stays as it was;
    // the missing files of the other keys are left to the user's downloads.
    vt::write_file(installed, earlier);
    fs::create_directory(models_ / "plda/clustering.json.partial");
    auto failed = call("refresh_model_files");
    ASSERT_TRUE(failed.ok()) << failed.error();
    const Json& errors = failed.value()["results"]["plda"]["errors"];
    ASSERT_EQ(errors.size(), 1u) << failed.value().dump();
    EXPECT_NE(errors[0].get<std::string>().find((models_ / "plda").string()), std::string::npos) << errors[0];
    EXPECT_EQ(vt::read_file(installed), earlier);
    EXPECT_FALSE(fs::exists(models_ / "wespeaker"));

    // While another download holds the folder, the command and the start-up check both name
    // that download (the page tells the user to try again when it ends), not the folder.
    fs::remove(models_ / "plda/clustering.json.partial");
    const int lock = ::open((models_ / "plda/.download.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const Json busy_entry = {{"refreshed", Json::array()},
                             {"errors", Json::array({"another download of plda is in progress; try again when it ends"})},
                             {"in_progress", true}};
    auto busy = call("refresh_model_files", {{"model_key", "plda"}});
    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    ::close(lock);
    ASSERT_TRUE(busy.ok()) << busy.error();
    EXPECT_EQ(busy.value()["results"]["plda"], busy_entry) << busy.value().dump();
    const std::vector<Json> told = vt::event_payloads(host_, "model-refresh-result");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1]["results"]["plda"], busy_entry) << told[1].dump();
    EXPECT_EQ(vt::read_file(installed), earlier);
}
