#pragma once
// The page's view of one engine poll reply, shared by the transcription and the
// dictation polls.
#include <cstdint>

#include "app/engine/engine_client.h"

namespace voxloom::app {

// Chunks, done, error, error_code and final from a reply (any JSON value); the progress is
// left to the caller because only transcriptions report one.
PollResult poll_result_from_reply(const Json& reply);

// A transcription's progress: an integer `progress` held to the 32-bit range, else 0.
std::int32_t transcription_progress(const Json& reply);

// The command's answer: the keys of PollResult in their fixed order.
OrderedJson poll_answer(const PollResult& result);

}  // namespace voxloom::app
