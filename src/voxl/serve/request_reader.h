#pragma once
// Reading one request from a byte source: the head (capped at kMaxHeadBytes), then the
// body as its framing says (Content-Length or chunked), into a buffer that grows as the
// data arrives. The source is a seam: the server reads a socket, tests feed pieces.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/process/unique_fd.h"
#include "common/result.h"
#include "voxl/serve/http_head.h"

namespace voxl::serve {

// The largest body accepted: 512 MiB (a body of exactly this size is taken).
inline constexpr std::uint64_t kMaxBodyBytes = 512ull * 1024 * 1024;

// Reads up to `capacity` bytes into `buffer`: the count (0 at the end of the stream) or
// the reason reading failed ("timed out", the system's text).
using ByteSource = std::function<voxloom::Result<std::size_t>(char* buffer, std::size_t capacity)>;

struct ReceivedHead {
    HttpRequestHead head;
    // Bytes read after the head (the start of the body).
    std::string rest;
};

// Errors: "empty request" (the stream ended before its first byte), "request head too
// large", "read request line failed: {}", "read header failed: {}". A stream that ends
// inside the head ends it there.
voxloom::Result<ReceivedHead> read_request_head(const ByteSource& source);

// Whether an error of read_request_head lies in the bytes the client sent (a head too
// large, or not UTF-8), rather than in reading them.
bool head_error_is_malformed(std::string_view error);

struct ReceivedBody {
    std::string body;
    // Why the body could not be read ("body too large: {} bytes", "read body failed: {}").
    std::optional<std::string> error;
    // The body is larger than allowed (declared or sent); nothing more of it is read.
    bool too_large = false;
    // The bytes sent break the body's framing (a bad chunk size or end, a chunk line, the
    // extensions or the trailer too long).
    bool malformed = false;
    // `may_hold` refused to let the body grow; nothing more of it is read.
    bool refused = false;
    // The source ran out of time ("timed out"): the client is still there to be told.
    bool timed_out = false;
};

// Asked each time the body's data has grown, with its size now (in bytes), whatever its
// framing: whether it may hold that much. Only data that has arrived is asked for, never
// what a declared length promises. Nothing: always.
using BodyGrowth = std::function<bool(std::uint64_t size)>;

// The body after `head` as `framing` says, starting with `rest`; at most `max_bytes`.
ReceivedBody read_request_body(const ByteSource& source, const BodyFraming& framing, std::string rest,
                               std::uint64_t max_bytes = kMaxBodyBytes, const BodyGrowth& may_hold = {});

// A socket as a ByteSource that judges its client only by the time the client takes: the
// time a read spends waiting on an empty socket. Bytes that have arrived are read at once,
// however late the server comes for them, and a wait it came back from late to bytes that
// came meanwhile is not the client's (client_wait.h). Each wait lasts at most `per_read`,
// and the waits together at most the wait budget when one is set (then "timed out").
class SocketReader {
public:
    using Clock = std::chrono::steady_clock;
    SocketReader(int fd, std::chrono::milliseconds per_read) : fd_(fd), per_read_(per_read) {}
    void set_per_read(std::chrono::milliseconds per_read) { per_read_ = per_read; }
    void set_wait_budget(std::optional<std::chrono::milliseconds> budget) { budget_ = budget; }
    std::optional<std::chrono::milliseconds> wait_budget() const { return budget_; }
    // Called each time a read finds the socket empty and starts to wait for its client
    // (and again every kWaitSlice while it waits on), and each time that wait ends, before
    // anything that arrived is read.
    void on_wait(std::function<void()> waiting, std::function<void()> wait_over = {}) {
        waiting_ = std::move(waiting);
        wait_over_ = std::move(wait_over);
    }
    voxloom::Result<std::size_t> operator()(char* buffer, std::size_t capacity);
    ByteSource source() { return [this](char* b, std::size_t c) { return (*this)(b, c); }; }

private:
    int fd_;
    std::chrono::milliseconds per_read_;
    std::optional<std::chrono::milliseconds> budget_;
    std::function<void()> waiting_;
    std::function<void()> wait_over_;
};

// Writes `bytes` to the socket, all of them within `limit`, giving up when the client takes
// no byte for `stall` (a client that reads too slowly gets what it has read by then);
// failures (a client that went away) are ignored, never a signal.
void write_to_socket(int fd, std::string_view bytes, std::chrono::milliseconds limit, std::chrono::milliseconds stall);

// Whether the client of a request that waits for its answer has hung up. The end of its
// stream alone does not say so: a client that sent its whole request may shut down its
// writing side and read on (a legal HTTP/1.1 client), which looks the same as one that
// closed its socket. A reset (or another failure) of the connection is a client gone.
// After the end of the stream, a client that takes interim responses is asked: the
// interim "100 Continue", which it reads past, goes out (when nothing sent before it is
// still waiting to be taken), again every `reask` while the answer waits; a client that
// closed its socket answers it with a reset, seen at a later look. A client that cannot be
// asked (HTTP/1.0) is looked up in the system's table of sockets instead (loopback_peer.h):
// gone once no process holds its socket; where the table cannot be asked, it is answered
// as one still there. Bytes it sent and nobody read yet are left in place.
class HangUpCheck {
public:
    HangUpCheck(int fd, bool may_ask, std::chrono::milliseconds reask = std::chrono::seconds(5))
        : fd_(fd), may_ask_(may_ask), reask_(reask) {}
    bool operator()();

private:
    int fd_;
    bool may_ask_;
    std::chrono::milliseconds reask_;
    std::optional<std::chrono::steady_clock::time_point> asked_at_;
};

// Ends a connection after its response: no more writing, and whatever the client still
// sends is read and dropped for a moment (at most `linger` and `max_bytes`), so that
// closing does not reset the connection before the client has read the response. The
// linger ends early when the socket is shut down for reading. `before_close`, when given,
// is called once the linger is over, just before the socket is closed.
void close_gracefully(voxloom::UniqueFd fd, std::chrono::milliseconds linger, std::size_t max_bytes,
                      const std::function<void()>& before_close = {});

}  // namespace voxl::serve
