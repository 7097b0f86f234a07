#pragma once
// Work root does for another user in places that user may change: done in a child process
// that holds that user's own credentials, so that whatever the user swaps in its way (a
// folder for a link, a name for another) the work reaches only what the user reaches.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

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

// Runs `work` in a child process holding `who` (and nothing of this process's powers) and
// gives back the text it returned; an error when the child could not be started or ended
// without an answer. The calling thread waits for the child.
Result<std::string> run_as(const Credentials& who, const std::function<std::string()>& work);

}  // namespace voxloom::app
