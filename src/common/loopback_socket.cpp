#include "common/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.h"
#include "common/socket_owner.h"

namespace voxloom {
namespace {

// Splits a millisecond count into whole seconds and leftover microseconds: 2500 ms gives tv_sec 2
// and tv_usec 500000, and zero gives an all-zero timeval, which the socket options read as no
// limit.
timeval to_timeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// The failure result for a system call: the socket stays invalid, error_number keeps the raw errno
// and error keeps its formatted text.
LoopbackConnection failed(int error) {
    LoopbackConnection connection;
    connection.error_number = error;
    connection.error = os_error_text(error);
    return connection;
}

}  // namespace

// addr is zero-initialised, so sin_port stays 0 and bind asks the kernel for any free port;
// getsockname then reads back the chosen port in network byte order.
Result<std::uint16_t> free_loopback_port() {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return make_error(os_error_text(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        return make_error(os_error_text(errno));
    return static_cast<std::uint16_t>(ntohs(addr.sin_port));
}

LoopbackConnection connect_loopback(std::uint16_t port, std::optional<std::chrono::milliseconds> connect_timeout) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return failed(errno);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect_timeout) {
        // On Linux SO_SNDTIMEO also bounds a blocking connect(); callers set the write limit after.
        const timeval tv = to_timeval(*connect_timeout);
        (void)::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);  // best effort
    }
    // Only an interrupted connect is retried; any other error, including running past the timeout
    // set above, ends the attempt with that errno.
    while (::connect(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        if (errno != EINTR) return failed(errno);
    // The other end of this very connection, whatever address its listener was bound to.
    const std::optional<uid_t> peer = socket_owner::peer_uid(socket.get());
    // An unknown peer uid is refused like a foreign one. Here error_number stays 0, and the socket
    // closes as it goes out of scope.
    if (!peer || *peer != ::geteuid()) {
        LoopbackConnection connection;
        connection.error = "port " + std::to_string(port) + " is held by another user's process";
        return connection;
    }
    LoopbackConnection connection;
    connection.socket = std::move(socket);
    return connection;
}

void set_socket_timeouts(int socket, std::chrono::milliseconds read, std::chrono::milliseconds write) {
    const timeval read_tv = to_timeval(read);
    const timeval write_tv = to_timeval(write);
    (void)::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &read_tv, sizeof read_tv);
    (void)::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &write_tv, sizeof write_tv);
}

}  // namespace voxloom
