#pragma once
// Where the program looks for its updates and the key their packages must be signed
// with: the build's settings (cmake/ServiceAddresses.cmake), empty unless the packager
// who owns an update server set them. Data only: the update commands read it; nothing
// changes it at run time.
#include <span>
#include <string_view>

#include "common/service_addresses.h"

namespace voxloom::app {

struct UpdaterSettings {
    // Update manifests, asked in this order: the primary, then the fallback (https only).
    std::span<const std::string_view> endpoints;
    // The public key of the minisign signature format, as the base64 of its two-line key
    // file (a comment naming the key id, then the key line).
    std::string_view pubkey;
    // The installer shows its progress and asks the user nothing.
    std::string_view install_mode;
};

inline constexpr UpdaterSettings kUpdaterSettings{services::kUpdateEndpoints, services::kUpdatePubkey, "passive"};

}  // namespace voxloom::app
