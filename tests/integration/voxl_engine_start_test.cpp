// start_engine, engine_request and drop_engine of voxl against the fake engine: the
// handshake rules, the token, and the end of the engine process.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/engine_folder.h"
#include "support/test_env.h"
#include "voxl/engine/engine_handle.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;
using namespace std::chrono_literals;

namespace {

// Each test gets its own FakeHome with a fake engine folder under it; SetUp points
// VOXLOOM_ENGINE_DIR at that folder and VOXLOOM_FAKE_ENGINE_LOG at requests.jsonl, which the tests
// read back to see what the engine was sent.
class VoxlEngineStart : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = home_.home() / "engine";
        vt::make_fake_engine_folder(engine_);
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_.string());
        home_.env().set("VOXLOOM_FAKE_ENGINE_LOG", log_path().string());
    }
    fs::path log_path() const { return home_.home() / "requests.jsonl"; }
    // Parses the log as one JSON object per line, in file order; if no engine ever wrote the log,
    // the stream fails to open and the result is empty.
    std::vector<Json> requests() const {
        std::vector<Json> out;
        std::ifstream in(log_path());
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    vt::FakeHome home_;
    fs::path engine_;
};

}  // namespace

TEST_F(VoxlEngineStart, ready_engine_answers_with_the_token_and_ends_with_its_handle) {
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "ok");
    auto started = voxl::start_engine(voxl::EngineKind::Speech);
    ASSERT_TRUE(started.ok()) << started.error();
    pid_t pid = 0;
    {
        // The handle lives only in this block, so that its destruction at the closing brace can be
        // checked afterwards through the saved pid.
        voxl::EngineHandle engine = std::move(started).value();
        ASSERT_TRUE(engine.pid());
        pid = *engine.pid();
        auto reply = voxl::engine_request(engine, Json{{"command", "transcribe"}, {"file_path", "/x.wav"}});
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_TRUE(reply.value().streaming);
        // The environ file holds NUL-separated NAME=value entries, so the trailing '\0' makes the
        // match exact: a value that only starts with the token would not match.
        const std::string environ = vt::read_file("/proc/" + std::to_string(pid) + "/environ");
        EXPECT_NE(environ.find("VOXLOOM_AUTH_TOKEN=" + engine.endpoint().token + '\0'), std::string::npos);
        // The token must reach the engine through its environment only; it must not show in the
        // process's command line.
        EXPECT_EQ(vt::read_file("/proc/" + std::to_string(pid) + "/cmdline").find(engine.endpoint().token),
                  std::string::npos);
        EXPECT_FALSE(engine.exited());
    }
    // The handle ended the engine and reaped it: the process id is gone.
    EXPECT_NE(::kill(pid, 0), 0);
    // The handshake ping and then the transcribe request, both carrying the same auth token.
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].at("command"), "ping");
    EXPECT_EQ(seen[0].at("auth_token"), seen[1].at("auth_token"));
}

TEST_F(VoxlEngineStart, rejected_ping_is_retried_with_the_same_token_then_reported) {
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "reject_ping");
    // With default timings the rejected ping is sent five times, every time with one token, before
    // start_engine gives up.
    auto started = voxl::start_engine(voxl::EngineKind::Speech);
    ASSERT_FALSE(started.ok());
    // The error carries the engine's last reply verbatim.
    EXPECT_EQ(started.error(),
              "speech engine handshake rejected: {\"error\":\"not ready\",\"running\":false,\"success\":false}");
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 5u) << "five attempts in all";
    std::set<std::string> tokens;
    for (const auto& request : seen) tokens.insert(request.at("auth_token").get<std::string>());
    EXPECT_EQ(tokens.size(), 1u);
}

TEST_F(VoxlEngineStart, silent_handshake_fails_on_the_read_limit) {
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "never_ready");
    voxl::VoxlTimings timings;
    // Two attempts with a 300 ms read limit each keep the failing handshake short.
    timings.start_attempts = 2;
    timings.request_read_timeout_ms = 300ms;
    auto started = voxl::start_engine(voxl::EngineKind::Speech, timings);
    ASSERT_FALSE(started.ok());
    // rfind with position 0 is a starts-with test on the error text.
    EXPECT_EQ(started.error().rfind("speech engine handshake failed: read failed: ", 0), 0u) << started.error();
}

TEST_F(VoxlEngineStart, missing_script_is_reported_before_anything_starts) {
    // No scenario is set, and the error shows that the fake engine folder has no
    // translation_server.py.
    auto started = voxl::start_engine(voxl::EngineKind::Translation);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "translation_server.py not found at " + (engine_ / "translation_server.py").string() +
                                   " — the installation looks incomplete");
    // No log file means no engine process was ever launched.
    EXPECT_FALSE(fs::exists(log_path()));
}
