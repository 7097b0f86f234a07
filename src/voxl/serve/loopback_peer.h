#pragma once
// The other end of a loopback TCP connection lives on this machine, in the system's table
// of sockets (sock_diag): whether a process still holds it tells a client that closed its
// socket (the end is left to the system, or gone) from one that only shut its writing
// side down and reads on, and its send queue holds what the client has written that has
// not reached the server yet. Nothing is sent to the client to find out.
#include <cstddef>

namespace voxl::serve {

enum class PeerSocket {
    Held,      // a process holds the client's socket
    Released,  // the client closed it: only the system keeps it for a while
    Unknown,   // not an IPv4 loopback connection, the system's table cannot be asked, or it
               // does not find the client's socket (a client counts as there then)
};

// The client's socket of the accepted IPv4 connection `fd`.
PeerSocket loopback_peer_socket(int fd);

// Bytes the client of the accepted IPv4 connection `fd` has written that have not reached
// `fd` yet (the system moves them as the server's socket makes room); 0 when there are
// none or the client's socket cannot be looked up.
std::size_t loopback_peer_bytes_on_the_way(int fd);

}  // namespace voxl::serve
