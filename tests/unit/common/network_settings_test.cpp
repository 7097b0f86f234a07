/*
 * Tests the network settings file inside a fake home. The tests cover where the file lives and how
 * set_network_settings normalises and writes it. They cover how get_network_settings reports the
 * stored values unchanged, and how the browser-cookie switch combines the stored boolean with an
 * environment override. They also cover how apply_proxy_env turns the stored mode into a child's
 * proxy variables. Each test builds a FakeHome first, so every settings path resolves inside that
 * home.
 */
#include "common/network_settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

fs::path settings_file(const FakeHome& home) { return home.config() / "com.voxloom.app/network.json"; }
void put_settings(const FakeHome& home, const std::string& content) { vt::write_file(settings_file(home), content); }

// Both spellings of the three proxy variables; a direct or custom mode must set or clear all six
// together.
const char* kProxyNames[] = {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"};

}  // namespace

TEST(network_settings, place_ignores_config_dir_variable) {
    FakeHome home;
    // Even with the config variable pointing elsewhere, the settings path stays under the fake
    // home's config folder.
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "elsewhere").string());
    EXPECT_EQ(network::network_settings_path(), settings_file(home));
}

TEST(network_settings, set_normalises_mode_and_writes_three_members) {
    FakeHome home;
    struct Case { std::string mode; std::string stored; };
    // Only the exact lowercase "direct" and "custom" are kept. A change of case, a leading space
    // or the empty string all fall back to "system". The url, by contrast, is stored with its
    // spaces.
    const Case cases[] = {{"direct", "direct"}, {"Direct", "system"}, {" custom", "system"}, {"", "system"}, {"custom", "custom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto reply = network::set_network_settings(c.mode, " http://p:1 ", std::nullopt);
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply.value(), (Json{{"ok", true}, {"mode", c.stored}, {"browser_cookies", true}}));
        // The file is written with sorted keys, a two-space indent and no trailing newline. The
        // reply carries no url.
        EXPECT_EQ(vt::read_file(settings_file(home)),
                  "{\n  \"browser_cookies\": true,\n  \"mode\": \"" + c.stored + "\",\n  \"url\": \" http://p:1 \"\n}");
    }
    struct stat st {};
    ASSERT_EQ(stat(settings_file(home).c_str(), &st), 0);
    // The file is left readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(network_settings, cookie_switch_kept_defaulted_and_overridden) {
    FakeHome home;
    // Passing no cookie choice keeps a stored boolean, and a member the writer does not know, such
    // as "extra", is dropped on rewrite.
    put_settings(home, R"({"browser_cookies": false, "extra": 1})");
    auto reply = network::set_network_settings("system", "", std::nullopt);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value()["browser_cookies"], false);  // the stored boolean is kept
    EXPECT_EQ(vt::read_file(settings_file(home)).find("extra"), std::string::npos);

    // A stored string "false" is not a boolean, so it is ignored and the default true applies.
    put_settings(home, R"({"browser_cookies": "false"})");
    EXPECT_EQ(network::set_network_settings("system", "", std::nullopt).value()["browser_cookies"], true);
    EXPECT_TRUE(network::browser_cookies_enabled());

    // The padded, upper-case " OFF " still turns cookies off. A value such as "chromium" leaves
    // them on.
    home.env().set("VOXLOOM_COOKIES_FROM_BROWSER", " OFF ");
    EXPECT_FALSE(network::browser_cookies_enabled());
    EXPECT_EQ(network::get_network_settings()["browser_cookies"], false);
    // The override plays no part in what is written.
    EXPECT_EQ(network::set_network_settings("system", "", std::nullopt).value()["browser_cookies"], true);
    home.env().set("VOXLOOM_COOKIES_FROM_BROWSER", "chromium");
    EXPECT_TRUE(network::browser_cookies_enabled());
}

TEST(network_settings, get_reports_stored_mode_unchanged) {
    FakeHome home;
    // With no file the defaults apply: mode system, an empty url and cookies on.
    EXPECT_EQ(network::get_network_settings(),
              (Json{{"ok", true}, {"mode", "system"}, {"url", ""}, {"browser_cookies", true}}));
    // get does not normalise: "DIRECT" comes back as written, and a url that is not a string reads
    // as empty.
    put_settings(home, R"({"mode": "DIRECT", "url": 5})");
    EXPECT_EQ(network::get_network_settings()["mode"], "DIRECT");
    EXPECT_EQ(network::get_network_settings()["url"], "");
    // JSON that is not an object is treated as if there were no file.
    put_settings(home, "[1]");
    EXPECT_EQ(network::get_network_settings()["mode"], "system");
    // A third argument of true sets the cookie switch explicitly rather than keeping the stored
    // one.
    auto reply = network::set_network_settings("direct", "", true);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(network::get_network_settings()["mode"], "direct");
}

TEST(network_settings, proxy_variables_per_mode) {
    FakeHome home;
    home.env().set("HTTP_PROXY", "http://inherited:1");
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> proxy;     // every proxy variable of the child
        std::optional<std::string> no_proxy;  // NO_PROXY and no_proxy of the child
    };
    // Only an exact "direct", or "custom" with a non-blank url, changes anything. Direct clears
    // all six proxy variables and sets NO_PROXY to "*". Custom sets all six to the url exactly as
    // stored, spaces included, and exempts the local addresses. A missing file, "system", an
    // unknown mode such as "DIRECT", or a url made only of spaces leaves the child's environment
    // alone.
    const Case cases[] = {
        {"no file", "", "http://inherited:1", std::nullopt},
        {"system", R"({"mode":"system","url":"http://x"})", "http://inherited:1", std::nullopt},
        {"capital DIRECT acts as system", R"({"mode":"DIRECT"})", "http://inherited:1", std::nullopt},
        {"direct", R"({"mode":"direct"})", std::nullopt, "*"},
        {"custom", R"({"mode":"custom","url":" http://p:3128 "})", " http://p:3128 ", "localhost,127.0.0.1,::1"},
        {"custom with blank url", R"({"mode":"custom","url":"  "})", "http://inherited:1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file.empty()) fs::remove(settings_file(home));
        else put_settings(home, c.file);
        ChildCommand command;
        network::apply_proxy_env(command);
        // The inherited value marks the cases where apply_proxy_env must record no change at all.
        if (c.proxy && *c.proxy == "http://inherited:1") {
            // Untouched: the child inherits the program's environment.
            EXPECT_TRUE(command.env_changes.empty());
            EXPECT_EQ(command.effective_env("HTTP_PROXY"), c.proxy);
        } else {
            for (const char* name : kProxyNames) EXPECT_EQ(command.effective_env(name), c.proxy) << name;
            EXPECT_EQ(command.effective_env("NO_PROXY"), c.no_proxy);
            EXPECT_EQ(command.effective_env("no_proxy"), c.no_proxy);
        }
    }
}
