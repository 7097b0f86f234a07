#pragma once
// A release tree as root reaches it: by its path made absolute, a name at a time, following
// no link (a link on the way may be pointed anywhere by whoever may change the folder that
// holds it), and what root sees there for itself once an install says it is made.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/process/unique_fd.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// A tree's path as root judges it: absolute and without "." or "..", or a separator at its
// end. With no link on the way (root acts on no other path) it names what it names by its
// letters alone.
fs::path judged_path(const fs::path& tree);

// The folder `path` (absolute, as judged_path gives it) opened (O_PATH) a name at a time
// following no link; else the part of the path where that stopped, with the error.
struct OpenedWithoutLinks {
    UniqueFd folder;
    fs::path stopped_at;
    int error = 0;
};
OpenedWithoutLinks open_without_links(const fs::path& path);

// Which folder a path names.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// The tree an install starts from, as root holds it: the folder that holds the tree, open
// (O_PATH) and which folder that is, and which folder the tree is. Whoever may change the
// folders above may move that folder away and put another at its path meanwhile; root's
// descriptor still leads to the one it opened.
struct TreeAtStart {
    UniqueFd holder;
    FolderId holder_id;
    FolderId tree;
};

// The tree `tree` names now, reached as root reaches it; nothing when it cannot be.
std::optional<TreeAtStart> tree_at_start(const fs::path& tree);

// Why the folder `tree` names is not a release tree of `version` that an install put in
// the place of the tree `start` (held as the install began), with that tree set aside as
// `set_aside_as` (a name in the same folder): the folder that holds `tree` is no longer
// the one that held it then, the tree is still there, was not set aside by that name, or
// what stands at the name cannot be reached without a link, its VERSION (a file, not a
// link) does not say `version`, or it holds no Voxloom program; nothing when it is such a
// tree.
std::optional<std::string> not_installed_why(const fs::path& tree, const std::optional<TreeAtStart>& start,
                                             const fs::path& set_aside_as, const std::string& version);

}  // namespace voxloom::app
