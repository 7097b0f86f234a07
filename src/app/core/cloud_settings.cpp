/*
 * Stores the cloud translation settings (mode, own-key base, key and model) and a device
 * identifier in the config store. It builds the page's view of them with the key masked, and the
 * environment variables a server is started with. The relay mode is the fallback whenever the
 * stored mode is not exactly "byok".
 */
#include "app/core/cloud_settings.h"

#include "common/config.h"
#include "common/env.h"
#include "common/random.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr const char* kModeKey = "cloud_mode";
constexpr const char* kBaseKey = "cloud_byok_base";
constexpr const char* kKeyKey = "cloud_byok_key";
constexpr const char* kModelKey = "cloud_byok_model";
constexpr const char* kDeviceIdKey = "device_id";

constexpr std::size_t kMaskShownChars = 4;
// Keys shorter than nine characters are all stars, so a shown key always hides at least one middle
// character.
constexpr std::size_t kMaskAllBelow = 2 * kMaskShownChars + 1;

// The stored value, or "" when it is absent or equals the built-in one once trimmed.
std::string shown_unless_builtin(const std::optional<std::string>& stored, std::string_view builtin) {
    // Only the comparison trims: a stored value that differs from the built-in one is returned as
    // stored. The page sees "" to mean the built-in value is in use.
    if (!stored || text::trim(*stored) == builtin) return "";
    return *stored;
}

}  // namespace

Status save_cloud_settings(const std::string& mode, const std::string& base,
                           const std::optional<std::string>& key, const std::string& model) {
    // Any mode other than exactly "byok" is stored as "relay". The writes happen in order and stop
    // at the first failure; settings already written stay written.
    if (auto s = config::set_config_string(kModeKey, mode == "byok" ? "byok" : "relay"); !s) return s;
    if (auto s = config::set_config_string(kBaseKey, std::string(text::trim(base))); !s) return s;
    // A missing key leaves the stored one as it is. A present but blank key is stored as "".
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

    Json view = Json::object();
    // An unset mode reads as relay, matching cloud_env_vars, which also falls through to relay.
    view["mode"] = mode.value_or("relay");
    view["relay_base"] = kCloudRelayBase;
    view["byok_base"] = shown_unless_builtin(base, kCloudOwnKeyBase);
    view["byok_model"] = shown_unless_builtin(model, kCloudOwnKeyModel);
    view["has_key"] = key.has_value();
    view["key_masked"] = key ? key_mask(*key) : std::string();
    view["device_id"] = device_id();
    return view;
}

std::vector<std::pair<std::string, std::string>> cloud_env_vars() {
    // If any of these variables is set to a non-blank value, nothing is injected at all, not even
    // the parts it does not cover.
    for (const char* name : {"VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_BASE"}) {
        if (env::get_nonblank(name)) return {};  // the server works from what it inherits
    }
    // Own-key mode without a stored key gives an empty list rather than falling back to relay.
    if (config::get_config_string(kModeKey) == "byok") {
        auto key = config::get_config_string(kKeyKey);
        if (!key) return {};
        return {
            {"VOXLOOM_CLOUD_BASE", config::get_config_string(kBaseKey).value_or(kCloudOwnKeyBase)},
            {"VOXLOOM_CLOUD_KEY", *key},
            {"VOXLOOM_CLOUD_MODEL", config::get_config_string(kModelKey).value_or(kCloudOwnKeyModel)},
        };
    }
    return {
        {"VOXLOOM_CLOUD_BASE", kCloudRelayBase},
        {"VOXLOOM_CLOUD_DEVICE_ID", device_id()},
    };
}

// Example with a 12-character key: its first 4 characters, then 4 stars, then its last 4. A
// 9-character key shows 4, then 1 star, then 4. An 8-character key becomes 8 stars.
std::string key_mask(std::string_view key) {
    const std::size_t n = text::char_count(key);
    if (n < kMaskAllBelow) return std::string(n, '*');
    return text::first_chars(key, kMaskShownChars) + std::string(n - 2 * kMaskShownChars, '*') +
           text::last_chars(key, kMaskShownChars);
}

std::string device_id() {
    if (auto stored = config::get_config_string(kDeviceIdKey)) return *stored;
    std::string id = "vxo-" + random_hex(16);
    // A failed store is not an error: the new identifier serves this call, and the next
    // call, finding none stored, makes another.
    (void)config::set_config_string(kDeviceIdKey, id);
    return id;
}

}  // namespace voxloom::app
