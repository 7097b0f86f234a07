#pragma once
// The update manifest, a JSON object of our own:
//   {"version": "0.2.0", "notes": "...", "pub_date": "2026-12-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<.minisig text>"}}}
#include <string>
#include <string_view>

#include "common/result.h"

namespace voxloom::app {

inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

struct UpdateManifest {
    std::string version;
    std::string notes;
    std::string pub_date;
    std::string url;        // of this platform's package
    std::string signature;  // the package's minisign signature file, as text
};

// The manifest for this platform; an error says what is missing or wrong.
Result<UpdateManifest> parse_update_manifest(std::string_view text);

}  // namespace voxloom::app
