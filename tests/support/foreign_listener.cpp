/*
 * Forks a child that, run as root, switches to user 65534 and listens on the given loopback
 * address. The child reports through two pipes: the ready pipe carries the bound port and then a
 * flag, and the report pipe carries every byte it receives. The parent reads received() from the
 * report pipe in non-blocking mode, and its destructor kills and reaps the child.
 */
#include "support/foreign_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace voxloom::testkit {
namespace {

constexpr uid_t kNobody = 65534;

// The flag follows the port the caller wrote, so the parent knows the child listens once it has
// read both 16-bit values. Connections are then accepted one at a time, without end, each copied
// to the report pipe until the peer closes.
[[noreturn]] void serve(int listener, int ready_fd, int report_fd) {
    const std::uint16_t ready = 1;
    (void)!::write(ready_fd, &ready, sizeof ready);
    ::close(ready_fd);
    for (;;) {
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        char buffer[4096];
        for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
            (void)!::write(report_fd, buffer, static_cast<std::size_t>(n));
        ::close(connection);
    }
}

}  // namespace

std::optional<std::string> foreign_listener_unavailable() {
    if (::geteuid() != 0) return "a listener of another user needs root to start";
    return std::nullopt;
}

ForeignListener::ForeignListener(const std::string& address) {
    if (auto why = foreign_listener_unavailable()) {
        error_ = *why;
        return;
    }
    sockaddr_storage addr{};
    socklen_t addr_size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        addr_size = sizeof *v4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        addr_size = sizeof *v6;
    } else {
        error_ = "not an address: " + address;
        return;
    }
    int ready[2], report[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // The socket is made by the new user, so the system lists it as theirs.
        ::close(ready[0]);
        ::close(report[0]);
        // The group is set first, since after setuid the child may no longer change it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        const int own = ::socket(addr.ss_family, SOCK_STREAM, 0);
        if (own < 0 || ::bind(own, reinterpret_cast<sockaddr*>(&addr), addr_size) != 0 || ::listen(own, 16) != 0)
            ::_exit(4);
        sockaddr_storage bound{};
        socklen_t bound_size = sizeof bound;
        ::getsockname(own, reinterpret_cast<sockaddr*>(&bound), &bound_size);
        const std::uint16_t port = ntohs(bound.ss_family == AF_INET6
                                             ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        (void)!::write(ready[1], &port, sizeof port);
        serve(own, ready[1], report[1]);
    }
    ::close(ready[1]);
    ::close(report[1]);
    report_fd_ = report[0];
    std::uint16_t port = 0, flag = 0;
    // Fails when fork failed or the child ended before writing both values: its exit closes the
    // last write end, since the parent's was closed above.
    if (pid_ < 0 || ::read(ready[0], &port, sizeof port) != sizeof port || ::read(ready[0], &flag, sizeof flag) != sizeof flag)
        error_ = "the listener did not start";
    ::close(ready[0]);
    port_ = port;
    ::fcntl(report_fd_, F_SETFL, O_NONBLOCK);
}

ForeignListener::~ForeignListener() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (report_fd_ >= 0) ::close(report_fd_);
}

std::string ForeignListener::received() {
    std::string bytes;
    char buffer[4096];
    // Because the descriptor is non-blocking, the loop ends after the bytes already in the pipe,
    // giving an empty string when there are none.
    for (ssize_t n; (n = ::read(report_fd_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace voxloom::testkit
