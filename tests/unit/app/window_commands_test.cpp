// The window commands' own work: the smallest window size, and opening links in the
// user's browser (https only, the link handed over as one argument, nothing else started).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "app/core/recording_host.h"
#include "app/window/window_commands.h"
#include "support/command_runner.h"
#include "support/eventually.h"
#include "support/test_env.h"

namespace {

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using namespace voxloom::app;
using voxloom::Json;

TEST(window_commands, size_is_at_least_the_minimum) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, height, expected_width, expected_height;
    };
    const Case cases[] = {
        {500, 400, 800, 600}, {1200, 900, 1200, 900}, {800, 600, 800, 600}, {799.5, 600.5, 800, 600.5},
        {-1, -1, 800, 600},   {nan, nan, 800, 600},   {1e6, 1e6, 1e6, 1e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const WindowSize size = clamped_window_size(c.width, c.height);
        EXPECT_EQ(size.width, c.expected_width);
        EXPECT_EQ(size.height, c.expected_height);
    }
}

// A stand-in for xdg-open on PATH that writes each argument on a line of its own.
class FakeOpener {
public:
    FakeOpener() {
        vt::write_file(dir_ / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                              (dir_ / "calls").string() + "\"\n");
        fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
        env_.set("PATH", dir_.path().string() + ":/usr/bin:/bin");
    }
    // What it has written so far: one line per argument of every start.
    std::string calls() const { return vt::read_file(dir_ / "calls"); }
    // What it has written once that is `expected` (it starts apart from the caller, and
    // writes line by line), or what it wrote in the 30 s a loaded machine is given.
    std::string calls_when(const std::string& expected) const {
        (void)vt::eventually([&] { return calls() == expected; }, std::chrono::seconds(30));
        return calls();
    }

private:
    vt::TempDir dir_;
    vt::EnvGuard env_;
};

TEST(window_commands, only_https_links_are_opened_and_each_as_one_argument) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/a?b=1&c=$(touch pwned);`id`", true},
        {"https://", true},
        {"https://x/ --help", true},
        {"http://example.com/", false},
        {"HTTPS://example.com/", false},
        {" https://example.com/", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        FakeOpener opener;
        const voxloom::Status status = open_external_url(c.url);
        if (!c.opened) {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), "only https");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(opener.calls(), "");
            continue;
        }
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(opener.calls_when(c.url + "\n"), c.url + "\n");
    }
}

TEST(window_commands, a_missing_opener_is_the_systems_error) {
    const voxloom::Status status = open_external_url("https://example.com/", ExternalOpener{"/nonexistent/xdg-open"});
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("No such file or directory"), std::string::npos) << status.error();
}

TEST(window_commands, window_commands_ask_the_window) {
    vt::FakeHome home;
    RecordingHost host;
    vt::CommandRunner commands(host, window_command_bodies());
    struct Case {
        const char* command;
        Json args;
        Json record;
    };
    const Case cases[] = {
        {"set_window_size", Json{{"width", 500}, {"height", 400}},
         Json{{"window", "set_size"}, {"width", 800.0}, {"height", 600.0}}},
        {"set_window_size", Json{{"width", 1024.4}, {"height", 768}},
         Json{{"window", "set_size"}, {"width", 1024.4}, {"height", 768.0}}},
        {"minimize_window", Json::object(), Json{{"window", "minimize"}}},
        {"maximize_window", Json::object(), Json{{"window", "toggle_maximize"}}},
        {"close_window", Json::object(), Json{{"window", "close"}}},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto reply = commands.call(c.command, c.args);
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply.value(), Json());
        const auto records = host.records();
        ASSERT_EQ(records.size(), seen + 1);
        EXPECT_EQ(records[seen], c.record);
        seen = records.size();
    }
}

}  // namespace
