/*
 * Builds whole responses as strings: http_response frames a body, and the error helpers wrap a
 * JSON error body in it. busy_response adds a Retry-After line.
 */
#include "voxl/serve/http_response.h"

#include "common/json.h"

namespace voxl::serve {

std::string_view reason_phrase(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "OK";
    }
}

std::string http_response(int status, std::string_view content_type, std::string_view body,
                          std::string_view extra_headers) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason_phrase(status)) + "\r\n";
    out += "Content-Type: " + std::string(content_type) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // These lines must end in CR LF themselves, or the next header joins them.
    out += extra_headers;
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

std::string echoed_text(std::string_view text) {
    if (text.size() <= kMaxEchoBytes) return std::string(text);
    std::size_t end = kMaxEchoBytes;
    // Back to the start of the character that does not fit whole (UTF-8 continuation bytes
    // are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string api_error_body(std::string_view message) {
    voxloom::OrderedJson error = voxloom::OrderedJson::object();
    error["code"] = nullptr;
    error["message"] = std::string(message);
    error["param"] = nullptr;
    error["type"] = "invalid_request_error";
    voxloom::OrderedJson body = voxloom::OrderedJson::object();
    body["error"] = std::move(error);
    return voxloom::json::to_compact(body);
}

std::string api_error_response(int status, std::string_view message) {
    return http_response(status, "application/json", api_error_body(message));
}

std::string busy_response(std::string_view message) {
    // Passed as an extra header with its CR LF, so it lands before Connection: close.
    return http_response(503, "application/json", api_error_body(message),
                         "Retry-After: " + std::to_string(kRetryAfterSeconds) + "\r\n");
}

}  // namespace voxl::serve
