#include "voxl/serve/loopback_peer.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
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
// (0 when no process holds it), or the error of the lookup.
struct DiagAnswer {
    std::optional<std::uint32_t> inode;
    int error = 0;
};

// Looks up the TCP socket whose own address is `self` and whose peer is `other`.
DiagAnswer look_up_socket(const sockaddr_in& self, const sockaddr_in& other) {
    const voxloom::UniqueFd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diag) return DiagAnswer{std::nullopt, errno};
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
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.get(), &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof message))
        return DiagAnswer{std::nullopt, errno};
    // The answer is queued by the time sendto returns; the wait is only a safeguard.
    pollfd entry{diag.get(), POLLIN, 0};
    int ready = 0;
    do ready = ::poll(&entry, 1, 1000);
    while (ready < 0 && errno == EINTR);
    if (ready != 1) return DiagAnswer{std::nullopt, ready == 0 ? ETIMEDOUT : errno};
    alignas(nlmsghdr) char reply[8192];
    const ssize_t got = ::recv(diag.get(), reply, sizeof reply, MSG_DONTWAIT);
    if (got <= 0) return DiagAnswer{std::nullopt, got == 0 ? EPROTO : errno};
    int left = static_cast<int>(got);
    for (auto* header = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type == NLMSG_ERROR && header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)))
            return DiagAnswer{std::nullopt, -static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error};
        if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY && header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
            return DiagAnswer{static_cast<const inet_diag_msg*>(NLMSG_DATA(header))->idiag_inode, 0};
    }
    return DiagAnswer{std::nullopt, EPROTO};
}

}  // namespace

PeerSocket loopback_peer_socket(int fd) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return PeerSocket::Unknown;
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
        (ntohl(peer.sin_addr.s_addr) >> 24) != 127)
        return PeerSocket::Unknown;
    const DiagAnswer client = look_up_socket(peer, local);
    if (client.inode) return *client.inode != 0 ? PeerSocket::Held : PeerSocket::Released;
    if (client.error != ENOENT) return PeerSocket::Unknown;
    // The system says the same when it has no such table as when it has no such socket:
    // the table is there when it finds this end.
    const DiagAnswer own = look_up_socket(local, peer);
    return own.inode && *own.inode != 0 ? PeerSocket::Released : PeerSocket::Unknown;
}

}  // namespace voxl::serve
