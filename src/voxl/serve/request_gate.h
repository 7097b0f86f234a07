#pragma once
// Who may talk to voxl serve (pure checks on a request head).
//
// The server listens on 127.0.0.1, yet a web page in the user's browser can still send it
// requests (a form post, or a DNS name rebound to 127.0.0.1). A browser always names the
// site in Host and sends an Origin with such requests; local programs send neither, or a
// loopback Host.
#include <optional>
#include <string>
#include <string_view>

#include "voxl/serve/http_head.h"

namespace voxl::serve {

// `host` (a Host header value, port allowed) names this machine's loopback: "localhost",
// an IPv4 address in 127.0.0.0/8 written as four decimal numbers, or "[::1]"; ASCII case
// ignored.
bool is_loopback_host(std::string_view host);

// Why the request is refused, or nothing: "requests from web pages are not accepted" (an
// Origin header), "host '{}' is not a loopback address" (a Host that is not loopback, its
// text cut by echoed_text).
// A request without Host is let through.
std::optional<std::string> foreign_caller_reason(const HttpRequestHead& head);

// `authorization` is exactly "Bearer " followed by `key`. The time taken depends on the
// lengths only, never on where the texts first differ.
bool bearer_key_matches(const std::optional<std::string>& authorization, std::string_view key);

}  // namespace voxl::serve
