#include "common/line_exchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/os_error.h"
#include "common/socket_owner.h"
#include "common/process/unique_fd.h"

namespace voxloom::line_client {
namespace {

timeval to_timeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

ExchangeOutcome failed(ExchangeStage stage, int error) {
    ExchangeOutcome outcome;
    outcome.stage = stage;
    if (error != 0) outcome.system_error = os_error_text(error);
    return outcome;
}

}  // namespace

ExchangeOutcome exchange_line(std::uint16_t port, const std::string& line, const ExchangeLimits& limits) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return failed(ExchangeStage::Connect, errno);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (limits.connect_timeout) {
        // On Linux SO_SNDTIMEO also bounds a blocking connect(); the write limit is set after.
        const timeval tv = to_timeval(*limits.connect_timeout);
        (void)::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);  // best effort
    }
    while (::connect(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        if (errno != EINTR) return failed(ExchangeStage::Connect, errno);
    // Nothing (the token least of all) goes to a listener of another user.
    if (socket_owner::held_by_another_user(port)) {
        ExchangeOutcome outcome = failed(ExchangeStage::Connect, 0);
        outcome.system_error = "port " + std::to_string(port) + " is held by another user's process";
        return outcome;
    }

    // A limit that cannot be set leaves the socket without it; the exchange still works.
    const timeval read_tv = to_timeval(limits.read_timeout);
    const timeval write_tv = to_timeval(limits.write_timeout);
    (void)::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &read_tv, sizeof read_tv);
    (void)::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &write_tv, sizeof write_tv);

    const std::string request = line + "\n";
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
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
        const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<std::size_t>(n)));
        if (end != nullptr) {
            outcome.reply.append(buffer, static_cast<std::size_t>(end - buffer));
            return outcome;
        }
        outcome.reply.append(buffer, static_cast<std::size_t>(n));
        if (outcome.reply.size() > kMaxReplyBytes) return failed(ExchangeStage::TooLong, 0);
    }
}

}  // namespace voxloom::line_client
