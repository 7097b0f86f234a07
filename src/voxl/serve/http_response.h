#pragma once
// The responses of voxl serve, as bytes (pure): every response is complete, says its
// length and closes the connection.
#include <string>
#include <string_view>

namespace voxl::serve {

// "Bad Request", "Unauthorized", "Forbidden", "Not Found", "Method Not Allowed",
// "Request Timeout", "Payload Too Large", "Internal Server Error", "Service Unavailable"; "OK" for any other
// status.
std::string_view reason_phrase(int status);

// "HTTP/1.1 {status} {reason}", "Content-Type: {type}", "Content-Length: {n}",
// "Connection: close", an empty line (each ending in CR LF), then the body unchanged.
// `extra_headers`, whole lines each ending in CR LF, come before "Connection: close".
std::string http_response(int status, std::string_view content_type, std::string_view body,
                          std::string_view extra_headers = {});

// The interim answer to "Expect: 100-continue".
inline constexpr std::string_view kContinueResponse = "HTTP/1.1 100 Continue\r\n\r\n";

// Text of a request repeated in an answer (a path, a host, a model name): at most
// kMaxEchoBytes of it, cut where a character ends, with "..." after it when cut. So an
// error answer stays short enough for the socket's buffers, whatever the request sent.
inline constexpr std::size_t kMaxEchoBytes = 100;
std::string echoed_text(std::string_view text);

// The error body every failed request gets:
// {"error":{"code":null,"message":"...","param":null,"type":"invalid_request_error"}}
std::string api_error_body(std::string_view message);

// http_response of `status`, "application/json" and api_error_body(message).
std::string api_error_response(int status, std::string_view message);

// How long a client asked to come back later is told to wait, in seconds.
inline constexpr int kRetryAfterSeconds = 10;

// The answer to a request the server has no room for now: api_error_response(503, message)
// with "Retry-After: {kRetryAfterSeconds}".
std::string busy_response(std::string_view message);

}  // namespace voxl::serve
