#pragma once
// A loopback listener owned by another user, for the checks that refuse to talk to one:
// a child process that drops to the user "nobody" (65534) and listens on a loopback port.
// Only a program running as root can start one.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace voxloom::testkit {

// Why no listener of another user can start here (not root), or nothing when one can. A
// test skips only for this reason; a listener that then fails to start is a failure.
std::optional<std::string> foreign_listener_unavailable();

class ForeignListener {
public:
    // Starts the child and waits until it listens on `address` (IPv4 or IPv6 text, the
    // IPv4-mapped forms included) at a port the system picks. Check `error()` first.
    explicit ForeignListener(const std::string& address = "127.0.0.1");
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    // Empty when the listener runs; else why it does not.
    const std::string& error() const { return error_; }
    std::uint16_t port() const { return port_; }
    // The bytes the listener received on connections it accepted so far.
    std::string received();

private:
    pid_t pid_ = -1;
    int report_fd_ = -1;  // the child writes each received chunk here
    std::uint16_t port_ = 0;
    std::string error_;
};

}  // namespace voxloom::testkit
