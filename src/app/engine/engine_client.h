#pragma once
// The desktop program's side of the speech engine's wire: the port, the per-run token,
// one request per connection, and the poll reply handed to the page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace voxloom::app {

// VOXLOOM_ENGINE_PORT when it is a decimal number 0..65535 (a leading "+" allowed), else
// 9876. Read afresh at every call, until the engine moved to another port.
std::uint16_t engine_port();

// The port the engine serves from now on, in place of the one named above: that one is
// held by another user's process. 0 goes back to the one named above.
void move_engine_port(std::uint16_t port);

// 64 lowercase hexadecimal digits from the system random source, made once per process.
const std::string& auth_token();

// Every request to the engine below goes through one exchange: a connection refused there
// (nothing listens on the engine's port: the engine is gone, whichever caller found it)
// clears engine_ready() (engine_process.h), so that the next caller that needs an engine
// has one started. A connection that is merely slow to be taken (an engine held back, its
// queue full) does not: such an engine is waited for, never replaced for it.

// Sends `request` with `auth_token` set to the process token (an object only) and gives
// the reply, or nothing. Connect 2 s, write 5 s, read `read_timeout_s`.
std::optional<Json> send_to_engine(const Json& request, int read_timeout_s);

// What became of a request: the engine's reply, and whether the engine may have taken the
// request without answering (its line went out whole, or may have).
struct EngineAnswer {
    std::optional<Json> reply;
    // False only when no engine took the line: no connection, or the engine said it did not
    // get the line whole (and neither did the one attempt more).
    bool delivered = false;
    // Nothing listened on the engine's port: no engine runs there to take the request.
    bool no_engine = false;
};

// send_to_engine, telling a request that reached no engine apart from one the engine may
// act on later, unanswered (a read that timed out, a connection closed without a reply).
EngineAnswer ask_engine(const Json& request, int read_timeout_s);

// {"auth_token":..., "command":"ping"} with 2 s to connect and 2 s to read.
std::optional<Json> ping_engine();

// Whether a ping reply says the engine runs (`running` is JSON true), or that it runs but
// has no room for the request now (line_client::reply_says_busy).
bool reply_says_running(const std::optional<Json>& reply);

struct PollChunk {
    std::string text;
    std::string type;  // "final" when the engine gave none
};

// One element of an engine reply's `chunks`: a string, or an object with a non-empty text.
std::optional<PollChunk> poll_chunk_from_value(const Json& value);

// The poll commands' answer: always the keys chunks, done, progress, error, error_code,
// final (an absent value is null) and last `partial`, the provisional text of the passage
// the engine is still decoding ("" when there is none); the next final chunk replaces it.
struct PollResult {
    std::vector<PollChunk> chunks;
    std::string partial;
    bool done = false;
    std::optional<std::int32_t> progress;
    std::optional<std::string> error;
    std::optional<std::string> error_code;
    std::optional<Json> final_result;

    OrderedJson to_json() const;
};

}  // namespace voxloom::app
