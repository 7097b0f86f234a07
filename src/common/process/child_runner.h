#pragma once
// Running an outside tool to its end while both of its output streams are read line by
// line at the same time, so that a child that writes much to either never blocks.
//
// Lines: a line ends at LF, and a CR just before that LF is removed too; a last line
// without LF counts; a stream that ends with LF has no empty line after it. Lines that
// are not valid UTF-8 are handed on with each ill-formed sequence replaced by U+FFFD.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/process/child_command.h"
#include "common/process/process.h"
#include "common/result.h"

namespace voxloom {

using LineHandler = std::function<void(std::string_view line)>;

struct RunOptions {
    // Called on the calling thread for each line of the stream, in order, as soon as the
    // line is complete. A stream without a handler goes to /dev/null.
    LineHandler on_stdout_line;
    LineHandler on_stderr_line;
    // When the child has not ended by then, its whole process group is killed (SIGKILL)
    // and the result says it timed out. No deadline: the run lasts as long as the child.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // The job the child's group joins, if any.
    ProcessJob* job = nullptr;
    // Called on the calling thread once the child has started, before its output is read.
    std::function<void()> on_started;
};

struct RunResult {
    ExitStatus status;
    // The deadline passed and the group was killed; `status` then tells the kill.
    bool timed_out = false;
};

// Starts `command` (standard input from /dev/null), reads its output streams to their
// end, and waits for it. The only error is a failed start ("failed to start {program}:
// {system error}"). A handler that throws leaves the child killed and reaped, and the
// exception goes on to the caller.
Result<RunResult> run_process(const ChildCommand& command, const RunOptions& options = {});

// The result of run_child.
struct ChildOutput {
    // Every line of standard output that holds something other than white space, exactly
    // as read (spaces at either end kept), in order; unbounded.
    std::vector<std::string> stdout_lines;
    // The first kMaxKeptStderrLines lines of standard error, blank ones included, joined
    // with "\n" (no line end after the last); empty when nothing was kept.
    std::string stderr_text;
    // The child ended with exit code 0.
    bool success = false;
};

inline constexpr std::size_t kMaxKeptStderrLines = 400;

// Runs `program` (a path, or a bare name looked up in PATH) with `args` in our own
// environment and working folder, to its end, without a time limit. With `echo_stderr`,
// each non-blank standard-error line is also written to our standard error as it comes.
// The only error is "failed to start {program}: {system error}", with `program` exactly as
// passed; a child that fails still gives its ChildOutput (success false). With a `job`, the
// child's group joins it, so that what the child starts ends with our program too.
// `echo_as`, when given, turns each echoed line into what is shown (the kept lines are
// unchanged): an empty result shows nothing.
Result<ChildOutput> run_child(const std::string& program, const std::vector<std::string>& args, bool echo_stderr,
                              ProcessJob* job = nullptr,
                              const std::function<std::string(std::string_view)>& echo_as = {});
// The same for a command described whole (its working folder, say); the error names its
// program as it holds it.
Result<ChildOutput> run_child(const ChildCommand& command, bool echo_stderr, ProcessJob* job = nullptr,
                              const std::function<std::string(std::string_view)>& echo_as = {});

}  // namespace voxloom
