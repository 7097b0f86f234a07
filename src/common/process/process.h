#pragma once
// Starting child processes, and the process-wide job that ends them.
//
// Every child runs in a process group of its own (its pid is the group id), with standard
// input from /dev/null unless a pipe is asked for, no inherited descriptors beyond the
// three standard ones, default signal dispositions and an empty signal mask. It is
// started from one long-lived thread of this layer and asks the kernel for SIGKILL when
// that thread (in practice: our program) ends.
//
// A ProcessJob ties groups to our program the way a kill-on-close job does elsewhere:
// close() kills every group in it, and when our program dies, however it dies, a small
// guardian process kills the groups that are still registered. The layer ignores SIGPIPE
// for the whole program, so that a write to a pipe whose reader is gone fails with EPIPE
// instead of ending us; children get the default disposition back.
//
// Threading: spawn_child may be called from any thread; the fork itself always happens on
// the layer's spawner thread. A ChildProcess may be waited for on one thread while another
// kills it. Nothing here installs a SIGCHLD handler or reaps children it did not start;
// code that calls waitpid(-1, ...) would steal exit statuses from this layer.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/process/child_command.h"
#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom {

class ProcessJob;

// Where a child's standard input comes from.
enum class InputMode { Null, Pipe };
// Where a child's standard output or standard error goes.
enum class OutputMode { Pipe, Inherit, Null };

struct SpawnOptions {
    InputMode stdin_mode = InputMode::Null;
    OutputMode stdout_mode = OutputMode::Pipe;
    OutputMode stderr_mode = OutputMode::Pipe;
    // The job the child's group joins at start, or none. The group is registered before
    // the child runs the program, so no grandchild can escape the job.
    ProcessJob* job = nullptr;
};

// How a child ended. Exactly one of the two fields is set, or neither when the status
// could not be read (someone else reaped the child).
struct ExitStatus {
    std::optional<int> exit_code;
    std::optional<int> signal;

    bool success() const { return exit_code == 0; }
    // "exit code 3", "killed by signal 9 (Killed)" or "exit status unknown", for logs.
    std::string describe() const;
    // From a status word of waitpid.
    static ExitStatus from_wait_status(int status);
};

// A started child. Shared: the job keeps a reference while the child is in it.
class ChildProcess {
public:
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The child's process group: equal to pid().
    pid_t pgid() const { return pid_; }

    // The parent's ends of the pipes chosen at start (invalid when the stream was not a
    // pipe or was taken already). Whoever takes one owns it; closing the stdin pipe is
    // how the child sees the end of its input.
    UniqueFd take_stdin();
    UniqueFd take_stdout();
    UniqueFd take_stderr();

    // Blocks until the child has ended, reaps it (once) and gives its status. Later
    // calls, from any thread, give the same status.
    ExitStatus wait();
    // The status when the child has ended (reaping it), nothing while it runs.
    std::optional<ExitStatus> try_wait();
    // Like wait(), but gives up after `timeout` and gives nothing then.
    std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);

    // Sends `signal` to every process in the child's group. Safe while another thread
    // waits: the child is not reaped while the signal is sent, so the group id cannot
    // have been handed to someone else. Also reaches what is left of the group after the
    // child itself has ended. False when no process received it.
    bool kill_group(int signal = SIGKILL);

private:
    friend class ChildLauncher;
    ChildProcess(pid_t pid, UniqueFd pidfd, UniqueFd in, UniqueFd out, UniqueFd err);
    // Reaps the child when it has ended; the caller holds mutex_.
    bool reap_if_ended_locked();

    const pid_t pid_;
    // A descriptor that becomes readable when the child ends (invalid on old kernels).
    UniqueFd pidfd_;
    UniqueFd stdin_, stdout_, stderr_;
    mutable std::mutex mutex_;
    std::optional<ExitStatus> status_;
};

// Starts `command`. The error text is "failed to start {program}: {system error}", with
// the program exactly as the command holds it. A bare program name is looked up in the
// PATH the child will see (the command's own PATH change counts); relative paths, in
// the program and in PATH, are taken from our current folder, not the child's. Our
// environment is read during the call: no other thread may change it (setenv) meanwhile.
Result<std::shared_ptr<ChildProcess>> spawn_child(const ChildCommand& command, const SpawnOptions& options = {});

// Starts `command` as a program of its own that outlives ours: a session of its own (so
// no group of ours, no terminal), no death signal, not in any job, its standard streams
// on /dev/null, and it is not our child (the system's reaper adopts it). Gives its pid,
// or, when the program could not be run, the error text of spawn_child ("failed to start
// {program}: {system error}"). Companion programs are started this way.
Result<pid_t> spawn_detached(const ChildCommand& command);

// Starts the layer's spawner thread and guardian process now rather than at the first
// use. Programs call it early in main: the guardian is a fork of the program, and a fork
// of a small program stays small.
void prepare_process_layer();

// A set of process groups ended together. Children join at start (SpawnOptions::job).
// The job keeps a reference to each child it holds until close(), pipe ends not taken
// from it included. A group of which nothing is left is dropped at the job's next start
// or close.
class ProcessJob {
public:
    ProcessJob() = default;
    // Closes the job, as the end of the program does.
    ~ProcessJob();
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // Sends SIGKILL to every group in the job, then reaps the children that started the
    // groups. The job stays usable: children started later join it as before.
    void close();

private:
    friend class ChildLauncher;
    struct Member {
        pid_t pgid;
        std::shared_ptr<ChildProcess> leader;  // empty once reaped by close()
    };
    // Spawner thread only: the group joins before its leader runs the program.
    void add_group(pid_t pgid);
    void attach_leader(pid_t pgid, const std::shared_ptr<ChildProcess>& leader);
    // A start that failed: forget the group again.
    void drop_group(pid_t pgid);
    // Forgets groups of which nothing is left; the caller holds mutex_.
    void sweep_locked();

    std::mutex mutex_;
    std::vector<Member> members_;
};

// The program's one job: the long-lived children (engine, translation server, model
// sidecar) join it, and closing it ends them all.
ProcessJob& process_job();

}  // namespace voxloom
