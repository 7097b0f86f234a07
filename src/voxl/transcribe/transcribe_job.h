#pragma once
// One input through the speech engine: the `transcribe` request, the polls to its end,
// and the transcript of the done reply.
#include <filesystem>
#include <functional>
#include <string>

#include "common/result.h"
#include "common/transcript.h"
#include "voxl/engine/engine_handle.h"
#include "voxl/engine/task_poll.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

struct TranscribeJobOptions {
    std::string model = "x_asr_zh_en";
    std::string language = "zh";
    // No progress on standard error.
    bool quiet = false;
    // The text heard so far is shown on the progress line. Off when the transcript itself
    // will be printed on the same terminal, where it would otherwise stand there twice.
    bool stream_text = true;
    // Asked before each poll: true gives the task up (see TaskPollHooks::give_up).
    std::function<bool()> give_up;
};

// The path the engine (and the ffmpeg it runs) reads the open file `fd` by:
// "/proc/{this process}/fd/{fd}", a name of the open file itself, not of whatever stands at
// its path meanwhile, and text whatever the file's own name. Valid while `fd` stays open.
// Error: "cannot hand the open file to another program: /proc does not show this
// process's open files" (no /proc, or one of another process namespace).
voxloom::Result<std::string> engine_file_path(int fd);

// Sends `file_path` to the engine and polls the task to its end, showing chunks and
// progress on standard error (unless quiet) and ending the progress line. Errors: the
// engine client's, the engine's own `error`, "engine refused the request", "engine did
// not return a task id", "engine answered 'transcribe' without starting a task — the
// engine build is older than this CLI", "timed out waiting for the engine", "engine
// stopped making progress for 10 minutes" (after the engine's last log lines). The
// transcript's language is the one the engine reports in its result (`language`), else the
// one asked for.
voxloom::Result<voxloom::Transcript> transcribe_file(const EngineHandle& engine, const std::string& file_path,
                                                     const TranscribeJobOptions& options,
                                                     const VoxlTimings& timings = voxl_timings(),
                                                     const PollClock& clock = PollClock::system());

}  // namespace voxl
