#pragma once
// Speaker diarization: one audio file handed to the running speech engine, whose whole
// answer (speaker turns and count) is passed to the page as it came.
#include <cstdint>
#include <optional>
#include <string>

#include "app/recognition/recognition_timings.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct DiarizeOptions {
    std::string audio_path;
    // Bounds on the number of speakers; sent as null when not given.
    std::optional<std::int64_t> min_speakers;
    std::optional<std::int64_t> max_speakers;
};

// The engine's reply, whatever it says (a failure of the engine's own included), or the
// error "engine not responding (diarize timeout)" when none came. Neither starts nor
// restarts the engine.
[[nodiscard]] Result<Json> diarize_audio(const DiarizeOptions& options, const RecognitionTimings& timings);

}  // namespace voxloom::app
