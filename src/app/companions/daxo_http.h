#pragma once
// One exchange with Daxo's local HTTP service: the request composed by hand (the service
// reads exactly these lines), the reply read until the service closes the connection and
// turned into a JSON value. A failed exchange is an error text; a refusal at the HTTP
// level is a JSON failure object, so callers can tell the two apart.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/companions/daxo_handshake.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// Beyond this many reply bytes the exchange fails with "Daxo 响应过大".
inline constexpr std::size_t kDaxoMaxReplyBytes = 65536;

// The request's bytes: request line, Host, X-Daxo-Token, Content-Type, Content-Length,
// Connection: close, an empty line, then the body written compactly (keys sorted).
std::string compose_daxo_request(const DaxoHandshake& handshake, std::string_view method, std::string_view path,
                                 const std::optional<Json>& body);

// The JSON value of a whole raw reply (status line and headers included): the body for
// status 200, a failure object for any other status, or an error text when the reply has
// no head/body separator, no readable status or a body that is not one JSON value.
Result<Json> parse_daxo_response(std::string_view raw);

// Sends one request to 127.0.0.1 at the handshake's port (3 s to connect, 10 s per
// write, `read_timeout` per read) and answers parse_daxo_response of the reply, or an
// error text: "connect: ...", "write: ...", "read: ..." with the system's text, or
// "Daxo 响应过大". A listener of another user is refused before the token is sent.
Result<Json> daxo_http_request(const DaxoHandshake& handshake, std::string_view method, std::string_view path,
                               const std::optional<Json>& body, std::chrono::seconds read_timeout);

}  // namespace voxloom::app
