// The desktop program's translation and cloud commands through a real dispatcher, where the
// harness tests do not reach: an engine folder without the scripts, the relay quota's base
// and environment, and its deadline. Against the loopback cloud service; the built-in relay
// is replaced by a loopback address.
#include <gtest/gtest.h>

#include <chrono>

#include "app/core/recording_host.h"
#include "app/translation/cloud_commands.h"
#include "app/translation/relay_quota.h"
#include "app/translation/translation_client.h"
#include "app/translation/translation_commands.h"
#include "common/config.h"
#include "support/command_runner.h"
#include "support/engine_folder.h"
#include "support/fake_cloud.h"
#include "support/line_server.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using namespace voxloom;
using namespace voxloom::app;

namespace {

const std::string kKey = "sk-quota-0f9e8d7c6b5a49382716";

class TranslationCommands : public ::testing::Test {
protected:
    void SetUp() override {
        vt::use_test_relay(home_.env(), cloud_.base("/relay"));
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        vt::use_built_engine(home_, engine_port_);  // with a models root of its own: the build's stays untouched
        home_.env().set("VOXLOOM_TRANSLATION_PORT", std::to_string(translation_port_.port()));
    }
    void store(const Json& document) {
        fs::create_directories(config::config_dir());
        vt::write_file(config::config_file_path(), document.dump());
    }

    vt::QuietConsole quiet_;
    // Its slow answers come long after any deadline under test here.
    vt::FakeCloud cloud_{600.0};
    vt::FakeHome home_;
    vt::ReservedPort engine_port_;       // the servers started here listen there
    vt::ReservedPort translation_port_;
    RecordingHost host_;
};

}  // namespace

TEST_F(TranslationCommands, an_engine_folder_without_the_scripts_answers_what_the_page_shows) {
    const fs::path engine = home_.home() / "engine";
    vt::make_fake_engine_folder(engine);  // a speech engine, no translation_server.py or relay_quota.py
    home_.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    vt::CommandRunner runner(host_);
    const Json not_started = {{"ok", false}, {"error", kCloudServerStartFailure}};
    struct Case {
        const char* name;
        Json args;
        Result<Json> expected;
    };
    const Case cases[] = {
        {"list_cloud_models", Json::object(), not_started},
        {"test_cloud_connection", Json::object(), not_started},
        {"translate_text", {{"text", "hello"}}, make_error(kTranslationStartFailure)},
        {"restore_text", {{"text", "hello"}}, make_error(kTranslationStartFailure)},
        {"explain_text", {{"text", "hello"}}, make_error(kTranslationStartFailure)},
        {"ensure_translation_server_cmd", Json::object(), Json(false)},
        {"translation_status", Json::object(), Json(false)},
        {"get_relay_quota", Json::object(), Json{{"ok", false}, {"error", "relay_quota.py missing"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Json> got = runner.call(c.name, c.args);
        ASSERT_EQ(got.ok(), c.expected.ok()) << (got.ok() ? got.value().dump() : got.error());
        if (got.ok()) EXPECT_EQ(got.value(), c.expected.value());
        else EXPECT_EQ(got.error(), c.expected.error());
    }
    const Result<Json> poll = runner.call("poll_translation", {{"task_id", 1}});
    ASSERT_FALSE(poll.ok());
    EXPECT_EQ(poll.error().rfind("connect failed: ", 0), 0u) << poll.error();

    // Saving still stores the settings; only the restart fails.
    const Result<Json> saved = runner.call("set_cloud_settings", {{"mode", "byok"}, {"key", kKey}});
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(saved.value()["restarted"], false);
    EXPECT_EQ(saved.value()["has_key"], true);
    EXPECT_TRUE(cloud_.requests().empty());
}

TEST_F(TranslationCommands, the_quota_script_gets_the_base_chosen_by_the_stored_mode_and_never_the_key) {
    home_.env().set("VOXLOOM_CLOUD_BASE", cloud_.base("/environment"));  // plays no part in the choice
    home_.env().set("VOXLOOM_CLOUD_KEY", kKey);
    vt::CommandRunner runner(host_);

    const Result<Json> relay = runner.call("get_relay_quota");
    ASSERT_TRUE(relay.ok()) << relay.error();
    EXPECT_EQ(relay.value()["ok"], true) << relay.value().dump();
    EXPECT_EQ(relay.value()["requests"]["remaining"], 50);
    Json requests = cloud_.requests();
    ASSERT_EQ(requests.size(), 1u) << requests.dump();
    EXPECT_EQ(requests[0]["path"], "/relay/v1/quota");
    // A fresh installation's identifier, made and stored before the script ran.
    EXPECT_EQ(requests[0]["headers"]["X-Voxloom-Device-Id"], *config::get_config_string("device_id"));
    EXPECT_FALSE(requests[0]["headers"].contains("Authorization"));

    cloud_.reset();
    store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", kKey},
           {"device_id", "vxo-00000000000000000000000000000001"}});
    const Result<Json> own = runner.call("get_relay_quota");
    ASSERT_TRUE(own.ok()) << own.error();
    // relay_quota.py asks only the relay; the answer it printed is passed on unchanged.
    EXPECT_EQ(own.value(), Json({{"ok", false}, {"error", "only the Voxloom relay keeps a free quota"}}));
    EXPECT_TRUE(cloud_.requests().empty()) << cloud_.requests().dump();
}

TEST_F(TranslationCommands, a_quota_script_past_its_deadline_is_killed) {
    home_.env().set("VOXLOOM_TEST_RELAY_BASE", cloud_.base("/slow/relay"));  // answers after 10 minutes
    const auto started = std::chrono::steady_clock::now();
    const Json reply = get_relay_quota(std::chrono::milliseconds(1000));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(reply, Json({{"ok", false}, {"error", "timed out after 1 s"}}));
    // Back long before the service would answer (a loaded machine may take a while).
    EXPECT_LT(took, std::chrono::minutes(3));
}

TEST_F(TranslationCommands, start_replies_of_the_server_become_task_ids_or_messages) {
    // A stand-in that answers every ping and gives one scripted start reply: the program's
    // reading of start replies, which the real server never sends in these shapes.
    struct Case {
        std::string reply;
        Result<Json> expected;
    };
    const Case cases[] = {
        {R"({"success":true,"task_id":41})", Json(41)},
        {R"({"success":true})", Json(0)},
        {R"({"success":false})", make_error("unknown error")},
        {R"({"success":false,"error":"upstream timeout"})",
         make_error("Translation took too long and timed out. Translation runs in the cloud — check your network "
                    "connection, or try again with a shorter text.")},
        {R"({"success":"true","task_id":41})", make_error("parse: invalid type: `success` must be a boolean | raw: "
                                                          R"({"success":"true","task_id":41})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        vt::LineServer server([&](const std::string& request) {
            return std::string(request.find("\"ping\"") != std::string::npos ? R"({"success":true})" : c.reply) + "\n";
        });
        home_.env().set("VOXLOOM_TRANSLATION_PORT", std::to_string(server.port()));
        vt::CommandRunner runner(host_);
        // The port is read once per program run: a fresh runner is not a fresh program.
        store_translation_port(server.port());
        const Result<Json> got = runner.call("translate_text", {{"text", "hi"}, {"source_lang", nullptr}});
        ASSERT_EQ(got.ok(), c.expected.ok()) << (got.ok() ? got.value().dump() : got.error());
        if (got.ok()) EXPECT_EQ(got.value(), c.expected.value());
        else EXPECT_EQ(got.error(), c.expected.error());
        const auto requests = server.requests();
        ASSERT_FALSE(requests.empty());
        const auto sent = json::parse(requests.back());
        ASSERT_TRUE(sent);
        EXPECT_EQ((*sent)["source_lang"], "zh");
        EXPECT_EQ((*sent)["target_lang"], "en");
        EXPECT_EQ(requests.back().rfind(R"({"auth_token":")", 0), 0u) << requests.back();
    }
}
