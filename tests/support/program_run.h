#pragma once
// Runs a program of the build (voxl, curl, ...) to its end and keeps what it printed.
#include <filesystem>
#include <string>
#include <vector>

namespace voxloom::testkit {

struct ProgramRun {
    int code = -1;  // the exit code, or 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// Gives up (throws) when the program cannot start or runs longer than five minutes.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& cwd = {});

// How the commands voxl prints name the voxl at `program` when it was run by its path and
// the PATH leads to no voxl or another one: the path as one word of a POSIX shell.
std::string command_word(const std::filesystem::path& program);

}  // namespace voxloom::testkit
