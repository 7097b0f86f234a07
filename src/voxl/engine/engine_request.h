#pragma once
// One request to a running engine: a compact JSON line with the run's token on a fresh
// loopback connection, and the one JSON line it answers.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "voxl/engine/engine_kind.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

// Where an engine listens and the token it expects.
struct EngineEndpoint {
    EngineKind kind = EngineKind::Speech;
    std::uint16_t port = 0;   // on 127.0.0.1
    std::string token;        // 64 lowercase hexadecimal digits
};

struct EngineReply {
    voxloom::Json value;
    // The reply's `_streaming` is JSON true.
    bool streaming = false;
};

// Sends `request` (with `auth_token` set to the endpoint's token when it is an object;
// a caller's key of that name is replaced) and reads the reply line, trimmed, as one
// JSON value. No connect limit of its own; reads and writes are limited by `timings`.
// Errors: "cannot connect to the {engine}: {}", "write failed: {}", "read failed: {}",
// "{engine} closed the connection unexpectedly (it may have crashed — check engine/logs/)",
// "bad response from engine: {}". Only a request whose line the engine did not get whole
// in time (line_client::reply_says_line_incomplete) is sent once more, on a fresh
// connection; nothing else is retried.
voxloom::Result<EngineReply> engine_request(const EngineEndpoint& engine, const voxloom::Json& request,
                                            const VoxlTimings& timings = voxl_timings());

// What a command says of a request its engine refused as busy, and whether an error is that.
std::string engine_busy_error(EngineKind kind);
bool is_engine_busy_error(std::string_view error);

}  // namespace voxl
