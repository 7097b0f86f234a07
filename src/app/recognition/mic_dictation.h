#pragma once
// Live dictation: the engine records from the microphone itself; the page starts the
// job, polls it for new text, stops it, and polls on until a poll says it is done.
#include <cstdint>

#include "app/engine/engine_client.h"
#include "app/recognition/recognition_timings.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// Asks the engine to start recording, the start named by an id of its own. A start that
// reached no engine has one started and is sent once more; one the engine took without
// answering in time is given up, never sent again: the engine is told, so that it captures
// nothing for it when it serves it late. Answers {_streaming true, task_id} or
// {_streaming false, error}; the only error text is "Engine thread join failed", when the
// start of an engine broke unexpectedly.
[[nodiscard]] Result<Json> start_mic_recording(const RecognitionTimings& timings);

// The text recognised since the previous poll. Without a reply the engine is pinged: a
// dictation on an engine that still answers goes on (done false); on an engine that does
// not it is over, and given up on the engine's side too (an engine only held back would
// capture on for nobody). Both carry "Engine not responding" / "engine_unreachable".
PollResult poll_mic_result(std::int64_t task_id, const RecognitionTimings& timings);

// Asks the engine to stop recording and answers its reply as it came, or
// {success false, error "Engine not responding"}.
Json stop_mic_recording(std::int64_t task_id, const RecognitionTimings& timings);

}  // namespace voxloom::app
