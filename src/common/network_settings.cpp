/*
 * Reads and writes the per-user network.json, which holds the proxy mode, an optional proxy URL
 * and whether browser cookies may be used. network_settings_path picks the file's place.
 * load_network_settings reads it and falls back to an empty object on any failure, and the other
 * readers build on that load: apply_proxy_env edits a child's environment, browser_cookies_enabled
 * combines an environment override with the stored flag, and get_network_settings reports both.
 * set_network_settings writes the whole document atomically under a per-file lock with owner-only
 * permissions, and it keeps the old cookie flag when no new one is given.
 */
#include "common/network_settings.h"

#include <array>
#include <mutex>
#include <system_error>

#include "common/env.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/text.h"

namespace voxloom::network {
namespace {

// Both spellings are listed because programs differ in which one they read; "direct" clears all
// six and "custom" sets all six.
constexpr std::array<const char*, 6> kProxyVariables = {
    "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"};

// The file can carry proxy credentials in its URL: keep it private to the user.
constexpr unsigned kFileMode = 0600;

// Unknown or empty modes become "system", so set_network_settings writes only one of the three
// modes this code acts on.
std::string normalised_mode(const std::string& mode) {
    if (mode == "system" || mode == "direct" || mode == "custom") return mode;
    return "system";
}

}  // namespace

std::optional<fs::path> network_settings_path() {
    if (auto roaming = folders::roaming_data()) return *roaming / folders::kAppId / "network.json";
    auto temp = folders::private_temp();
    if (!temp) return std::nullopt;
    return temp.value() / folders::kAppId / "network.json";
}

Json load_network_settings() {
    static std::once_flag swept;  // a kill during an earlier run's write may have left some
    const auto path = network_settings_path();
    if (!path) return Json::object();
    // The sweep of leftover temporaries runs at most once per process, on the first call that has
    // a path; later loads skip it.
    std::call_once(swept, [&path] { files::remove_stale_temporaries(*path); });
    auto content = files::read_all(*path);
    if (!content) return Json::object();
    // A parse failure, like a missing file, gives an empty object, so each reader falls back to
    // its default: mode "system" and cookies on.
    auto parsed = json::parse(*content);
    return parsed ? *parsed : Json::object();
}

void apply_proxy_env(ChildCommand& command) {
    const Json settings = load_network_settings();
    // A missing or non-string mode counts as "system", which falls through both branches and
    // leaves the child's inherited proxy variables untouched.
    const std::string mode = json::string_member(settings, "mode").value_or("system");
    if (mode == "direct") {
        for (const char* name : kProxyVariables) command.remove_env(name);
        command.set_env("NO_PROXY", "*");
        command.set_env("no_proxy", "*");
    } else if (mode == "custom") {
        auto url = json::string_member(settings, "url");
        // A custom mode whose URL is missing or blank changes nothing, so the child keeps its
        // inherited environment, as in "system" mode.
        if (!url || text::is_blank(*url)) return;
        for (const char* name : kProxyVariables) command.set_env(name, *url);
        // Loopback is exempted so that a child still reaches local services directly rather than
        // through the proxy.
        command.set_env("NO_PROXY", "localhost,127.0.0.1,::1");
        command.set_env("no_proxy", "localhost,127.0.0.1,::1");
    }
}

bool browser_cookies_enabled() {
    // The variable can only switch cookies off; any other value, such as "1", falls through to the
    // stored flag.
    if (auto value = env::get("VOXLOOM_COOKIES_FROM_BROWSER")) {
        const std::string word = text::ascii_lower(text::trim(*value));
        if (word == "0" || word == "off" || word == "none") return false;
    }
    return json::bool_member(load_network_settings(), "browser_cookies").value_or(true);
}

Result<Json> set_network_settings(const std::string& mode, const std::string& url,
                                  std::optional<bool> browser_cookies) {
    const std::string stored_mode = normalised_mode(mode);
    const auto place = network_settings_path();
    if (!place) return make_error("创建配置目录失败: no configuration or private temporary folder");
    const fs::path& file = *place;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return make_error("创建配置目录失败: " + os_error_text(ec));

    // The lock spans both the read of the old cookie flag and the write, so two saves through this
    // lock cannot interleave between them.
    std::lock_guard guard(files::lock_for(file));
    // When no flag is given the stored one is kept (true if there is none), so saving only the
    // proxy does not reset it.
    const bool cookies = browser_cookies.has_value()
                             ? *browser_cookies
                             : json::bool_member(load_network_settings(), "browser_cookies").value_or(true);
    const Json document = {{"mode", stored_mode}, {"url", url}, {"browser_cookies", cookies}};
    // The url is stored as given even in "system" or "direct" mode; kFileMode keeps the file
    // readable by its owner only.
    if (auto written = files::write_atomic(file, json::to_settings_text(document), kFileMode); !written)
        return make_error("写入网络设置失败: " + written.error());
    return Json{{"ok", true}, {"mode", stored_mode}, {"browser_cookies", cookies}};
}

// Mode and url are reported as stored, without normalising. The cookie flag goes through
// browser_cookies_enabled, so the environment override shows here and the file is read a second
// time.
Json get_network_settings() {
    const Json settings = load_network_settings();
    return Json{{"ok", true},
                {"mode", json::string_member(settings, "mode").value_or("system")},
                {"url", json::string_member(settings, "url").value_or("")},
                {"browser_cookies", browser_cookies_enabled()}};
}

}  // namespace voxloom::network
