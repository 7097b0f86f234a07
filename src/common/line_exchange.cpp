/*
 * Runs one exchange: connect, set the time-outs, send the line and a line feed in full, then read
 * until the first line feed, the peer's close, or the size bound. Each failure returns an outcome
 * naming the stage it stopped at. A read failure keeps the bytes already read.
 */
#include "common/line_exchange.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/loopback_socket.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::line_client {
namespace {

// An error of 0 leaves system_error empty.
ExchangeOutcome failed(ExchangeStage stage, int error) {
    ExchangeOutcome outcome;
    outcome.stage = stage;
    if (error != 0) outcome.system_error = os_error_text(error);
    return outcome;
}

}  // namespace

ExchangeOutcome exchange_line(std::uint16_t port, const std::string& line, const ExchangeLimits& limits) {
    LoopbackConnection connection = connect_loopback(port, limits.connect_timeout);
    if (!connection.socket) {
        // The connection's own text and errno replace the empty ones, so callers can tell a
        // refused port from other failures.
        ExchangeOutcome outcome = failed(ExchangeStage::Connect, 0);
        outcome.system_error = connection.error;
        outcome.connect_error = connection.error_number;
        return outcome;
    }
    UniqueFd& socket = connection.socket;
    set_socket_timeouts(socket.get(), limits.read_timeout, limits.write_timeout);

    const std::string request = line + "\n";
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the process.
        const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            // An interrupted call sent nothing and is simply tried again.
            if (errno == EINTR) continue;
            return failed(ExchangeStage::Write, errno);
        }
        sent += static_cast<std::size_t>(n);
    }

    ExchangeOutcome outcome;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n == 0) {
            if (outcome.reply.empty()) return failed(ExchangeStage::ClosedEmpty, 0);
            return outcome;  // a last line without a line feed counts
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            // EAGAIN here is the read limit passing. The bytes read so far stay in the
            // outcome: some callers use a reply cut short by the limit.
            outcome.stage = ExchangeStage::Read;
            outcome.system_error = os_error_text(errno);
            return outcome;
        }
        // Bytes after the first line feed in the same chunk are dropped.
        const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<std::size_t>(n)));
        if (end != nullptr) {
            outcome.reply.append(buffer, static_cast<std::size_t>(end - buffer));
            return outcome;
        }
        outcome.reply.append(buffer, static_cast<std::size_t>(n));
        // Checked after each 8192-byte chunk, so the text may pass the bound by less than one
        // chunk before TooLong. A chunk that holds the line feed returns before this check.
        if (outcome.reply.size() > kMaxReplyBytes) return failed(ExchangeStage::TooLong, 0);
    }
}

}  // namespace voxloom::line_client
