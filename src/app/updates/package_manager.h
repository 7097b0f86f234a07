#pragma once
// Whether the system's package manager installed a folder. dpkg keeps, for each installed
// package, the list of the files and folders it put in place (info/NAME.list in its
// database); a folder that one of them names belongs to the package manager.
#include <filesystem>

namespace voxloom::app {

// dpkg's lists of installed files.
inline constexpr const char* kDpkgInfoDir = "/var/lib/dpkg/info";

// Whether a list in `dpkg_info` names `folder` (by that path or by another one that leads
// to the same folder, as /lib does to /usr/lib).
bool package_manager_lists(const std::filesystem::path& folder,
                           const std::filesystem::path& dpkg_info = kDpkgInfoDir);

}  // namespace voxloom::app
