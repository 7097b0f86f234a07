/*
 * Runs real shell commands through run_process and run_child. run_process hands each line of
 * standard output and standard error to its own callback and enforces a deadline. run_child
 * collects output lines, the first error lines and success. The cases cover line splitting with CR
 * and bad UTF-8, large output on both pipes at once, killing the whole process group at the
 * deadline, cleanup when a callback throws, and programs that cannot start. StderrCapture
 * redirects descriptor 2 to a file so that run_child's echo can be read back.
 */
#include "common/process/child_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "common/os_error.h"
#include "support/test_env.h"
#include "unit/common/process_probe.h"

namespace voxloom {
namespace {

using namespace std::chrono_literals;
using testkit::eventually;
using testkit::shell_command;
using testkit::parse_pid_pair;
using testkit::process_gone;

// Everything written to our standard error while it lives goes to a file instead.
class StderrCapture {
public:
    // saved_ keeps a duplicate of the real standard error. After dup2, the file's own descriptor
    // may close when the local UniqueFd ends, because descriptor 2 now refers to the file.
    StderrCapture() : saved_(::dup(STDERR_FILENO)) {
        UniqueFd file(::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        ::dup2(file.get(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    std::string finish() {
        restore();
        return testkit::read_file(dir_ / "stderr");
    }

private:
    // Resetting saved_ makes a second restore do nothing, so finish followed by the destructor
    // restores only once.
    void restore() {
        if (saved_) ::dup2(saved_.get(), STDERR_FILENO);
        saved_.reset();
    }
    testkit::TempDir dir_;
    UniqueFd saved_;
};

TEST(child_runner, lines_are_split_the_same_on_both_streams) {
    struct Case {
        std::string name;
        std::string raw;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"nothing", "", {}},
        {"last line without LF", "a", {"a"}},
        {"no empty line after the last LF", "a\n", {"a"}},
        {"two lines", "a\nb", {"a", "b"}},
        {"empty lines", "\n\n", {"", ""}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"only the CR before LF goes", "a\r\r\n", {"a\r"}},
        {"CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"CR at the very end stays", "tail\r", {"tail\r"}},
        {"line longer than a read", std::string(20000, 'x') + "\ny", {std::string(20000, 'x'), "y"}},
        {"bad UTF-8 is replaced", "bad\xff\xfe!\n\xe4\xb8\xad", {"bad\xEF\xBF\xBD\xEF\xBF\xBD!", "\xe4\xb8\xad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> out, err;
        RunOptions options;
        options.on_stdout_line = [&](std::string_view line) { out.emplace_back(line); };
        options.on_stderr_line = [&](std::string_view line) { err.emplace_back(line); };
        // printf '%s' writes the raw text with no added newline, the same bytes to both streams,
        // so every line break comes from the case itself.
        auto run = run_process(shell_command("printf '%s' \"$1\"; printf '%s' \"$1\" >&2", {c.raw}), options);
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_TRUE(run.value().status.success());
        EXPECT_FALSE(run.value().timed_out);
        EXPECT_EQ(out, c.lines);
        EXPECT_EQ(err, c.lines);
    }
}

TEST(child_runner, a_mebibyte_on_each_stream_is_read_whole) {
    // Standard error is filled first: a runner that read standard output to its end
    // before touching standard error would wait forever on a full pipe.
    const std::string out_line = "abcdefghijklmno", err_line = "ABCDEFGHIJKLMNO";  // 16 bytes with LF
    // (1 << 20) / 16 = 65536 lines. head -c 1048576 cuts exactly at a line end, so no partial line
    // reaches a handler and wrong stays 0.
    const std::size_t lines_per_mebibyte = (1u << 20) / (out_line.size() + 1);
    std::size_t out_count = 0, err_count = 0, wrong = 0;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) { line == out_line ? ++out_count : ++wrong; };
    options.on_stderr_line = [&](std::string_view line) { line == err_line ? ++err_count : ++wrong; };
    options.deadline = std::chrono::steady_clock::now() + 100s;  // only so that a hang fails
    // The first and last mebibytes go to standard error, giving 2 * 65536 error lines against
    // 65536 output lines.
    auto run = run_process(shell_command("yes \"$1\" | head -c 1048576 >&2; yes \"$2\" | head -c 1048576; "
                                 "yes \"$1\" | head -c 1048576 >&2",
                                 {err_line, out_line}),
                           options);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_FALSE(run.value().timed_out);
    EXPECT_TRUE(run.value().status.success());
    EXPECT_EQ(out_count, lines_per_mebibyte);
    EXPECT_EQ(err_count, 2 * lines_per_mebibyte);
    EXPECT_EQ(wrong, 0u);
}

TEST(child_runner, past_the_deadline_the_child_and_its_children_are_killed) {
    struct Case {
        std::string name;
        std::string script;
    };
    // In the second case the shell prints its own pid and the background sleep's, then replaces
    // itself with a sleep whose output goes to /dev/null. Both pipes reach end of file while the
    // child still runs, so the deadline must be kept without any output to wait on.
    const Case cases[] = {
        {"the group holds the pipes open", testkit::kSleeperWithGrandchild},
        {"the pipes are closed, the child runs on",
         "sleep 300 >/dev/null 2>&1 & echo $$ $!; exec sleep 300 >/dev/null 2>&1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::pair<pid_t, pid_t>> pids;
        RunOptions options;
        options.on_stdout_line = [&](std::string_view line) { pids = parse_pid_pair(std::string(line)); };
        options.deadline = std::chrono::steady_clock::now() + 2s;
        auto run = run_process(shell_command(c.script), options);
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_TRUE(run.value().timed_out);
        EXPECT_EQ(run.value().status.signal, SIGKILL);
        ASSERT_TRUE(pids) << "no pids before the deadline";
        EXPECT_TRUE(process_gone(pids->first));  // reaped by the runner
        // The grandchild is not a child of this process, so its disappearance after the group kill
        // is polled for rather than checked once.
        EXPECT_TRUE(eventually([&] { return process_gone(pids->second); })) << "grandchild " << pids->second;
    }
}

TEST(child_runner, a_throwing_handler_leaves_no_child_behind) {
    pid_t pid = -1;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) {
        pid = std::stoi(std::string(line));
        throw std::runtime_error("handler failed");
    };
    // exec makes the printed pid that of the sleep itself. The throw escapes run_process, and the
    // check after it needs the child already gone by then.
    EXPECT_THROW((void)run_process(shell_command("echo $$; exec sleep 300"), options), std::runtime_error);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(process_gone(pid));
}

TEST(child_runner, run_child_collects_lines_and_success) {
    struct Case {
        std::string name;
        std::string program;
        std::vector<std::string> args;
        std::vector<std::string> stdout_lines;
        std::string stderr_text;
        bool success;
    };
    // Output lines made only of whitespace are dropped, while other lines keep their spaces. Error
    // text keeps blank lines, joins lines with LF, drops the CR of each CR LF and has no trailing
    // LF.
    const Case cases[] = {
        {"nothing printed", "true", {}, {}, "", true},
        {"exit 1 keeps the output", "sh", {"-c", "echo out; echo err >&2; exit 1"}, {"out"}, "err", false},
        {"blank lines dropped, spaces kept",
         "printf",
         {"%s", "\n   \n  two words  \n\t\n\xe3\x80\x80\nlast"},
         {"  two words  ", "last"},
         "",
         true},
        {"CR LF on both streams, blank error lines kept",
         "sh",
         {"-c", "printf 'a\\r\\nb\\r\\n'; printf 'c\\r\\n\\r\\nd\\r\\n' >&2"},
         {"a", "b"},
         "c\n\nd",
         true},
        {"killed by a signal is no success", "sh", {"-c", "echo before; kill -KILL $$"}, {"before"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the echo flag. It is off here, so nothing reaches this process's
        // standard error.
        auto run = run_child(c.program, c.args, false);
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(run.value().stdout_lines, c.stdout_lines);
        EXPECT_EQ(run.value().stderr_text, c.stderr_text);
        EXPECT_EQ(run.value().success, c.success);
    }
}

TEST(child_runner, run_child_names_a_program_it_cannot_start) {
    // A bare name, a relative path and an absolute path all fail with ENOENT, and the message
    // names the program exactly as given.
    for (const std::string program : {"voxloom-no-such-program", "./voxloom-no-such-program", "/nonexistent/tool"}) {
        SCOPED_TRACE(program);
        auto run = run_child(program, {"--version"}, false);
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.error(), "failed to start " + program + ": " + os_error_text(ENOENT));
    }
}

TEST(child_runner, run_child_keeps_the_first_400_error_lines_and_echoes_every_nonblank_one) {
    // Lines "line 1" .. "line 1000", every tenth one blank.
    const std::string script =
        "i=1; while [ $i -le 1000 ]; do"
        "  if [ $((i % 10)) -eq 0 ]; then echo; else echo \"line $i\"; fi; i=$((i + 1));"
        " done >&2";
    std::string first_400, nonblank_echo;
    for (int i = 1; i <= 1000; ++i) {
        const std::string line = i % 10 == 0 ? "" : "line " + std::to_string(i);
        // The separator goes before every line after the first, so the expected text has no
        // trailing LF. 40 of these 400 lines are blank and stay, while the echo skips all 100
        // blank lines of the 1000.
        if (i <= 400) first_400 += (i > 1 ? "\n" : "") + line;
        if (!line.empty()) nonblank_echo += line + "\n";
    }
    for (bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        StderrCapture capture;
        auto run = run_child("sh", {"-c", script}, echo);
        // finish restores descriptor 2 before reading the file, and the destructor's later restore
        // then does nothing.
        const std::string echoed = capture.finish();
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(run.value().stderr_text, first_400);
        EXPECT_TRUE(run.value().stdout_lines.empty());
        EXPECT_TRUE(run.value().success);
        EXPECT_EQ(echoed, echo ? nonblank_echo : "");
    }
}

}  // namespace
}  // namespace voxloom
