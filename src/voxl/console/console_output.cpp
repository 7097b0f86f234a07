#include "voxl/console/console_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/os_error.h"

namespace voxl {
namespace {

// The errno of the first failed write to standard output, 0 while none failed.
int first_stdout_errno = 0;

// A failed stdio write leaves only the stream's error mark, not its errno. A pipe whose
// reader has gone reports an error condition when polled for writing: that is the one
// cause voxl must tell apart.
int cause_of_unknown_failure() {
    pollfd probe{STDOUT_FILENO, POLLOUT, 0};
    if (::poll(&probe, 1, 0) == 1 && (probe.revents & POLLERR) != 0) return EPIPE;
    return EIO;
}

void remember_stdout_failure(int err) {
    if (first_stdout_errno == 0) first_stdout_errno = err != 0 ? err : cause_of_unknown_failure();
}

}  // namespace

void eprint_line(std::string_view text) {
    std::string line(text);
    line += '\n';
    // One write per line, so that lines of other writers cannot cut into it.
    (void)std::fwrite(line.data(), 1, line.size(), stderr);  // nothing to do when stderr is gone
}

void print_warning(std::string_view text) {
    eprint_line(std::string("voxl: warning: ") + std::string(text));
}

void print_error(std::string_view text) {
    eprint_line(std::string("voxl: error: ") + std::string(text));
}

void print_stdout(std::string_view text) {
    if (text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) remember_stdout_failure(errno);
}

std::optional<StdoutFailure> finish_stdout() {
    errno = 0;
    if (std::fflush(stdout) != 0) remember_stdout_failure(errno);
    // Writes through printf or std::cout that failed leave only the stream's error mark.
    if (std::ferror(stdout)) remember_stdout_failure(0);
    if (first_stdout_errno == 0) return std::nullopt;
    return StdoutFailure{voxloom::os_error_text(first_stdout_errno), first_stdout_errno == EPIPE};
}

}  // namespace voxl
