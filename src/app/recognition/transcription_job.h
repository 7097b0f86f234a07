#pragma once
// File transcription: the engine is asked to start a job on one file, and the page then
// polls it for the text recognised since its previous poll until the job is done.
#include <cstdint>
#include <string>

#include "app/engine/engine_client.h"
#include "app/recognition/recognition_timings.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class Host;

struct TranscribeOptions {
    std::string file_path;
    std::string model = "x_asr_zh_en";
    std::string language = "zh";
};

// Starts the engine when it is not known to run, asks it to transcribe, and answers
// {_streaming, task_id} (with _engine_restarted after a restart), {_busy, error}, or the
// engine's own success reply when it carries no usable task id. A dead engine is
// restarted once, announced to the page by "engine-restarting". Errors are the texts
// the page shows.
[[nodiscard]] Result<Json> transcribe_audio(const TranscribeOptions& options, Host& host,
                                            const RecognitionTimings& timings);

// One poll of a transcription. Without a reply the engine is pinged: an engine that
// still answers, or one missed by fewer than `dead_polls_before_crash` polls in a row,
// gives "engine_unreachable" with the job still running (done false); from that count on
// the engine is declared crashed and the job done with "engine_crashed".
PollResult poll_transcribe_chunks(std::int64_t task_id, const RecognitionTimings& timings);

}  // namespace voxloom::app
