#pragma once
// What the recognition jobs share about the speech engine: starting it from a command,
// telling a live engine from a dead one, and reading the keys every reply may carry.
#include <cstdint>
#include <optional>

#include "common/json.h"

namespace voxloom::app {

enum class EngineStart {
    running,  // an engine answers the ping
    failed,   // no engine could be started
    broken,   // the start itself failed unexpectedly (an exception)
};

// Runs ensure_engine_running; an exception out of it is reported, not thrown.
EngineStart start_engine();

// One ping: whether its reply says the engine runs.
bool engine_answers_ping();

// Whether the reply is an object whose `success` is JSON true.
bool reply_succeeded(const Json& reply);

// The reply's `task_id` when it is a JSON integer in the signed 64-bit range.
std::optional<std::int64_t> usable_task_id(const Json& reply);

}  // namespace voxloom::app
