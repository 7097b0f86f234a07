#include "common/line_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace voxloom::line_client {
namespace {

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

timeval to_timeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

bool connect_with_timeout(int fd, std::uint16_t port, std::chrono::milliseconds timeout) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    timeval tv = to_timeval(timeout);
    // On Linux SO_SNDTIMEO also bounds a blocking connect().
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool write_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<Json> parse_reply_line(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return json::parse(line);
}

std::optional<std::string> exchange_raw(std::uint16_t port, const std::string& line, const Timeouts& timeouts) {
    if (timeouts.read.count() <= 0) return std::nullopt;
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return std::nullopt;
    if (!connect_with_timeout(socket.fd(), port, timeouts.connect)) return std::nullopt;

    const timeval read_tv = to_timeval(timeouts.read);
    const timeval write_tv = to_timeval(timeouts.write);  // zero: no limit
    if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &read_tv, sizeof read_tv) != 0 ||
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &write_tv, sizeof write_tv) != 0)
        return std::nullopt;

    if (!write_all(socket.fd(), line + "\n")) return std::nullopt;

    std::string reply;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (reply.empty()) return std::nullopt;
            break;  // use what came before the failure
        }
        const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<std::size_t>(n)));
        if (end != nullptr) {
            reply.append(buffer, static_cast<std::size_t>(end - buffer));
            return reply;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxReplyBytes) return std::nullopt;
    }
    return reply;
}

std::optional<Json> exchange(std::uint16_t port, const Json& request, const Timeouts& timeouts) {
    auto line = exchange_raw(port, json::to_compact(request), timeouts);
    if (!line) return std::nullopt;
    return parse_reply_line(std::move(*line));
}

}  // namespace voxloom::line_client
