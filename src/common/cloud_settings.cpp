#include "common/cloud_settings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/config.h"
#include "common/env.h"
#include "common/files.h"
#include "common/process/unique_fd.h"
#include "common/random.h"
#include "common/service_addresses.h"
#include "common/text.h"

namespace voxloom::cloud {
namespace {

constexpr const char* kModeKey = "cloud_mode";
constexpr const char* kBaseKey = "cloud_byok_base";
constexpr const char* kKeyKey = "cloud_byok_key";
constexpr const char* kModelKey = "cloud_byok_model";
constexpr const char* kDeviceIdKey = "device_id";

constexpr std::size_t kMaskShownChars = 4;
constexpr std::size_t kShortestHiddenKey = 6;
constexpr std::size_t kMaskAllBelow = 2 * kMaskShownChars + 1;
// A key file is a line of text; anything larger holds no key the engine would send.
constexpr off_t kMaxKeyFileBytes = 64 * 1024;

// The stored value, or "" when it is absent or equals the built-in one once trimmed.
std::string shown_unless_builtin(const std::optional<std::string>& stored, std::string_view builtin) {
    if (!stored || text::trim(*stored) == builtin) return "";
    return *stored;
}

// The host part of "host[:port][/path...]" names this computer.
bool is_loopback_authority(std::string_view rest) {
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (authority.find('@') != std::string_view::npos) return false;  // no credentials in a base
    std::string_view host = authority;
    if (host.starts_with("[")) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(":")) return false;
        host = host.substr(0, close + 1);
        return host == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    // 127.0.0.0/8 written as four decimal parts.
    int parts = 0;
    std::size_t pos = 0;
    while (pos <= host.size()) {
        const std::size_t dot = std::min(host.find('.', pos), host.size());
        const std::string_view part = host.substr(pos, dot - pos);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        if (std::stoi(std::string(part)) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        pos = dot + 1;
    }
    return parts == 4;
}

}  // namespace

Status save_cloud_settings(const std::string& mode, const std::string& base,
                           const std::optional<std::string>& key, const std::string& model) {
    if (auto checked = check_cloud_base(base); !checked) return checked;
    if (auto s = config::set_config_string(kModeKey, mode == "byok" ? "byok" : "relay"); !s) return s;
    if (auto s = config::set_config_string(kBaseKey, std::string(text::trim(base))); !s) return s;
    if (key) {
        if (auto s = config::set_config_string(kKeyKey, std::string(text::trim(*key))); !s) return s;
    }
    return config::set_config_string(kModelKey, std::string(text::trim(model)));
}

Json cloud_settings_view() {
    const auto mode = config::get_config_string(kModeKey);
    const auto key = config::get_config_string(kKeyKey);
    const auto base = config::get_config_string(kBaseKey);
    const auto model = config::get_config_string(kModelKey);

    const std::string relay = relay_base();
    Json view = Json::object();
    view["mode"] = mode.value_or(relay.empty() ? "byok" : "relay");  // as cloud_mode(), from one read
    view["relay_available"] = !relay.empty();
    view["relay_base"] = relay;
    view["byok_base"] = shown_unless_builtin(base, kCloudOwnKeyBase);
    view["byok_model"] = model.value_or("");  // the model the page shows is the one stored
    // What an empty base or model stands for, so the page can show where a key would go.
    view["byok_default_base"] = kCloudOwnKeyBase;
    view["byok_default_model"] = kCloudOwnKeyModel;
    view["has_key"] = key.has_value();
    view["key_masked"] = key ? key_mask(*key) : std::string();
    view["device_id"] = device_id();
    return view;
}

std::vector<std::pair<std::string, std::string>> cloud_env_vars() {
    for (const char* name : {"VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_BASE"}) {
        if (env::get_nonblank(name)) return {};  // the server works from what it inherits
    }
    const std::string relay = relay_base();
    if (cloud_mode() == "byok") {
        auto key = config::get_config_string(kKeyKey);
        if (!key) return {};
        return {
            {"VOXLOOM_CLOUD_BASE", config::get_config_string(kBaseKey).value_or(kCloudOwnKeyBase)},
            {"VOXLOOM_CLOUD_KEY", *key},
            {"VOXLOOM_CLOUD_MODEL", config::get_config_string(kModelKey).value_or(kCloudOwnKeyModel)},
            // So that a refused key is sent back to the settings page, not to the environment.
            {"VOXLOOM_CLOUD_KEY_ORIGIN", "settings"},
        };
    }
    if (relay.empty()) return {};
    return {
        {"VOXLOOM_CLOUD_BASE", relay},
        {"VOXLOOM_CLOUD_DEVICE_ID", device_id()},
    };
}

namespace {

// The key in the file VOXLOOM_CLOUD_KEY_FILE names, trimmed; nothing when it is unset, or
// the file is no regular file of at most 64 KiB of UTF-8 text, or holds only white space.
std::optional<std::string> key_file_key() {
    const auto name = env::get_nonblank("VOXLOOM_CLOUD_KEY_FILE");
    if (!name) return std::nullopt;
    // Read as the translation server reads it (links followed), but never waiting on a
    // FIFO or a device.
    UniqueFd fd(::open(std::string(text::trim(*name)).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxKeyFileBytes)
        return std::nullopt;
    auto content = files::read_all_of(std::move(fd));
    if (!content || !text::is_valid_utf8(*content)) return std::nullopt;
    const std::string_view key = text::trim(*content);
    if (key.empty()) return std::nullopt;
    return std::string(key);
}

}  // namespace

std::vector<std::string> known_cloud_keys() {
    std::vector<std::string> keys;
    if (auto stored = config::get_config_string(kKeyKey)) keys.emplace_back(text::trim(*stored));
    if (auto inherited = env::get_nonblank("VOXLOOM_CLOUD_KEY")) keys.emplace_back(text::trim(*inherited));
    if (auto in_file = key_file_key()) keys.push_back(std::move(*in_file));
    return keys;
}

namespace {

// The length of the longest run of `key`'s characters that starts at `text[at]`.
std::size_t key_run_at(std::string_view text, std::size_t at, std::string_view key) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start + longest < key.size(); ++start) {
        std::size_t n = 0;
        while (at + n < text.size() && start + n < key.size() && text[at + n] == key[start + n]) ++n;
        longest = std::max(longest, n);
    }
    return longest;
}

}  // namespace

std::string hide_keys(std::string text, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.size() < kShortestHiddenKey) continue;
        std::string out;
        out.reserve(text.size());
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t run = key_run_at(text, at, key);
            if (run >= kShortestHiddenKey) {
                out += "***";
                at += run;
            } else {
                out += text[at++];
            }
        }
        text = std::move(out);
    }
    return text;
}

std::string relay_base() {
    if (auto value = env::get_nonblank("VOXLOOM_TEST_RELAY_BASE")) {
        const std::string base(text::trim(*value));
        const std::string lower = text::ascii_lower(base);
        for (std::string_view scheme : {"http://", "https://"})
            if (lower.starts_with(scheme) && is_loopback_authority(std::string_view(lower).substr(scheme.size())))
                return base;
    }
    return std::string(services::kRelayBase);
}

bool relay_available() { return !relay_base().empty(); }

std::string cloud_mode() {
    return config::get_config_string(kModeKey).value_or(relay_available() ? "relay" : "byok");
}

std::string key_mask(std::string_view key) {
    const std::size_t n = text::char_count(key);
    if (n < kMaskAllBelow) return std::string(n, '*');
    return text::first_chars(key, kMaskShownChars) + std::string(n - 2 * kMaskShownChars, '*') +
           text::last_chars(key, kMaskShownChars);
}

std::string device_id() {
    // A failed store is not an error: the new identifier serves this call, and the next
    // call, finding none stored, makes another.
    return config::get_or_make_config_string(kDeviceIdKey, [] { return "vxo-" + random_hex(16); }).value;
}

Status check_cloud_base(std::string_view base) {
    const std::string_view trimmed = text::trim(base);
    if (trimmed.empty()) return {};
    const std::string lower = text::ascii_lower(trimmed);
    if (lower.starts_with("https://") && lower.size() > 8) return {};
    if (lower.starts_with("http://") && is_loopback_authority(lower.substr(7))) return {};
    return make_error("The base address must start with https:// (http:// is accepted only for this computer: "
                      "localhost, 127.0.0.1 or [::1]), so that the API key never travels in clear.");
}

}  // namespace voxloom::cloud
