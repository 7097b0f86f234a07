#include "voxl/serve/loopback_peer.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "common/process/unique_fd.h"

namespace voxl::serve {
namespace {

// What the system's table says of one TCP socket: the inode of the socket a process holds
// (0 when no process holds it) and the bytes in its send queue (written, not yet taken by
// the other end).
struct DiagAnswer {
    std::uint32_t inode = 0;
    std::uint32_t send_queue = 0;
};

// The device loopback traffic arrives on. A lookup names it: a socket bound to a device
// (SO_BINDTODEVICE, `curl --interface lo`) matches only a lookup on that device, and a
// socket bound to none matches a lookup on any.
unsigned loopback_device() {
    static const unsigned index = ::if_nametoindex("lo");
    return index;
}

// Looks up the TCP socket whose own address is `self` and whose peer is `other`: nothing
// when the system finds none, or cannot be asked.
std::optional<DiagAnswer> look_up_socket(const sockaddr_in& self, const sockaddr_in& other) {
    const voxloom::UniqueFd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diag) return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;  // one socket, named whole: no dump
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    message.request.id.idiag_sport = self.sin_port;
    message.request.id.idiag_dport = other.sin_port;
    message.request.id.idiag_src[0] = self.sin_addr.s_addr;
    message.request.id.idiag_dst[0] = other.sin_addr.s_addr;
    message.request.id.idiag_if = loopback_device();
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.get(), &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof message))
        return std::nullopt;
    // The answer is queued by the time sendto returns; the wait is only a safeguard.
    pollfd entry{diag.get(), POLLIN, 0};
    int ready = 0;
    do ready = ::poll(&entry, 1, 1000);
    while (ready < 0 && errno == EINTR);
    if (ready != 1) return std::nullopt;
    alignas(nlmsghdr) char reply[8192];
    const ssize_t got = ::recv(diag.get(), reply, sizeof reply, MSG_DONTWAIT);
    if (got <= 0) return std::nullopt;
    int left = static_cast<int>(got);
    for (auto* header = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type == NLMSG_ERROR) return std::nullopt;  // ENOENT: no such socket
        if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY && header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            return DiagAnswer{found->idiag_inode, found->idiag_wqueue};
        }
    }
    return std::nullopt;
}

// The client's socket of the accepted connection `fd`, looked up; nothing when `fd` is not
// an IPv4 connection from a loopback address.
std::optional<DiagAnswer> look_up_client(int fd) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return std::nullopt;
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
        (ntohl(peer.sin_addr.s_addr) >> 24) != 127)
        return std::nullopt;
    return look_up_socket(peer, local);
}

}  // namespace

PeerSocket loopback_peer_socket(int fd) {
    const auto client = look_up_client(fd);
    if (!client) return PeerSocket::Unknown;
    return client->inode != 0 ? PeerSocket::Held : PeerSocket::Released;
}

std::size_t loopback_peer_bytes_on_the_way(int fd) {
    const auto client = look_up_client(fd);
    return client ? client->send_queue : 0;
}

}  // namespace voxl::serve
