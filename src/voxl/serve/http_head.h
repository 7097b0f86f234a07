#pragma once
// The head of one HTTP request as voxl serve reads it (pure functions over bytes already
// received; the connection code feeds them).
//
// Lines end at LF (a CR before it is white space like any other); the first line is the
// request line, and the first line after it that is empty once trailing white space is
// removed ends the head. Every line must be UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace voxl::serve {

// The largest head read; a head that has not ended within it is refused.
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;

struct HttpHeader {
    std::string name;   // trimmed, case kept
    std::string value;  // trimmed
};

struct HttpRequestHead {
    std::string method;  // first word of the request line; empty when it has none
    std::string target;  // second word; "/" when the line has only one
    std::string version;  // third word ("HTTP/1.1"); empty when the line has none
    std::vector<HttpHeader> headers;  // in arrival order
};

// The number of bytes of `received` that make up the head (its blank line included), or
// nothing when the head has not ended yet.
std::optional<std::size_t> head_length(std::string_view received);

// Reads a whole head (as head_length measured it). Errors: "read request line failed:
// invalid UTF-8", "read header failed: invalid UTF-8". A header line without ":" is skipped.
voxloom::Result<HttpRequestHead> parse_request_head(std::string_view head);

// The value of the first header named `name`, ASCII case ignored.
std::optional<std::string> header_value(const std::vector<HttpHeader>& headers, std::string_view name);

// The target up to its first "?".
std::string request_path(std::string_view target);

// A decimal number with an optional leading "+", nothing else; nothing when it does not fit.
std::optional<std::uint64_t> parse_decimal(std::string_view text);

// How the body of a request is framed.
struct BodyFraming {
    enum class Kind { None, Length, Chunked } kind = Kind::None;
    std::uint64_t length = 0;  // for Length
};

// Transfer-Encoding whose last coding is "chunked" wins; otherwise the first
// Content-Length that is a decimal number; otherwise no body.
BodyFraming body_framing(const HttpRequestHead& head);

// The request carries "Expect: 100-continue" (case ignored) from a client that takes
// interim responses (below): it is to be invited to send its body with "100 Continue".
bool expects_continue(const HttpRequestHead& head);

// Whether the client speaks HTTP/1.1 or a later 1.x, and so must take interim (1xx)
// responses before the final one, even ones it did not ask for (an HTTP/1.0 client may
// be sent none).
bool takes_interim_responses(const HttpRequestHead& head);

}  // namespace voxl::serve
