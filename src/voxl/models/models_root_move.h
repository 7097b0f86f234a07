#pragma once
// `voxl models set-path <dir> [--no-move]`: chooses another models root and moves the
// model folders of the old one into it (a rename of the user's own folders, never a copy),
// putting them back when the new root cannot be saved, and naming the roads for what
// could not be moved.
#include <filesystem>

#include "voxl/console/command_args.h"
#include "voxl/console/global_options.h"

namespace voxl {

// The set-path sub-command: its folder is the first positional word. Exit codes 0, 1 and
// 2 (a usage error).
int models_set_path(const ParsedArgs& parsed, const GlobalOptions& globals);

// Whether two paths are the same as written: component by component, without resolving
// ("/a/b/" and "/a/b" are the same).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace voxl
