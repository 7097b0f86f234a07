#pragma once
// Work root does for another user in places that user may change: done by a process that
// holds that user's own credentials, so that whatever the user swaps in its way (a folder
// for a link, a name for another) the work reaches only what the user reaches. That process
// is this program started again in its helper mode (owner_helper_main): a program that
// begins afresh and becomes the owner's at once, with nothing of root's but the package it
// reads, rather than a copy of this one with its threads, and that ends as programs end.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/updates/install_step.h"
#include "app/updates/owner_tasks.h"
#include "common/result.h"

namespace voxloom::app {

struct Credentials {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // the supplementary groups
};

// The credentials of the user `uid`, as the system lists them (their group and the groups
// that name them). A user the system does not list has no groups of its own: it works
// under `path_group`, the group of what it owns, when the system names no group by that
// number (a named group could give what the user has not); else an error says why not.
Result<Credentials> credentials_of(uid_t uid, gid_t path_group);

// Runs `task` on the tree `where` in a process holding `who` (and nothing of this process's
// powers) and gives back its answer; `step` is called here as that process takes each step
// of an install. That process starts with an environment of its own, its standard streams
// on /dev/null, in a session of its own without a terminal, and no descriptor of this one's
// but a channel to it (owner_channel.h). It starts as root and takes the owner's
// credentials as its first step, which closes it to them (no tracing, no reading of its
// memory or descriptors), so that its owner never finds it open; it is handed its work (and
// the package) only once this process has seen that it is closed so and that no tracer of
// the owner's holds it. What it says is read strictly and bounded: only what that process
// itself wrote, and nothing after its answer; none of it reaches this process's own output.
// It ends when this one ends (and does nothing when this one has already ended as it
// starts). This one waits for it at most an hour for an install and ten minutes for other
// work, and ends it as soon as it is stopped or traced by its owner, or says what this one
// cannot read: an error then says how it ended, as it does when it could not be started or
// ended without an answer. The calling thread waits.
Result<std::string> run_as_owner(const Credentials& who, const OwnerTask& task, const std::filesystem::path& where,
                                 const InstallStepHook& step = {});

// The helper mode, for main() to call before anything else: when this program was started
// as the owner's process of run_as_owner, does its task and gives the exit code for main to
// return; else nothing (and this program may start such a process: one that never calls
// this is refused, as it would start itself to do something else).
std::optional<int> owner_helper_main(int argc, char** argv);

}  // namespace voxloom::app
