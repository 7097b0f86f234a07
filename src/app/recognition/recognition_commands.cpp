#include "app/recognition/recognition_commands.h"

#include "app/recognition/mic_dictation.h"
#include "app/recognition/poll_reply.h"
#include "app/recognition/speaker_diarization.h"
#include "app/recognition/transcription_job.h"

namespace voxloom::app {

CommandBodies recognition_command_bodies(const RecognitionTimings& timings) {
    return {
        {"transcribe_audio",
         [timings](CommandCall& call) -> Result<Json> {
             TranscribeOptions options;
             options.file_path = call.args.text("file_path");
             if (auto model = call.args.opt_text("model")) options.model = std::move(*model);
             if (auto language = call.args.opt_text("language")) options.language = std::move(*language);
             return transcribe_audio(options, call.host, timings);
         }},
        {"poll_transcribe_chunks",
         [timings](CommandCall& call) -> Result<OrderedJson> {
             return poll_answer(poll_transcribe_chunks(call.args.integer("task_id"), timings));
         }},
        {"start_mic_recording", [timings](CommandCall&) -> Result<Json> { return start_mic_recording(timings); }},
        {"poll_mic_result",
         [timings](CommandCall& call) -> Result<OrderedJson> {
             return poll_answer(poll_mic_result(call.args.integer("task_id"), timings));
         }},
        {"stop_mic_recording",
         [timings](CommandCall& call) -> Result<Json> {
             return stop_mic_recording(call.args.integer("task_id"), timings);
         }},
        {"diarize_audio",
         [timings](CommandCall& call) -> Result<Json> {
             DiarizeOptions options;
             options.audio_path = call.args.text("audio_path");
             options.min_speakers = call.args.opt_integer("min_speakers");
             options.max_speakers = call.args.opt_integer("max_speakers");
             return diarize_audio(options, timings);
         }},
    };
}

}  // namespace voxloom::app
