#pragma once
// One request line, one reply line on a fresh loopback TCP connection, telling why an
// exchange failed. line_client.h gives only "a reply or nothing"; callers that must say
// what went wrong (connect refused, connection closed without a reply, read time-out)
// use this one.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace voxloom::line_client {

// A reply line may carry a whole transcript with its segments; beyond this it is refused.
inline constexpr std::size_t kMaxReplyBytes = 256u * 1024 * 1024;

struct ExchangeLimits {
    // Nothing: the connect waits as long as the system lets it.
    std::optional<std::chrono::milliseconds> connect_timeout;
    // Zero leaves reads or writes without a limit.
    std::chrono::milliseconds read_timeout{0};
    std::chrono::milliseconds write_timeout{0};
};

// Where an exchange stopped.
enum class ExchangeStage {
    Done,         // `reply` holds the line
    Connect,      // no connection (or no socket), or the listener belongs to another user
    Write,        // the request could not be written whole
    Read,         // reading failed (time-out included) before a whole line came
    ClosedEmpty,  // the peer closed the connection before sending any byte
    TooLong,      // the reply passed kMaxReplyBytes without a line feed
};

struct ExchangeOutcome {
    ExchangeStage stage = ExchangeStage::Done;
    // The reply's bytes up to its first line feed (without it), or up to the end of the
    // stream when the peer closed after sending something; after a Read failure, the
    // bytes that came before it.
    std::string reply;
    // The system's text of the failure ("Connection refused (os error 111)"), if any.
    std::string system_error;
    // The errno of a failed connect (ECONNREFUSED: nothing listens on the port); 0 otherwise,
    // the other-user refusal included.
    int connect_error = 0;

    bool ok() const { return stage == ExchangeStage::Done; }
};

// Writes `line` and a line feed to 127.0.0.1:`port` and reads the reply's first line.
ExchangeOutcome exchange_line(std::uint16_t port, const std::string& line, const ExchangeLimits& limits);

}  // namespace voxloom::line_client
