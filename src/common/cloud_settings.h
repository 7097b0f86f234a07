#pragma once
// The cloud text service settings in config.json: the mode ("relay" through the maker's
// relay, or "byok" with the user's own endpoint, key and model), the view the settings
// page shows, the environment the translation server is started with, and the
// installation's device identifier.
//
// Every call reads config.json afresh. The key is stored as plain text in config.json,
// which is written readable by the user alone.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "common/service_addresses.h"

namespace voxloom::cloud {

// What an empty endpoint and model stand for in own-key mode: build settings, like the
// relay's base (services::kRelayBase, see relay_base()).
inline constexpr const char* kCloudOwnKeyBase = services::kOwnKeyBase.data();
inline constexpr const char* kCloudOwnKeyModel = services::kOwnKeyModel.data();

// The API keys this program knows of: the stored one, VOXLOOM_CLOUD_KEY of its own
// environment and the content of the file VOXLOOM_CLOUD_KEY_FILE names (those not blank,
// trimmed), for hiding them wherever a text could carry one.
std::vector<std::string> known_cloud_keys();

// `text` with each run of 6 or more characters of one of `keys` replaced by "***": the
// whole key, and any part of it a service echoes or a page splits. Keys shorter than that,
// and shorter runs, would mask ordinary words.
std::string hide_keys(std::string text, const std::vector<std::string>& keys);

// The relay's base: VOXLOOM_TEST_RELAY_BASE when it names a loopback address (a test points
// it at a service of its own; any other value is ignored), else the build's relay, which
// is "" in a build without one.
std::string relay_base();

// Whether this build (or a test) has a relay.
bool relay_available();

// The stored cloud_mode, else "relay" when there is a relay and "byok" when there is none.
std::string cloud_mode();

// The explanation given wherever relay mode is asked for in a build without a relay.
inline constexpr const char* kRelayUnavailable =
    "The Voxloom relay is not available in this build: set your own endpoint, key and model under "
    "Settings > Translation & Restore.";

// Refuses a base address a key would travel to in clear: anything but "https://...",
// except "http://" to this computer (localhost, 127.x.y.z, [::1]). A blank base passes
// (it stands for the built-in one).
Status check_cloud_base(std::string_view base);

// Checks the base (check_cloud_base; nothing is written when it fails), then writes cloud_mode ("byok" only for exactly "byok", else "relay"), then the trimmed base,
// key and model; a blank value removes its key. Without `key` the stored key stays.
// Stops at the first failed write and gives its error; earlier writes stay done.
Status save_cloud_settings(const std::string& mode, const std::string& base,
                           const std::optional<std::string>& key, const std::string& model);

// {byok_base, byok_default_base, byok_default_model, byok_model, device_id, has_key,
// key_masked, mode, relay_available, relay_base}. The mode is the stored one, else "relay"
// when there is a relay and "byok" when there is none. A stored base equal (trimmed) to
// the built-in one shows as ""; the two defaults are the built-in base and model that an
// empty field stands for. Never fails; makes and stores a device identifier when there is
// none.
Json cloud_settings_view();

// VOXLOOM_CLOUD_* pairs for the translation server, in order (both programs start theirs
// with them). None when the program's
// own environment already has VOXLOOM_CLOUD_KEY, VOXLOOM_CLOUD_KEY_FILE or
// VOXLOOM_CLOUD_BASE (not blank), in own-key mode without a stored key, and in relay mode
// without a relay (the server then explains what is missing).
std::vector<std::pair<std::string, std::string>> cloud_env_vars();

// "" for no key; n asterisks for up to 8 characters; else the first 4 characters,
// n - 8 asterisks and the last 4. Characters are Unicode scalar values.
std::string key_mask(std::string_view key);

// The stored identifier as stored, whatever its form; else a new "vxo-" + 32 lowercase
// hexadecimal digits from the system random source, stored when possible. Got or made
// under config.json's lock, so two first calls agree. Never fails.
std::string device_id();

}  // namespace voxloom::cloud
