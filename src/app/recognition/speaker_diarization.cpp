#include "app/recognition/speaker_diarization.h"

#include <exception>

#include "app/engine/engine_client.h"
#include "app/intake/listed_inputs.h"

namespace voxloom::app {
namespace {

Json count_or_null(const std::optional<std::int64_t>& count) { return count ? Json(*count) : Json(nullptr); }

}  // namespace

Result<Json> diarize_audio(const DiarizeOptions& options, const RecognitionTimings& timings) {
    // A file a folder walk listed is read as the file listed, through its open file, held
    // for the call.
    auto input = readable_input(options.audio_path);
    if (!input) return make_error(input.error());
    const Json request{{"command", "diarize_audio"},
                       {"audio_path", input.value().path},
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
