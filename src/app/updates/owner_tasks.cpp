/*
 * Names each task the owner's process can be given and performs it. Both lookups walk one table
 * linearly, and perform_owner_task switches on the kind to the matching tree operation, turning
 * its result into the text answer that OwnerTaskKind describes.
 */
#include "app/updates/owner_tasks.h"

#include <sys/types.h>

#include "app/updates/install_leftovers.h"
#include "app/updates/install_policy.h"
#include "app/updates/release_install.h"

namespace voxloom::app {
namespace {

struct TaskName {
    OwnerTaskKind kind;
    std::string_view name;
};

// Both lookups read only this table, so a kind missing here has an empty name.
constexpr TaskName kTaskNames[] = {
    {OwnerTaskKind::why_not, "why-not"},
    {OwnerTaskKind::foreign_group, "foreign-group"},
    {OwnerTaskKind::remove_leftovers, "remove-leftovers"},
    {OwnerTaskKind::remove_previous, "remove-previous"},
    {OwnerTaskKind::install, "install"},
};

}  // namespace

std::string_view owner_task_name(OwnerTaskKind kind) {
    for (const TaskName& task : kTaskNames)
        if (task.kind == kind) return task.name;
    return {};
}

std::optional<OwnerTaskKind> owner_task_kind(std::string_view name) {
    for (const TaskName& task : kTaskNames)
        if (task.name == name) return task.kind;
    return std::nullopt;
}

std::string perform_owner_task(const OwnerTask& task, const std::filesystem::path& where, const InstallStepHook& step) {
    switch (task.kind) {
    case OwnerTaskKind::why_not: return why_this_user_cannot_install(where).value_or(std::string());
    case OwnerTaskKind::foreign_group: {
        const std::optional<gid_t> group = foreign_tree_group(where);
        return group ? std::to_string(*group) : std::string();
    }
    case OwnerTaskKind::remove_leftovers: remove_install_leftovers_here(where); return {};
    case OwnerTaskKind::remove_previous: remove_previous_tree_here(where); return {};
    case OwnerTaskKind::install: {
        const InstallStatus installed = install_here(where, task.package, task.version, step);
        // The failure's number comes first, then its text: InstallFailure::package (2) with the
        // text "bad" gives "2bad". install_release reads only the first character as the kind, so
        // each kind must stay one digit.
        if (!installed) return std::to_string(static_cast<int>(installed.failure())) + installed.error();
        if (installed.groups_not_kept().empty()) return {};
        // The mark comes first so that a success with lines can be told apart from a failure,
        // whose answer starts with a digit.
        std::string answer(1, kInstalledMark);
        for (const KeptGroup& kept : installed.groups_not_kept()) answer += kept.entry + "\t" + kept.group + "\n";
        return answer;
    }
    }
    return {};
}

}  // namespace voxloom::app
