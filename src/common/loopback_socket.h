#pragma once
// A TCP connection to a port on 127.0.0.1 that belongs to this user. Every loopback
// client of the programs (the engine's line protocol, Daxo's local HTTP service) opens
// its connection here: any user can listen on a free loopback port first, so nothing
// (a token least of all) is sent before the process at the other end of the connection
// is known to be ours.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom {

struct LoopbackConnection {
    UniqueFd socket;     // invalid on failure
    // Set when `socket` is invalid: the system's text ("Connection refused (os error 111)")
    // or "port N is held by another user's process".
    std::string error;
    // The errno of a failed socket() or connect(); 0 for the other-user refusal.
    int error_number = 0;
};

// Connects to 127.0.0.1:`port`, giving up after `connect_timeout` (nothing: as long as
// the system lets it), and refuses a connection whose other end belongs to another user.
LoopbackConnection connect_loopback(std::uint16_t port, std::optional<std::chrono::milliseconds> connect_timeout);

// A port the system hands out on 127.0.0.1 now (its listener is closed at once); the
// system's text when it hands out none.
Result<std::uint16_t> free_loopback_port();

// Sets the read and write limits of a connected socket (zero: no limit). A limit that
// cannot be set is left off: the exchange still works.
void set_socket_timeouts(int socket, std::chrono::milliseconds read, std::chrono::milliseconds write);

}  // namespace voxloom
