#pragma once
// Who listens on a loopback port, and who holds the other end of a loopback connection.
// Before a program sends its token (and file paths) to a port, it makes sure the process
// at the other end runs as the same user: any user can listen on a free loopback port
// first. The system lists every TCP socket with the user id of its owner in /proc/net/tcp
// and /proc/net/tcp6; a connection that is not yet accepted is listed with the owner of
// its listener.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace voxloom::socket_owner {

// The owners of the listening sockets in one such table (the file's text) that accept a
// connection to 127.0.0.1:`port`: bound to 127.0.0.1 or to any address, in any form
// (0.0.0.0, ::, ::ffff:0.0.0.0, ::ffff:127.0.0.1).
std::vector<uid_t> listener_uids_in_table(std::string_view table, std::uint16_t port);

// The owners of the listeners of 127.0.0.1:`port`, from `proc_net`/tcp and tcp6 (an
// unreadable table adds none).
std::vector<uid_t> listener_uids(std::uint16_t port, const std::filesystem::path& proc_net = "/proc/net");

// Whether a listener of 127.0.0.1:`port` belongs to a user other than the effective user.
bool held_by_another_user(std::uint16_t port, const std::filesystem::path& proc_net = "/proc/net");

// One end of an IPv4 connection: the address as in_addr holds it (network byte order)
// and the port in host order.
struct Ipv4End {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// The owner of the socket in one such table whose local end is `remote` and whose remote
// end is `local`: the other end of our connection from `local` to `remote`. An IPv6 socket
// that talks to IPv4 through a mapped address (::ffff:a.b.c.d) counts as that IPv4 end.
std::optional<uid_t> peer_uid_in_table(std::string_view table, Ipv4End local, Ipv4End remote);

// The owner of the other end of the connected IPv4 TCP socket `socket`, from
// `proc_net`/tcp and tcp6; nothing when that end is not found on this machine.
std::optional<uid_t> peer_uid(int socket, const std::filesystem::path& proc_net = "/proc/net");

}  // namespace voxloom::socket_owner
