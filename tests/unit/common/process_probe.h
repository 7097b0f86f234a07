#pragma once
// Looking at processes from a test: is a pid gone, read a line from a child's pipe (and,
// from support/eventually.h, wait for something with a generous limit). Polls; never
// sleeps blindly.
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/process/child_command.h"
#include "support/eventually.h"

namespace voxloom::testkit {

// `sh -c SCRIPT sh PARAMS...`: the script reads its parameters as $1, $2...
inline ChildCommand shell_command(const std::string& script, std::vector<std::string> params = {}) {
    ChildCommand command;
    command.program = "sh";
    command.args = {"-c", script, "sh"};
    command.args.insert(command.args.end(), params.begin(), params.end());
    return command;
}

// Gone: no such process, or only a zombie that its (new) parent has not reaped yet.
inline bool process_gone(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // "pid (comm) S ...": the state follows the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X';
}

// One line (without its LF) from `fd`, or nothing at the end of the stream or when none
// came within `limit`.
inline std::optional<std::string> read_line(int fd, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

// Two pids on one line: "12 34".
inline std::optional<std::pair<pid_t, pid_t>> parse_pid_pair(const std::string& line) {
    std::istringstream in(line);
    long first = 0, second = 0;
    if (!(in >> first >> second) || first <= 0 || second <= 0) return std::nullopt;
    return std::pair<pid_t, pid_t>(static_cast<pid_t>(first), static_cast<pid_t>(second));
}

// A shell that starts a sleeping grandchild in its own process group, prints
// "<its pid> <grandchild pid>" and sleeps. It lives until someone kills it.
inline constexpr const char* kSleeperWithGrandchild = "sleep 300 & echo $$ $!; exec sleep 300";

}  // namespace voxloom::testkit
