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
// of zero is refused (no reply).
std::optional<Json> exchange(std::uint16_t port, const Json& request, const Timeouts& timeouts);

// The reply's text as read, for tests and tools: bytes up to the first line feed (or the
// end of the stream) without the line feed.
std::optional<std::string> exchange_raw(std::uint16_t port, const std::string& line, const Timeouts& timeouts);

// Parses a reply line: one trailing line feed dropped, white space around the value
// allowed, exactly one JSON value required.
std::optional<Json> parse_reply_line(std::string line);

// Whether a reply says its server cannot take the request now (`error_code` "busy": too
// many connections wait for it); nothing of the request was done, and it may be sent
// again later.
bool reply_says_busy(const Json& reply);

}  // namespace voxloom::line_client
