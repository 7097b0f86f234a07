#pragma once
// What an update never replaces, the downloaded models and the Python runtime, given to the
// new tree by hard links (the old tree keeps them too) through folders held open, never by
// path: a kept folder may be another user's, who may change it meanwhile.
#include <filesystem>
#include <string>
#include <vector>

#include "app/updates/install_step.h"
#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// A group a kept entry had somewhere that its copy in the new tree could not take: the
// installer is not in it (a user updating their tree, or root as the tree's owner).
struct KeptGroup {
    std::string entry;  // the kept entry, as kKeptEntries names it
    std::string group;  // the group, by name or number
};

// The kept entries, relative to the tree.
inline constexpr const char* kKeptEntries[] = {"engine/models", "engine/python_embedded"};

// The kept entries of the tree `from` given to the new tree `to` (anything a package put
// there is replaced). `from` keeps its own: a tree that stops half-way still has them.
// Each path keeps its owner (where this process may give paths away), group (where it may
// give that group), mode and ACLs; a copy this process may not give its original's group
// takes its own, as any copy a user makes does, and `groups_not_kept` tells so.
Status share_kept(const fs::path& from, const fs::path& to, const InstallStepHook& step,
                  std::vector<KeptGroup>& groups_not_kept);

}  // namespace voxloom::app
