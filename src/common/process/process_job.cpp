// ProcessJob: the groups that end together (declared in process.h).
#include <signal.h>

#include <algorithm>
#include <cerrno>

#include "common/process/process.h"
#include "common/process/process_guardian.h"

namespace voxloom {
namespace {

// True when no process of the group is left (not even one that waits to be reaped).
bool group_gone(pid_t pgid) { return ::kill(-pgid, 0) != 0 && errno == ESRCH; }

}  // namespace

ProcessJob::~ProcessJob() { close(); }

void ProcessJob::add_group(pid_t pgid) {
    {
        std::lock_guard lock(mutex_);
        sweep_locked();
        members_.push_back(Member{pgid, nullptr});
    }
    process_internal::guardian_watch(pgid);
}

void ProcessJob::attach_leader(pid_t pgid, const std::shared_ptr<ChildProcess>& leader) {
    std::lock_guard lock(mutex_);
    for (Member& m : members_)
        if (m.pgid == pgid) m.leader = leader;
    // Not found: a close() in between has already killed the group; the caller's handle
    // reaps the child.
}

void ProcessJob::drop_group(pid_t pgid) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(members_, [pgid](const Member& m) { return m.pgid == pgid; });
    }
    process_internal::guardian_unwatch(pgid);
}

void ProcessJob::sweep_locked() {
    std::erase_if(members_, [](const Member& m) {
        if (!group_gone(m.pgid)) return false;
        process_internal::guardian_unwatch(m.pgid);
        return true;
    });
}

void ProcessJob::close() {
    std::vector<Member> closing;
    {
        std::lock_guard lock(mutex_);
        sweep_locked();
        closing.swap(members_);
    }
    // Every group is killed before any leader is reaped: while its leader is not reaped
    // a group id cannot belong to anyone else.
    for (const Member& m : closing) ::kill(-m.pgid, SIGKILL);
    for (Member& m : closing) {
        if (m.leader) (void)m.leader->wait();  // status kept in the handle for its owner
        m.leader.reset();
    }
    // What is left of a group (a killed grandchild that its new parent has not reaped
    // yet) stays tracked until a later sweep finds it gone.
    std::lock_guard lock(mutex_);
    for (Member& m : closing) {
        if (group_gone(m.pgid)) process_internal::guardian_unwatch(m.pgid);
        else members_.push_back(std::move(m));
    }
}

ProcessJob& process_job() {
    // Never destroyed: when the program ends, the guardian ends what is left in it.
    static ProcessJob* job = new ProcessJob();
    return *job;
}

}  // namespace voxloom
