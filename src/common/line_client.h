#pragma once
// One request, one reply, as JSON: a compact JSON line written to a fresh loopback TCP connection
// and the first line of the answer read back. The speech engine and the translation
// server both speak it. Built on exchange_line (line_exchange.h), which also says why an
// exchange failed.
#include <chrono>
#include <cstdint>
#include <optional>

#include "common/json.h"

namespace voxloom::line_client {

struct Timeouts {
    std::chrono::milliseconds connect{2000};
    std::chrono::milliseconds read{2000};
    // Zero leaves writes without a limit.
    std::chrono::milliseconds write{5000};
};

// Sends `request` (compact, keys sorted, one line feed) to 127.0.0.1:`port` and gives the
// JSON value of the reply line, or nothing on any failure: refused or timed-out connect,
// a write or read failure before any byte, an empty line, text that is not exactly one
// JSON value. A read that fails after some bytes came uses those bytes. A read time-out
// of zero is refused (no reply). A reply that says the line did not come whole in time
// (reply_says_line_incomplete) has the request sent once more, on a fresh connection.
std::optional<Json> exchange(std::uint16_t port, const Json& request, const Timeouts& timeouts);

// Whether a reply says the server did not get the request line whole in time (its
// `error_code` is "line_incomplete": a client held off the processor between its connect
// and its write, on a starved machine): nothing of the request was done, and it may be sent
// again at once.
bool reply_says_line_incomplete(const Json& reply);

// The reply's text as read, for tests and tools: bytes up to the first line feed (or the
// end of the stream) without the line feed.
std::optional<std::string> exchange_raw(std::uint16_t port, const std::string& line, const Timeouts& timeouts);

// Parses a reply line: one trailing line feed dropped, white space around the value
// allowed, exactly one JSON value required.
std::optional<Json> parse_reply_line(std::string line);

// Whether a reply says its server cannot take the request now (`error_code` "busy": too
// many connections wait for it; or "line_incomplete", still so when the request was sent
// again); nothing of the request was done, and it may be sent again later.
bool reply_says_busy(const Json& reply);

}  // namespace voxloom::line_client
