#pragma once
// Who listens on a loopback port. Before a program sends its token (and file paths) to
// a port, it makes sure the process that listens there runs as the same user: any user
// can listen on a free loopback port first. The system lists every TCP socket with the
// user id of its owner in /proc/net/tcp and /proc/net/tcp6.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace voxloom::socket_owner {

// The owners of the listening sockets in one such table (the file's text) that accept a
// connection to 127.0.0.1:`port`: bound to 127.0.0.1 or to any address (IPv4 or IPv6,
// the IPv4-mapped 127.0.0.1 included).
std::vector<uid_t> listener_uids_in_table(std::string_view table, std::uint16_t port);

// The owners of the listeners of 127.0.0.1:`port`, from `proc_net`/tcp and tcp6 (an
// unreadable table adds none).
std::vector<uid_t> listener_uids(std::uint16_t port, const std::filesystem::path& proc_net = "/proc/net");

// Whether a listener of 127.0.0.1:`port` belongs to a user other than the effective user.
bool held_by_another_user(std::uint16_t port, const std::filesystem::path& proc_net = "/proc/net");

}  // namespace voxloom::socket_owner
