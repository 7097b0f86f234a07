#pragma once
// network.json: how children that reach the internet find a proxy, and whether yt-dlp may
// read the browser's login cookies. Its place does not follow VOXLOOM_CONFIG_DIR.
#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/process/child_command.h"
#include "common/result.h"

namespace voxloom::network {

namespace fs = std::filesystem;

// com.voxloom.app/network.json in the roaming data folder, else in the private temporary
// folder; none when neither can be had (never the shared temporary folder, where another
// user could plant a proxy).
std::optional<fs::path> network_settings_path();

// The parsed file (any JSON value), or an empty object when it is missing or invalid.
Json load_network_settings();

// Puts the proxy variables of the settings on a child command: "direct" removes the six
// proxy variables and sets NO_PROXY/no_proxy to "*"; "custom" with a non-blank url sets
// them to the url and exempts loopback; anything else changes nothing.
void apply_proxy_env(ChildCommand& command);

// VOXLOOM_COOKIES_FROM_BROWSER "0"/"off"/"none" (any case, trimmed) says no; else the
// stored switch; else yes.
bool browser_cookies_enabled();

// The settings page's two operations. Both answer a JSON object with "ok": true.
Result<Json> set_network_settings(const std::string& mode, const std::string& url,
                                  std::optional<bool> browser_cookies);
Json get_network_settings();

}  // namespace voxloom::network
