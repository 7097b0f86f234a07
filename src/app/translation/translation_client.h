#pragma once
// The desktop program's side of the translation server's wire: the port it listens on,
// the authenticated ping, and one request with its strictly read reply. Every exchange
// uses a new connection to 127.0.0.1 and carries the process token (auth_token()).
#include <chrono>
#include <cstdint>
#include <string>

#include "app/translation/translate_response.h"
#include "common/result.h"

namespace voxloom::app {

// The port the translation server is reached on: 9877 at start (VOXLOOM_TRANSLATION_PORT
// when that is a port number, for machines and tests where 9877 is spoken for), changed
// by a start that found it held by a stranger. Never written to disk.
std::uint16_t translation_port();
void store_translation_port(std::uint16_t port);

// {"auth_token":..., "command":"ping"}: connect 400 ms, write 1 s, read 1.5 s; true only
// for a reply object whose `success` is JSON true. Never fails; logs nothing.
bool ping_translation_server(std::uint16_t port, const std::string& token);

struct RequestLimits {
    std::chrono::milliseconds read{120000};
    std::chrono::milliseconds write{10000};
};

// Sends `request` (serialised, without its line feed) to translation_port() and reads the
// reply line. Errors: "connect failed: {}", "write: {}", "translation server no response
// (timeout)" (nothing read), "parse: {} | raw: {}" (the reply, as read and made valid
// UTF-8, is not a readable TranslateResponse; a closed connection gives an empty raw part).
Result<TranslateResponse> send_to_translation_server(const std::string& request, const RequestLimits& limits = {});

}  // namespace voxloom::app
