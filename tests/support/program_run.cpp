/*
 * Runs a build program to its end through run_process, collecting each stdout and stderr line into
 * a ProgramRun, and quotes a program path as one POSIX shell word.
 */
#include "support/program_run.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "common/process/child_runner.h"

namespace voxloom::testkit {

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& cwd) {
    ChildCommand command;
    command.program = program.string();
    command.args = args;
    if (!cwd.empty()) command.working_dir = cwd;
    ProgramRun run;
    RunOptions options;
    // Lines arrive without their newline, so one is appended to keep out and err as printed.
    options.on_stdout_line = [&](std::string_view line) { (run.out += line) += "\n"; };
    options.on_stderr_line = [&](std::string_view line) { (run.err += line) += "\n"; };
    options.deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    auto result = run_process(command, options);
    if (!result) throw std::runtime_error(result.error());
    const auto& status = result.value().status;
    // exit_code is empty when a signal ended the child: SIGKILL (9) gives 137; with neither value,
    // 128.
    run.code = status.exit_code ? *status.exit_code : 128 + status.signal.value_or(0);
    return run;
}

std::string command_word(const std::filesystem::path& program) {
    const std::string text = program.string();
    if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./,:+@%=") ==
        std::string::npos)
        return text;
    std::string word = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so a/b'c gives 'a/b'\''c'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace voxloom::testkit
