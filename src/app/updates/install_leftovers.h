#pragma once
// What installs leave beside a release tree, and its removal: the old trees set aside by
// swaps (kept while a program runs from them), and the downloads, staging folders and lock
// files of installs that ended without their clean-up (killed); root's downloads, which
// wait in its own temporary folder, too.
#include <filesystem>
#include <string>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// "<folder of the tree>/.<tree's name><suffix>": where an install keeps what it makes
// beside the tree.
fs::path tree_sibling(const fs::path& tree, const std::string& suffix);

// Where the old tree waits after a swap. An old tree still in use when a later install
// needs that place waits under "<that name>-N" instead.
fs::path previous_tree_path(const fs::path& tree);

// Where this process downloads a package for `tree`: beside it, or, for root, in root's
// own temporary folder.
Result<fs::path> package_download_path(const fs::path& tree);

// Whether anything an install leaves beside `tree` is there: an old tree, a download, a
// staging folder or a lock file (all named ".<tree's name>.…").
bool install_leftovers_beside(const fs::path& tree);

// Removes what installs that ended without their clean-up (killed) left beside `tree`:
// their downloads and staging folders, named with a process id that no longer runs, and
// a lock file nobody holds. remove_install_leftovers_here does it as this process (see
// on_behalf_of_owner).
void remove_install_leftovers(const fs::path& tree);
void remove_install_leftovers_here(const fs::path& tree);

// Removes the packages root downloaded into its own temporary folder by processes that no
// longer run (a root killed during an install leaves its package there). Nothing for other
// users, whose downloads wait beside the tree.
void remove_stale_root_packages();

// Whether a process runs from `folder`: a program of ours started from it, of any user
// (it holds the folder), or any process of this user whose executable lies in it.
bool programs_run_from(const fs::path& folder);

// Removes the old trees of earlier installs that no process runs from any more; those
// still in use stay for a later call. remove_previous_tree_here does it as this process.
void remove_previous_tree(const fs::path& tree);
void remove_previous_tree_here(const fs::path& tree);

}  // namespace voxloom::app
