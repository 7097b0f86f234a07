#pragma once
// Where the program looks for its updates and the key their packages must be signed
// with. Data only: the update commands read it; nothing changes it at run time.
#include <array>
#include <string_view>

namespace voxloom::app {

struct UpdaterSettings {
    // Update manifests, asked in this order: the primary, then the fallback. https only,
    // no placeholders, so every check asks the same two addresses.
    std::array<std::string_view, 2> endpoints;
    // The public key of the minisign signature format, as the base64 of its two-line key
    // file (a comment naming the key id, then the key line).
    std::string_view pubkey;
    // The installer shows its progress and asks the user nothing.
    std::string_view install_mode;
};

// The key below is a placeholder made for this tree, whose secret half was discarded:
// until the maker's key replaces it, no package verifies and nothing is installed.
inline constexpr UpdaterSettings kUpdaterSettings{
    {"https://updates.voxloom.app/updates/latest.json", "https://updates-mirror.voxloom.app/updates/latest.json"},
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgN0U1QkM1RUMxNUQ1RjA2QgpSV1JyOE5VVjdNVmJmcTdWRmtOWmczc1ptcmt4"
    "ODVDeUxhNU5pdVNiVlRqditqaTVBWm1yWEZaRwo=",
    "passive",
};

}  // namespace voxloom::app
