/*
 * Tests the child-process layer with real programs. The tests cover spawn_child failures and their
 * messages, and how arguments, environment, working folder and standard streams reach the child.
 * They also cover exit statuses and waiting from several threads, and which processes a ProcessJob
 * or spawn_detached lets outlive their owner. Children are started through the local start helper,
 * read through the stdout pipe a child gets by default, and reaped with wait. Grandchildren and
 * detached starts are not our children, so they are watched with process_gone under eventually
 * rather than with waitpid.
 */
#include "common/process/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <thread>

#include "common/os_error.h"
#include "support/test_env.h"
#include "unit/common/process_probe.h"

namespace voxloom {
namespace {

using testkit::eventually;
using testkit::shell_command;
using testkit::parse_pid_pair;
using testkit::process_gone;
using testkit::read_line;

// Records a failure rather than aborting, and returns nullptr so that the caller's ASSERT_TRUE
// stops the test.
std::shared_ptr<ChildProcess> start(const ChildCommand& command, const SpawnOptions& options = {}) {
    auto started = spawn_child(command, options);
    if (!started) ADD_FAILURE() << started.error();
    return started ? started.value() : nullptr;
}

// All lines of the child's standard output.
std::vector<std::string> read_lines(ChildProcess& child) {
    // take_stdout hands the pipe over. read_line gives nothing at the end of the stream, which
    // ends the loop once the child closes its output, or after read_line's twenty-second limit if
    // it never does.
    UniqueFd out = child.take_stdout();
    std::vector<std::string> lines;
    while (auto line = read_line(out.get())) lines.push_back(*line);
    return lines;
}

// Starts a shell with a grandchild and gives (shell pid, grandchild pid).
std::pair<pid_t, pid_t> start_sleeper(ProcessJob& job, std::shared_ptr<ChildProcess>& child) {
    SpawnOptions options;
    // The job is set before the start, so the job owns the shell from the moment it runs.
    options.job = &job;
    child = start(shell_command(testkit::kSleeperWithGrandchild), options);
    if (!child) return {-1, -1};
    UniqueFd out = child->take_stdout();
    // The sleeper's first line is "<shell pid> <grandchild pid>". A missing line becomes an empty
    // string, which parses to no pair.
    auto pids = parse_pid_pair(read_line(out.get()).value_or(""));
    if (!pids) {
        ADD_FAILURE() << "the sleeper printed no pids";
        return {-1, -1};
    }
    return *pids;
}

TEST(process, start_failures_name_the_program_and_the_system_error) {
    testkit::TempDir dir;
    testkit::write_file(dir / "not-executable", "#!/bin/sh\n");
    ::chmod((dir / "not-executable").c_str(), 0644);
    struct Case {
        std::string program;
        std::optional<std::string> working_dir;
        int error;
    };
    // A failed exec, or a failed change into the working folder, reaches the parent as that step's
    // errno. A missing file or an empty name gives ENOENT. A file without execute permission, or a
    // folder, gives EACCES. A missing working folder gives ENOENT even though "true" exists.
    const Case cases[] = {
        {"/nonexistent/voxloom-tool", std::nullopt, ENOENT},
        {"voxloom-no-such-program", std::nullopt, ENOENT},
        {"", std::nullopt, ENOENT},
        {(dir / "not-executable").string(), std::nullopt, EACCES},
        {dir.path().string(), std::nullopt, EACCES},
        {"true", (dir / "missing-folder").string(), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ChildCommand command;
        command.program = c.program;
        if (c.working_dir) command.working_dir = *c.working_dir;
        auto started = spawn_child(command);
        ASSERT_FALSE(started.ok());
        // The message is "failed to start ", the program as given, ": ", and the system text for
        // the error.
        EXPECT_EQ(started.error(), "failed to start " + c.program + ": " + os_error_text(c.error));
    }
}

TEST(process, arguments_reach_the_program_unchanged) {
    // These are values a shell would expand, split or quote, plus an empty string and an
    // option-like "-n". printf prints each on its own line, so the lines match only if no shell
    // touched them.
    const std::vector<std::string> args = {"two words", "", "$HOME", "'quoted'", "*", "a;b", "-n"};
    ChildCommand command;
    command.program = "printf";
    command.args = {"%s\\n"};
    command.args.insert(command.args.end(), args.begin(), args.end());
    auto child = start(command);
    ASSERT_TRUE(child);
    EXPECT_EQ(read_lines(*child), args);
    EXPECT_TRUE(child->wait().success());
}

TEST(process, environment_working_folder_and_path_come_from_the_command) {
    testkit::TempDir dir;
    testkit::EnvGuard env;
    env.set("VOXLOOM_TEST_REMOVED", "still here");
    const auto bin = dir / "bin";
    const auto work = dir / "work";
    std::filesystem::create_directories(work);
    testkit::write_file(bin / "voxloom-test-tool",
                        "#!/bin/sh\necho \"$VOXLOOM_TEST_SET|${VOXLOOM_TEST_REMOVED-unset}|$(pwd -P)|$0\"\n");
    ::chmod((bin / "voxloom-test-tool").c_str(), 0755);

    ChildCommand command;
    command.program = "voxloom-test-tool";
    // The PATH set on the command is the one used to find the program; $0 shows the full path
    // found in bin.
    command.set_env("PATH", bin.string() + ":/usr/bin:/bin");
    command.set_env("VOXLOOM_TEST_SET", "set");
    // The variable is set in this process, so "unset" in the output proves remove_env keeps it out
    // of the child.
    command.remove_env("VOXLOOM_TEST_REMOVED");
    command.working_dir = work;
    auto child = start(command);
    ASSERT_TRUE(child);
    // pwd -P resolves links, so the expected folder is made canonical too.
    const std::vector<std::string> expected = {"set|unset|" + std::filesystem::canonical(work).string() + "|" +
                                               (bin / "voxloom-test-tool").string()};
    EXPECT_EQ(read_lines(*child), expected);
    EXPECT_TRUE(child->wait().success());
}

TEST(process, a_held_working_folder_is_where_the_child_starts_whatever_took_its_name) {
    // The folder is renamed away and a link to another folder put in its place before the
    // start: the child's relative writes still land in the folder held.
    testkit::TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "victim");
    // The descriptor is opened before the rename, so it keeps referring to the folder that becomes
    // "moved".
    UniqueFd held(::open((dir / "work").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(held);
    std::filesystem::rename(dir / "work", dir / "moved");
    std::filesystem::create_directory_symlink(dir / "victim", dir / "work");

    ChildCommand command = shell_command("echo written > out.txt");
    command.working_dir = dir / "work";  // the held folder takes its place
    // The write lands under "moved", where the held folder now is, and not in the victim that the
    // link at "work" points to.
    command.working_dir_fd = held.get();
    auto child = start(command);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->wait().success());
    EXPECT_EQ(testkit::read_file(dir / "moved" / "out.txt"), "written\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "victim" / "out.txt"));

    ChildCommand closed = shell_command("true");
    // An invalid descriptor fails the start with EBADF, reported like any other start failure and
    // naming the program.
    closed.working_dir_fd = 1000;  // no such descriptor
    auto refused = spawn_child(closed);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "failed to start sh: " + os_error_text(EBADF));
}

TEST(process, child_starts_clean_in_its_own_group) {
    // A descriptor without close-on-exec must still not reach the child.
    const int inherited = 50;
    UniqueFd opened(::open("/dev/null", O_RDONLY));
    UniqueFd leak(::dup2(opened.get(), inherited));
    ASSERT_EQ(leak.get(), inherited);
    // cat finishes only when its stdin ends, which the default /dev/null input does at once.
    auto child = start(shell_command(
        "if [ -e /proc/$$/fd/50 ]; then echo fd50-open; else echo fd50-closed; fi;"
        "cat; echo stdin-ended"));
    ASSERT_TRUE(child);
    const std::vector<std::string> lines = read_lines(*child);
    // The group is checked before the child is reaped.
    EXPECT_EQ(::getpgid(child->pid()), child->pid());
    EXPECT_EQ(child->pgid(), child->pid());
    EXPECT_TRUE(child->wait().success());
    EXPECT_EQ(lines, (std::vector<std::string>{"fd50-closed", "stdin-ended"}));  // stdin was /dev/null
}

TEST(process, child_gets_default_signal_handling) {
    // Read by the started program itself (a shell would reset its signal mask).
    ChildCommand command;
    command.program = "grep";
    // grep reads its own /proc status and prints the SigIgn and SigBlk lines, each holding a
    // hexadecimal mask.
    command.args = {"-E", "^(SigIgn|SigBlk):", "/proc/self/status"};
    auto child = start(command);
    ASSERT_TRUE(child);
    std::map<std::string, unsigned long long> masks;  // "SigBlk" -> bits
    for (const std::string& line : read_lines(*child))
        masks[line.substr(0, line.find(':'))] = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    EXPECT_TRUE(child->wait().success());
    ASSERT_EQ(masks.size(), 2u);
    // This program ignores SIGPIPE (the layer does so) and the spawner thread blocks every
    // signal; the child has neither.
    EXPECT_EQ(masks["SigIgn"] & (1ull << (SIGPIPE - 1)), 0u) << std::hex << masks["SigIgn"];
    EXPECT_EQ(masks["SigBlk"], 0u) << std::hex << masks["SigBlk"];
}

TEST(process, standard_input_pipe_and_null_outputs) {
    ChildCommand command;
    command.program = "cat";
    SpawnOptions options;
    // A stdin pipe lets the test feed cat. With stderr sent to /dev/null, there is no stderr pipe
    // to take.
    options.stdin_mode = InputMode::Pipe;
    options.stderr_mode = OutputMode::Null;
    auto child = start(command, options);
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->take_stderr().valid());
    {
        UniqueFd in = child->take_stdin();
        const std::string text = "hello\n";
        ASSERT_EQ(::write(in.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }  // closed: cat sees the end of its input
    EXPECT_EQ(read_lines(*child), std::vector<std::string>{"hello"});
    EXPECT_TRUE(child->wait().success());
}

TEST(process, exit_status_tells_code_or_signal) {
    struct Case {
        std::string script;
        std::optional<int> code;
        std::optional<int> signal;
        std::string description_start;
    };
    // describe is checked only by its start: "exit code N" for a normal exit and "killed by signal
    // N" for a signal, where 9 is SIGKILL and 15 is SIGTERM.
    const Case cases[] = {
        {"exit 0", 0, std::nullopt, "exit code 0"},
        {"exit 3", 3, std::nullopt, "exit code 3"},
        {"kill -KILL $$", std::nullopt, SIGKILL, "killed by signal 9"},
        {"kill -TERM $$", std::nullopt, SIGTERM, "killed by signal 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SpawnOptions quiet;
        quiet.stdout_mode = OutputMode::Null;
        auto child = start(shell_command(c.script), quiet);
        ASSERT_TRUE(child);
        const ExitStatus status = child->wait();
        EXPECT_EQ(status.exit_code, c.code);
        EXPECT_EQ(status.signal, c.signal);
        // Success means exit code 0. A signal death has no exit code, so it is never a success.
        EXPECT_EQ(status.success(), c.code == 0);
        EXPECT_EQ(status.describe().rfind(c.description_start, 0), 0u) << status.describe();
        // Asked again, from the cache.
        EXPECT_EQ(child->wait().exit_code, c.code);
        EXPECT_EQ(child->try_wait()->signal, c.signal);
    }
}

TEST(process, wait_on_one_thread_while_another_kills) {
    SpawnOptions quiet;
    quiet.stdout_mode = OutputMode::Null;
    auto child = start(shell_command("exec sleep 300"), quiet);
    ASSERT_TRUE(child);
    // While the child runs, try_wait gives nothing at once, and wait_for gives nothing after its
    // timeout.
    EXPECT_FALSE(child->try_wait());
    EXPECT_FALSE(child->wait_for(std::chrono::milliseconds(20)));

    ExitStatus seen_by_waiter;
    // The waiter blocks in wait while the main thread kills the group. Both must see the same
    // SIGKILL status, and the later wait_for returns it at once.
    std::thread waiter([&] { seen_by_waiter = child->wait(); });
    EXPECT_TRUE(child->kill_group(SIGKILL));
    waiter.join();
    EXPECT_EQ(seen_by_waiter.signal, SIGKILL);
    EXPECT_EQ(child->wait_for(std::chrono::seconds(1))->signal, SIGKILL);
}

TEST(process, closing_the_job_ends_its_children_and_grandchildren) {
    ProcessJob job;
    std::shared_ptr<ChildProcess> first, second;
    const auto [first_pid, first_grandchild] = start_sleeper(job, first);
    const auto [second_pid, second_grandchild] = start_sleeper(job, second);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first_pid, first->pid());
    EXPECT_FALSE(process_gone(first_grandchild));

    // close kills every child the job started, and their grandchildren too. The grandchildren are
    // not our children, so their end can only be seen by polling.
    job.close();

    // close() has reaped the children it started; the status stays for their owners.
    ASSERT_TRUE(first->try_wait());
    EXPECT_EQ(first->try_wait()->signal, SIGKILL);
    // second gets no try_wait first; wait must still return the status close collected.
    EXPECT_EQ(second->wait().signal, SIGKILL);
    EXPECT_TRUE(eventually([first_grandchild = first_grandchild, second_grandchild = second_grandchild] {
        return process_gone(first_grandchild) && process_gone(second_grandchild);
    }));
}

TEST(process, the_job_takes_children_again_after_close) {
    // process_job() gives the shared job. Closing it must not stop it from taking new children,
    // which a second close then kills.
    ProcessJob& job = process_job();
    std::shared_ptr<ChildProcess> before;
    start_sleeper(job, before);
    ASSERT_TRUE(before);
    job.close();
    EXPECT_EQ(before->wait().signal, SIGKILL);

    SpawnOptions in_job;
    in_job.job = &job;
    // Between the two closes, a child that ends on its own runs and exits normally inside the job.
    auto quick = start(shell_command("echo ok"), in_job);
    ASSERT_TRUE(quick);
    EXPECT_EQ(read_lines(*quick), std::vector<std::string>{"ok"});
    EXPECT_TRUE(quick->wait().success());

    std::shared_ptr<ChildProcess> after;
    const auto [after_pid, after_grandchild] = start_sleeper(job, after);
    ASSERT_TRUE(after);
    job.close();
    EXPECT_EQ(after->wait().signal, SIGKILL);
    EXPECT_TRUE(eventually([after_grandchild = after_grandchild] { return process_gone(after_grandchild); }));
}

TEST(process, children_in_the_job_die_when_their_parent_is_killed) {
    ChildCommand helper;
    // The helper program, named by a build macro, starts a child and a grandchild in its job and
    // prints both pids.
    helper.program = VOXLOOM_PROCESS_JOB_HELPER;
    auto parent = start(helper);
    ASSERT_TRUE(parent);
    UniqueFd out = parent->take_stdout();
    auto pids = parse_pid_pair(read_line(out.get()).value_or(""));
    ASSERT_TRUE(pids) << "the helper printed no pids";
    const auto [child, grandchild] = *pids;
    ASSERT_FALSE(process_gone(child));
    ASSERT_FALSE(process_gone(grandchild));

    // Only the helper is killed, with no chance to clean up; its child and grandchild must still
    // end.
    ASSERT_EQ(::kill(parent->pid(), SIGKILL), 0);
    EXPECT_EQ(parent->wait().signal, SIGKILL);

    EXPECT_TRUE(eventually([child = child] { return process_gone(child); })) << "child " << child;
    EXPECT_TRUE(eventually([grandchild = grandchild] { return process_gone(grandchild); })) << "grandchild " << grandchild;
}

TEST(process, a_detached_start_runs_in_its_own_session_on_null_streams_and_is_not_our_child) {
    testkit::TempDir dir;
    const auto report = dir / "report";
    // The shell's own streams, read from a subshell so that no redirection touches them.
    ChildCommand command = shell_command("r=$(ls -l /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 2>&1);"
                                         "printf '%s\\n' \"$r\" > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 300",
                                         {report.string()});
    auto started = spawn_detached(command);
    ASSERT_TRUE(started.ok()) << started.error();
    const pid_t pid = started.value();
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(report); }));
    // A session (and so a group) of its own, which it shares with nothing of ours: its
    // leader was the start's middle process, so it can never take a terminal.
    EXPECT_NE(::getsid(pid), ::getsid(0));
    EXPECT_NE(::getpgid(pid), ::getpgid(0));
    EXPECT_NE(::getsid(pid), pid);
    int status = 0;
    // waitpid with WNOHANG fails with ECHILD because the detached process was never our child.
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const std::string streams = testkit::read_file(report);
    // Three lines, one per standard stream, each a link to /dev/null.
    EXPECT_EQ(std::count(streams.begin(), streams.end(), '\n'), 3) << streams;
    std::size_t devnull = 0;
    // Counts the matches by moving past each one.
    for (std::size_t at = 0; (at = streams.find("-> /dev/null", at)) != std::string::npos; ++at) ++devnull;
    EXPECT_EQ(devnull, 3u) << streams;
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(eventually([&] { return process_gone(pid); }));
}

TEST(process, a_detached_start_that_cannot_run_reports_the_system_error) {
    testkit::TempDir dir;
    testkit::write_file(dir / "not-executable", "#!/bin/sh\n");
    ::chmod((dir / "not-executable").c_str(), 0644);
    // A failure to exec reaches the caller as an error carrying the errno, in the same message
    // form as spawn_child, instead of as a pid.
    const std::pair<std::string, int> cases[] = {
        {"/nonexistent/voxloom-companion", ENOENT},
        {(dir / "not-executable").string(), EACCES},
    };
    for (const auto& [program, error] : cases) {
        SCOPED_TRACE(program);
        ChildCommand command;
        command.program = program;
        auto started = spawn_detached(command);
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error(), "failed to start " + program + ": " + os_error_text(error));
    }
}

TEST(process, a_detached_child_outlives_its_parent_and_the_job) {
    ChildCommand helper;
    helper.program = VOXLOOM_PROCESS_JOB_HELPER;
    helper.args = {"detached"};
    auto parent = start(helper);
    ASSERT_TRUE(parent);
    UniqueFd out = parent->take_stdout();
    auto pids = parse_pid_pair(read_line(out.get()).value_or(""));
    ASSERT_TRUE(pids) << "the helper printed no pids";
    // With "detached", the helper prints a second line holding the pid of a process it started
    // detached.
    const std::string detached_line = read_line(out.get()).value_or("");
    ASSERT_FALSE(detached_line.empty()) << "the helper printed no detached pid";
    const pid_t detached = static_cast<pid_t>(std::stoi(detached_line));
    const pid_t job_child = pids->first;

    ASSERT_EQ(::kill(parent->pid(), SIGKILL), 0);
    EXPECT_EQ(parent->wait().signal, SIGKILL);
    EXPECT_TRUE(eventually([&] { return process_gone(job_child); })) << "job child " << job_child;
    // The job child is gone, so the guardian has killed every group it knew: the
    // detached one must be left.
    EXPECT_FALSE(process_gone(detached));
    ::kill(detached, SIGKILL);
    EXPECT_TRUE(eventually([&] { return process_gone(detached); }));
}

}  // namespace
}  // namespace voxloom
