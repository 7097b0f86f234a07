#pragma once
// The recognition commands of the desktop program, done by the speech engine: a file
// transcription polled chunk by chunk, live microphone dictation and speaker diarization.
#include "app/core/command_api.h"
#include "app/recognition/recognition_timings.h"

namespace voxloom::app {

// The bodies of transcribe_audio, poll_transcribe_chunks, start_mic_recording,
// poll_mic_result, stop_mic_recording and diarize_audio, by command name.
CommandBodies recognition_command_bodies(const RecognitionTimings& timings = {});

}  // namespace voxloom::app
