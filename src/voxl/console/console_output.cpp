#include "voxl/console/console_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/os_error.h"
#include "common/text.h"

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

// Whether the streams are terminals: asked once, they stay what they were at the start.
bool stdout_is_terminal() {
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal;
}

bool stderr_on_terminal() {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return terminal;
}

void write_stdout(std::string_view text) {
    if (text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) remember_stdout_failure(errno);
}

}  // namespace

std::string terminal_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Line feeds and tabs lay the text out; the pieces between them are escaped.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of("\n\t", start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        out += voxloom::text::with_invalid_bytes_shown(voxloom::text::escape_controls(piece));
        if (end == std::string_view::npos) return out;
        out += text[end];
        start = end + 1;
    }
}

std::string stderr_text(std::string_view text) {
    return stderr_on_terminal() ? terminal_text(text) : std::string(text);
}

void eprint_line(std::string_view text) {
    std::string line = stderr_text(text);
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
    if (stdout_is_terminal())
        write_stdout(terminal_text(text));
    else
        write_stdout(text);
}

void print_stdout_exact(std::string_view text) { write_stdout(text); }

std::optional<StdoutFailure> finish_stdout() {
    errno = 0;
    if (std::fflush(stdout) != 0) remember_stdout_failure(errno);
    // Writes through printf or std::cout that failed leave only the stream's error mark.
    if (std::ferror(stdout)) remember_stdout_failure(0);
    if (first_stdout_errno == 0) return std::nullopt;
    return StdoutFailure{voxloom::os_error_text(first_stdout_errno), first_stdout_errno == EPIPE};
}

}  // namespace voxl
