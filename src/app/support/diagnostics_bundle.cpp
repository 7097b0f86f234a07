#include "app/support/diagnostics_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "app/support/housekeeping_text.h"
#include "common/cloud_settings.h"
#include "common/config.h"
#include "common/engine_paths.h"
#include "common/env.h"
#include "common/files.h"
#include "common/folder_size.h"
#include "common/known_folders.h"
#include "common/network_settings.h"
#include "common/text.h"
#include "common/version.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxReadBytes = 1 << 20;
constexpr std::string_view kLinkHidden = "(链接已隐藏)";
constexpr std::string_view kKeywords[] = {"key", "token", "secret", "device", "relay", "password", "byok"};
// The secret-key prefix of the common cloud AI text services, and one cloud provider's
// access-key-id prefix.
constexpr std::string_view kKeyPrefixes[] = {"sk-", "AKIA"};

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && end < text.size()) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

// Full Unicode lower-casing is not needed for ASCII keywords: a lower-cased copy holds an
// ASCII keyword exactly where the ASCII-lower-cased copy does, except for the Kelvin sign
// (U+212A, lower-cased to k), which is taken as k too.
std::string lowered(std::string_view line) {
    std::string out = text::ascii_lower(line);
    for (std::size_t at; (at = out.find("\xE2\x84\xAA")) != std::string::npos;) out.replace(at, 3, "k");
    return out;
}

bool link_stop(char32_t c) { return text::is_white_space(c) || c == U'"' || c == U','; }

bool key_word_char(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_';
}

std::string folder_line(const std::string& label, const fs::path& folder) {
    const files::FolderSize size = files::folder_size(folder);
    return label + files::path_text(folder) + " (" + human_size(size.bytes) + " / " + std::to_string(size.files) + " 个文件)\n";
}

// Newest entry of the engine's logs folder, or nothing.
std::optional<fs::path> newest_engine_log(const fs::path& folder) {
    std::error_code ec;
    std::optional<fs::path> best;
    fs::file_time_type best_time{};
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code time_ec;
        const auto time = fs::last_write_time(it->path(), time_ec);
        if (!best || (!time_ec && time > best_time)) {
            best = it->path();
            best_time = time_ec ? fs::file_time_type{} : time;
        }
    }
    return best;
}

std::string config_block(const fs::path& file) {
    auto content = read_regular_tail(file, kMaxReadBytes);
    if (!content) return "(读取配置失败: " + content.error() + ")";
    return redact_config_lines(content.value());
}

// user and password of an address "scheme://user:pass@host" (a proxy's, a service's).
void add_url_secrets(const std::string& url, std::vector<std::string>& secrets) {
    const auto scheme_end = url.find("://");
    const std::size_t start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
    const auto at = url.find('@', start);
    if (at == std::string::npos || at > url.find_first_of("/?#", start)) return;  // an '@' of the path is no user
    const std::string userinfo = url.substr(start, at - start);
    // Each as written and percent-decoded, as a program that uses it writes it out.
    const auto add = [&secrets](const std::string& value) {
        secrets.push_back(value);
        if (std::string decoded = text::percent_decode(value); decoded != value) secrets.push_back(std::move(decoded));
    };
    add(userinfo);
    const auto colon = userinfo.find(':');
    if (colon != std::string::npos) {
        add(userinfo.substr(0, colon));
        add(userinfo.substr(colon + 1));
    }
}

void add_config_secrets(const fs::path& file, std::vector<std::string>& secrets) {
    auto content = read_regular_tail(file, kMaxReadBytes);
    const auto document = content ? json::parse(content.value()) : std::nullopt;
    if (!document || !document->is_object()) return;
    for (const char* key : {"cloud_byok_key", "device_id"})
        if (auto value = json::string_member(*document, key)) secrets.push_back(*value);
    if (auto base = json::string_member(*document, "cloud_byok_base")) add_url_secrets(*base, secrets);
}

// The variables whose whole value is a secret: voxl serve's API key and the installation's
// identifier the relay knows it by.
constexpr const char* kSecretVariables[] = {"VOXL_API_KEY", "VOXLOOM_CLOUD_DEVICE_ID"};
// The addresses that may carry credentials: the cloud service's, the model mirror's and the
// proxies the children inherit.
constexpr const char* kAddressVariables[] = {"VOXLOOM_CLOUD_BASE", "VOXLOOM_MODEL_MIRROR", "HTTP_PROXY",
                                             "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"};

fs::path roaming_config_file() {
    if (auto roaming = folders::roaming_data()) return *roaming / folders::kAppId / "config.json";
    if (auto temp = folders::private_temp()) return temp.value() / folders::kAppId / "config.json";
    return fs::path(folders::kAppId) / "config.json";
}

}  // namespace

std::string tail_lines(const fs::path& path, std::size_t count) {
    auto content = read_regular_tail(path, kMaxReadBytes);
    if (!content) return "(读取失败: " + content.error() + ")";
    if (!text::is_valid_utf8(content.value())) return "(读取失败: stream did not contain valid UTF-8)";
    std::vector<std::string> lines = split_lines(content.value());
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return joined(lines);
}

std::string redact_secrets_in_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("http://") || rest.starts_with("https://")) {
            out += kLinkHidden;
            while (pos < text.size()) {
                std::size_t next = pos;
                if (link_stop(text::decode_at(text, next))) break;
                pos = next;
            }
            continue;
        }
        bool masked = false;
        for (std::string_view prefix : kKeyPrefixes) {
            if (!rest.starts_with(prefix)) continue;
            out += "***";
            pos += prefix.size();
            while (pos < text.size()) {
                std::size_t next = pos;
                if (!key_word_char(text::decode_at(text, next))) break;
                pos = next;
            }
            masked = true;
            break;
        }
        if (masked) continue;
        std::size_t next = pos;
        text::decode_at(text, next);
        out.append(text.substr(pos, next - pos));
        pos = next;
    }
    return out;
}

std::string redact_config_lines(std::string_view text) {
    std::vector<std::string> lines = split_lines(text);
    for (std::string& line : lines) {
        const std::string lower = lowered(line);
        bool sensitive = false;
        for (std::string_view keyword : kKeywords) sensitive = sensitive || lower.find(keyword) != std::string::npos;
        if (!sensitive) {
            line = redact_secrets_in_text(line);
            continue;
        }
        const auto colon = line.find(':');
        std::string_view name = text::trim(std::string_view(line).substr(0, colon));
        while (!name.empty() && name.front() == '"') name.remove_prefix(1);
        while (!name.empty() && name.back() == '"') name.remove_suffix(1);
        line = "\"" + std::string(name) + "\": \"***\"";
    }
    return joined(lines);
}

std::string mask_values(std::string text, const std::vector<std::string>& secrets) {
    text = cloud::hide_keys(std::move(text), secrets);  // the long ones, and the runs of them
    for (const std::string& secret : secrets) {
        if (secret.size() < 4) continue;  // too short to tell from ordinary text
        for (std::size_t at = 0; (at = text.find(secret, at)) != std::string::npos; at += 3) text.replace(at, secret.size(), "***");
    }
    return text;
}

std::string mask_home(std::string text, const std::string& home) {
    std::string_view folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    if (folder.size() < 2) return text;
    const auto path_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(folder, pos)) != std::string::npos;) {
        const std::size_t end = at + folder.size();
        const bool starts = at == 0 || !path_char(text[at - 1]);
        const bool ends = end == text.size() || text[end] == '/' || !path_char(text[end]);
        out.append(text, pos, at - pos);
        out += starts && ends ? std::string("~") : std::string(folder);
        pos = end;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::vector<std::string> stored_secrets() {
    // The cloud keys wherever they come from: config.json, the environment, the key file.
    std::vector<std::string> secrets = cloud::known_cloud_keys();
    add_config_secrets(config::config_file_path(), secrets);
    add_config_secrets(roaming_config_file(), secrets);
    const Json network = network::load_network_settings();
    if (auto url = json::string_member(network, "url")) add_url_secrets(*url, secrets);
    for (const char* name : kSecretVariables)
        if (auto value = env::get_nonblank(name)) secrets.emplace_back(text::trim(*value));
    for (const char* name : kAddressVariables)
        if (auto value = env::get_nonblank(name)) add_url_secrets(*value, secrets);
    // Longer values first, so that a value holding a shorter one is masked whole.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return secrets;
}

BundleFacts gather_bundle_facts() {
    BundleFacts facts;
    facts.now_seconds = now_seconds();
    facts.version = kVersion;
    const auto program_folder = engine::program_dir();
    facts.install_dir = program_folder ? files::path_text(*program_folder) : ".";
    facts.engine_dir = engine::named_engine_dir();
    facts.models_root = config::models_root();
    const auto temp = folders::private_temp();
    if (temp) facts.temp_work_dir = temp.value() / "voxloom";
    const Json network = network::load_network_settings();
    facts.network_mode = json::string_member(network, "mode").value_or("system");
    facts.browser_cookies = network::browser_cookies_enabled();
    facts.program_log = logs_dir() / "Voxloom.log";
    facts.engine_logs = engine_logs_dir();
    facts.config_file = roaming_config_file();
    facts.secrets = stored_secrets();
    if (const auto home = folders::home()) facts.home = home->string();
    return facts;
}

std::string bundle_text(const BundleFacts& facts) {
    std::string text;
    text += "Voxloom 诊断包 / diagnostics bundle\n";
    text += std::string(40, '=') + "\n";
    text += "生成时间(UTC): " + format_timestamp(facts.now_seconds) + "\n";
    text += "应用版本: " + facts.version + "\n";
    text += "系统: linux x86_64\n";
    text += "安装目录: " + facts.install_dir + "\n";
    text += "引擎目录: " + files::path_text(facts.engine_dir) + "\n";
    text += folder_line("模型根: ", facts.models_root);
    text += folder_line("临时工作目录: ", facts.temp_work_dir);
    text += "网络出口: " + facts.network_mode + "\n";
    text += std::string("下载在线视频时读取浏览器登录状态: ") + (facts.browser_cookies ? "开" : "关") + "\n";
    text += "（链接、密钥、设备号已按隐私口径打码，主目录写作 ~）\n";
    text += "\n--- 应用日志（最后 150 行）---\n";
    text += tail_lines(facts.program_log, 150);
    text += "\n\n--- 引擎日志（最后 80 行）---\n";
    if (auto newest = newest_engine_log(facts.engine_logs)) {
        text += "（" + files::path_text(newest->filename()) + "）\n" + tail_lines(*newest, 80) + "\n";
    } else {
        text += "(没有引擎日志)\n";
    }
    text += "\n--- 配置（已脱敏）---\n";
    text += config_block(facts.config_file);
    text += "\n";
    return mask_home(mask_values(redact_secrets_in_text(text), facts.secrets), facts.home);
}

Result<Json> write_bundle(const BundleFacts& facts, const fs::path& folder) {
    const std::string text = bundle_text(facts);
    // The folder is held, walked from the top (made with its parents when missing): a link
    // another user put at it or at a folder above it is refused by its path, and the
    // bundle is written into the folder held, whatever is put at its name meanwhile.
    auto held = files::hold_folder(folder, true);
    if (!held) return make_error("创建输出目录失败: " + held.error());
    const std::string name = "Voxloom-diagnostics-" + compact_timestamp(now_seconds()) + ".txt";
    if (Status written = files::write_atomic_at(held.value().get(), name, text, 0600); !written)
        return make_error("写入诊断包失败: " + written.error());
    const fs::path file = folder / name;
    struct stat info {};
    const std::uint64_t bytes = ::fstatat(held.value().get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                                    ? static_cast<std::uint64_t>(info.st_size)
                                    : 0;
    return Json{{"ok", true}, {"path", files::path_text(file)}, {"bytes", bytes}};
}

// Never the shared temporary folder, where other users could read the bundle or have
// planted its name.
Result<fs::path> bundle_folder() {
    if (auto downloads = folders::user_dir(folders::UserDir::Downloads)) return *downloads;
    if (auto desktop = folders::user_dir(folders::UserDir::Desktop)) return *desktop;
    return folders::private_temp();
}

Result<Json> export_diagnostics() {
    auto folder = bundle_folder();
    if (!folder) return make_error("no folder for the diagnostics bundle: " + folder.error());
    return write_bundle(gather_bundle_facts(), folder.value());
}

}  // namespace voxloom::app
