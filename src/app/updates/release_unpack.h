#pragma once
// Unpacking a release package into the folder of a new tree, refusing what a release never
// holds.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// Unpacks the .tar.gz `archive` into the empty folder `into`, which keeps its own mode (the
// package's "./" gives that of a first unpack). Refused, and nothing kept: absolute paths,
// "..", devices, FIFOs, hard links, setuid/setgid bits, members (the "./" too) that their
// group or every user may write, links whose target is absolute or holds "..", members
// below a link, more than `max_bytes` unpacked.
Status unpack_release(const fs::path& archive, const fs::path& into, std::uint64_t max_bytes);

// unpack_release for the package open as `package`, read from where it stands.
Status unpack_open_release(int package, const fs::path& into, std::uint64_t max_bytes);

// A folder's mode as the package gives it, whatever the umask of whoever installs; its
// owner may always write in it while the tree is made.
mode_t release_folder_mode(mode_t mode);

// Makes the folders of `relative` below `into` that are missing, with the mode of a
// release's folders (a package that lists a folder later gives it its own).
Status make_release_folders(const fs::path& into, const fs::path& relative);

}  // namespace voxloom::app
