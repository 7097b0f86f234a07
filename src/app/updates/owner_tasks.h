#pragma once
// The work on a release tree that root leaves to the tree's owner, named so that a process
// of the owner's own (see owner_process.h) can be told which to do.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/updates/install_step.h"

namespace voxloom::app {

enum class OwnerTaskKind {
    why_not,           // why this user cannot install (why_this_user_cannot_install): "" or the text
    foreign_group,     // foreign_tree_group: "" or the group's number
    remove_leftovers,  // remove_install_leftovers_here: ""
    remove_previous,   // remove_previous_tree_here: ""
    install,           // the install (install_here): "" when made; kInstalledMark, then a line
                       // "<entry>\t<group>" per group a kept entry could not keep; or the
                       // failure's kind as a digit, then its text
};

inline constexpr char kInstalledMark = '+';

struct OwnerTask {
    OwnerTaskKind kind;
    std::string version{};  // install: the version the package must be of
    int package = -1;     // install: the package, open for reading
};

// The name a task goes by on the command line of the owner's process, and back.
std::string_view owner_task_name(OwnerTaskKind kind);
std::optional<OwnerTaskKind> owner_task_kind(std::string_view name);

// Does `task` on the tree `where` as this process, calling `step` before each step of an
// install, and gives back its answer (see OwnerTaskKind).
std::string perform_owner_task(const OwnerTask& task, const std::filesystem::path& where, const InstallStepHook& step);

}  // namespace voxloom::app
