/*
 * Runs a loopback TCP server on one thread. It accepts a connection at a time, reads one line,
 * records it under the mutex, sends the handler's reply and closes the connection. ReservedPort
 * shares the bind helper but never listens.
 */
#include "support/line_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace voxloom::testkit {
namespace {

// A socket bound to a free port of 127.0.0.1 (SO_REUSEADDR set), and that port.
UniqueFd bind_free_port(std::uint16_t* port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    // The zeroed port asks the system for a free one, which getsockname reads back.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

int listen_on_free_port(std::uint16_t* port) {
    UniqueFd fd = bind_free_port(port);
    if (::listen(fd.get(), 16) != 0) throw std::runtime_error("listen failed");
    // release gives the descriptor to LineServer, whose destructor closes it.
    return fd.release();
}

}  // namespace

LineServer::LineServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = listen_on_free_port(&port_);
    thread_ = std::thread([this] { serve(); });
}

LineServer::~LineServer() {
    // The flag is set before shutdown; even if the thread is not woken, the 100 ms poll limit
    // brings serve back to the flag, so join returns.
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
}

std::vector<std::string> LineServer::requests() const {
    std::lock_guard guard(mutex_);
    return requests_;
}

void LineServer::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Another test's stray connection to this port (one it took for a free one) must
        // not hold the one serving thread, and with it the client under test, for ever.
        timeval read_limit{10, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &read_limit, sizeof read_limit);
        // A line ends at a line feed, end of file, an error or the 10 s receive limit, so a client
        // that sends no line feed is recorded with what it sent.
        std::string line;
        char c;
        while (::recv(client, &c, 1, 0) == 1 && c != '\n') line += c;
        {
            std::lock_guard guard(mutex_);
            requests_.push_back(line);
        }
        const std::string reply = handler_(line);
        // An empty reply sends nothing, and the client only sees the connection close.
        if (!reply.empty()) ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

ReservedPort::ReservedPort() { fd_ = bind_free_port(&port_); }

}  // namespace voxloom::testkit
