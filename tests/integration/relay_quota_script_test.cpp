// relay_quota.py as the desktop program runs it: the engine folder's script with the base
// and the device id in its environment, one JSON line on standard output. Against the
// loopback cloud service, which also shows what reached it.
#include <gtest/gtest.h>

#include "common/json.h"
#include "support/fake_cloud.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;

namespace {

// The device id the script gets from its environment and must send back in the X-Voxloom-Device-Id
// header.
const std::string kDevice = "vxo-00112233445566778899aabbccddeeff";

// Runs the built script with python3 and parses its standard output as JSON; if parsing fails, the
// failure is recorded and an empty Json is returned, so the caller's comparisons fail instead of
// crashing.
voxloom::Json run_quota_script() {
    auto run = vt::run_program("/usr/bin/python3", {std::string(VOXLOOM_BUILD_DIR) + "/engine/relay_quota.py"});
    // The first newline must be the last character, so the script printed a single line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    auto reply = voxloom::json::parse(run.out);
    EXPECT_TRUE(reply.has_value()) << run.out << run.err;
    return reply.value_or(voxloom::Json());
}

TEST(relay_quota_script, answers_the_relays_count_for_this_installation_without_the_key) {
    vt::FakeCloud cloud;
    vt::FakeHome home;
    vt::use_test_relay(home.env(), cloud.base("/relay"));
    home.env().set("VOXLOOM_CLOUD_BASE", cloud.base("/relay"));
    home.env().set("VOXLOOM_CLOUD_DEVICE_ID", kDevice);
    // The key is set only so that the test can show it never arrives as an Authorization header.
    home.env().set("VOXLOOM_CLOUD_KEY", "sk-never-sent-0123456789");

    const auto reply = run_quota_script();
    EXPECT_EQ(reply, voxloom::Json::parse(R"({"ok": true, "requests": {"limit": 50, "used": 0, "remaining": 50},
                                             "tokens": {"used": 0, "limit": 200000}})"));
    const auto requests = cloud.requests();
    ASSERT_EQ(requests.size(), 1u) << requests.dump();
    EXPECT_EQ(requests[0]["method"], "GET");
    EXPECT_EQ(requests[0]["path"], "/relay/v1/quota");
    EXPECT_EQ(requests[0]["headers"]["X-Voxloom-Device-Id"], kDevice);
    EXPECT_FALSE(requests[0]["headers"].contains("Authorization"));
}

TEST(relay_quota_script, an_own_endpoint_is_not_asked) {
    vt::FakeCloud cloud;
    vt::FakeHome home;
    vt::use_test_relay(home.env());
    // The base is the loopback service's /own path rather than /relay, so the script answers with
    // its refusal and makes no request.
    home.env().set("VOXLOOM_CLOUD_BASE", cloud.base("/own"));
    home.env().set("VOXLOOM_CLOUD_DEVICE_ID", kDevice);

    const auto reply = run_quota_script();
    EXPECT_EQ(reply["ok"], false);
    EXPECT_EQ(reply["error"], "only the Voxloom relay keeps a free quota");
    EXPECT_TRUE(cloud.requests().empty());
}

}  // namespace
