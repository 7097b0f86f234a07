#pragma once
// The other end of a loopback TCP connection lives on this machine, in the system's table
// of sockets (sock_diag): whether a process still holds it tells a client that closed its
// socket (the end is left to the system, or gone) from one that only shut its writing
// side down and reads on. Nothing is sent to the client to find out.

namespace voxl::serve {

enum class PeerSocket {
    Held,      // a process holds the client's socket
    Released,  // the client closed it: only the system keeps it for a while, or nobody
    Unknown,   // not an IPv4 loopback connection, or the system's table cannot be asked
};

// The client's socket of the accepted IPv4 connection `fd`.
PeerSocket loopback_peer_socket(int fd);

}  // namespace voxl::serve
