#pragma once
// The diagnostics bundle: one text file a user can hand to support, describing the
// installation, with the tails of the program and engine logs and the configuration,
// every secret masked.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// The last `count` lines of a text file, joined by line feeds (no line feed after the
// last), or "(读取失败: {})". Reads a regular file only, at most its last 1 MiB.
std::string tail_lines(const std::filesystem::path& path, std::size_t count);

// Every line that, lower-cased, holds key, token, secret, device, relay, password or byok
// becomes "\"{name}\": \"***\""; the others pass through redact_secrets_in_text.
std::string redact_config_lines(std::string_view text);

// Links ("http://", "https://" up to white space, a double quote or a comma) become
// "(链接已隐藏)"; words from a cloud secret-key prefix ("sk-") or an access-key-id prefix
// ("AKIA") on become "***".
std::string redact_secrets_in_text(std::string_view text);

// Replaces every occurrence of each value (of 4 bytes or more) by "***", and every run of
// 6 or more of a value's characters (cloud::hide_keys): a key a service echoed in part.
std::string mask_values(std::string text, const std::vector<std::string>& secrets);

// Every occurrence of the home folder `home` as a whole path (not inside a longer path
// or name) becomes "~". A home of "/" or "" masks nothing.
std::string mask_home(std::string text, const std::string& home);

// The secrets the program knows: the cloud keys (cloud::known_cloud_keys: stored, in the
// environment or in the key file it names), the own-key API key, device identifier and the
// credentials in the own-key address of every config.json it reads, the proxy credentials
// of network.json, voxl serve's API key and the relay's device identifier of the
// environment, and the credentials in the addresses of the environment (the cloud service,
// the model mirror, the proxies).
std::vector<std::string> stored_secrets();

// What goes into the bundle, gathered by the caller.
struct BundleFacts {
    std::int64_t now_seconds = 0;
    std::string version;
    std::string install_dir;
    std::filesystem::path engine_dir;
    std::filesystem::path models_root;
    std::filesystem::path temp_work_dir;  // the "voxloom" temporary folder
    std::string network_mode;
    bool browser_cookies = true;
    std::filesystem::path program_log;
    std::filesystem::path engine_logs;  // the engine scripts' logs folder (never the engine folder)
    std::filesystem::path config_file;
    std::vector<std::string> secrets;
    std::string home;  // the user's home folder, shown as "~"
};

BundleFacts gather_bundle_facts();

// The whole text, masked, the home folder shown as "~".
std::string bundle_text(const BundleFacts& facts);

// Writes the bundle into `folder` (created when missing) as
// Voxloom-diagnostics-{compact time}.txt, mode 0600: {ok: true, path, bytes}.
// Errors: "创建输出目录失败: {}", "写入诊断包失败: {}".
Result<Json> write_bundle(const BundleFacts& facts, const std::filesystem::path& folder);

// Downloads, else the Desktop, else the private temporary folder; never the shared one.
Result<std::filesystem::path> bundle_folder();

Result<Json> export_diagnostics();

}  // namespace voxloom::app
