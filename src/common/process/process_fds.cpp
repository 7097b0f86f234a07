/*
 * Closes and renumbers descriptors for the process layer: move_above_standard_fds lifts one off
 * 0–2 so a fork child can place it there, and close_fds_from closes every descriptor from a number
 * up except one, using close_range with a bounded close loop as fallback.
 */
#include "common/process/process_fds.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace voxloom::process_internal {
namespace {

// Used only where close_range is missing (kernels before 5.9).
void close_range_by_loop(unsigned first, unsigned last, int keep) {
    struct rlimit limit {};
    unsigned max_fd = 65536;
    // The loop stops at the soft descriptor limit, or at 65536 when the limit is unlimited or
    // higher.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < max_fd)
        max_fd = static_cast<unsigned>(limit.rlim_cur);
    for (unsigned fd = first; fd <= last && fd < max_fd; ++fd)
        if (static_cast<int>(fd) != keep) ::close(static_cast<int>(fd));
}

void close_span(unsigned first, unsigned last, int keep) {
    if (first > last) return;
    if (::close_range(first, last, 0) != 0) close_range_by_loop(first, last, keep);
}

}  // namespace

int move_above_standard_fds(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

void close_fds_from(int first, int keep) {
    constexpr unsigned kLast = ~0U;
    const auto from = static_cast<unsigned>(first);
    // Also covers keep = -1. Example: first 3, keep 5 closes 3–4, then 6 upward.
    if (keep < first) {
        close_span(from, kLast, keep);
        return;
    }
    const auto kept = static_cast<unsigned>(keep);
    if (kept > from) close_span(from, kept - 1, keep);
    close_span(kept + 1, kLast, keep);
}

}  // namespace voxloom::process_internal
