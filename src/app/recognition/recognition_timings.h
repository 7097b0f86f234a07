#pragma once
// How long the recognition commands wait on the speech engine. The program keeps the
// defaults; tests hand in shorter ones.
#include <cstdint>

namespace voxloom::app {

struct RecognitionTimings {
    // Read time-out of the request that starts a file transcription.
    int transcribe_read_timeout_s = 60;
    // Read time-out of one transcription poll.
    int poll_read_timeout_s = 3;
    // Read time-out of the start, each poll and the stop of a dictation.
    int mic_read_timeout_s = 60;
    // Read time-out of a whole diarization.
    int diarize_read_timeout_s = 300;
    // Consecutive transcription polls that find no engine before it is declared crashed.
    std::uint8_t dead_polls_before_crash = 3;
};

}  // namespace voxloom::app
