#include "app/recognition/speaker_diarization.h"

#include <exception>

#include "app/engine/engine_client.h"

namespace voxloom::app {
namespace {

Json count_or_null(const std::optional<std::int64_t>& count) { return count ? Json(*count) : Json(nullptr); }

}  // namespace

Result<Json> diarize_audio(const DiarizeOptions& options, const RecognitionTimings& timings) {
    const Json request{{"command", "diarize_audio"},
                       {"audio_path", options.audio_path},
                       {"min_speakers", count_or_null(options.min_speakers)},
                       {"max_speakers", count_or_null(options.max_speakers)}};
    std::optional<Json> reply;
    try {
        reply = send_to_engine(request, timings.diarize_read_timeout_s);
    } catch (const std::exception& e) {
        return make_error(std::string("join error: ") + e.what());
    }
    if (!reply) return make_error("engine not responding (diarize timeout)");
    return std::move(*reply);
}

}  // namespace voxloom::app
