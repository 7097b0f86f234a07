#pragma once
// The responses of voxl serve, as bytes (pure): every response is complete, says its
// length and closes the connection.
#include <string>
#include <string_view>

namespace voxl::serve {

// "Bad Request", "Unauthorized", "Forbidden", "Not Found", "Method Not Allowed",
// "Payload Too Large", "Internal Server Error", "Service Unavailable"; "OK" for any other
// status.
std::string_view reason_phrase(int status);

// "HTTP/1.1 {status} {reason}", "Content-Type: {type}", "Content-Length: {n}",
// "Connection: close", an empty line (each ending in CR LF), then the body unchanged.
std::string http_response(int status, std::string_view content_type, std::string_view body);

// The interim answer to "Expect: 100-continue".
inline constexpr std::string_view kContinueResponse = "HTTP/1.1 100 Continue\r\n\r\n";

// The error body every failed request gets:
// {"error":{"code":null,"message":"...","param":null,"type":"invalid_request_error"}}
std::string api_error_body(std::string_view message);

// http_response of `status`, "application/json" and api_error_body(message).
std::string api_error_response(int status, std::string_view message);

}  // namespace voxl::serve
