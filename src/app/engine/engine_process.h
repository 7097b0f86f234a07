#pragma once
// The desktop program's one speech engine: started on demand (one start serves every
// caller that waits for it), tied to the program's process job, ended at shutdown.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "app/engine/engine_client.h"
#include "common/json.h"
#include "common/process/process.h"

namespace voxloom::app {

// How long the ready wait of a start lasts: `ready_checks` pings, each after `check_pause`;
// an engine that still runs after them (one starting on a busy machine answers late) is
// pinged on, `check_pause` apart, for up to `running_engine_wait` more. An engine started
// before that still runs but missed a ping (starting, or working on a busy machine) is
// pinged again the same way for `running_engine_wait` before it is replaced.
struct EngineStartTiming {
    int ready_checks = 20;
    std::chrono::milliseconds check_pause{500};
    std::chrono::milliseconds running_engine_wait{30'000};
};
// Tests shorten the wait; the program keeps the defaults.
void set_engine_start_timing(const EngineStartTiming& timing);

// Steps by which the batch work of the engines started from now on (a file job with its
// ffmpeg and decoders, a speaker run) runs below the program's priority; 0, the default,
// runs it at that priority. The engine itself, which answers the program's polls, and its
// live dictation keep the program's priority. The window program sets it before its first
// start, so that its threads, which take each key and draw it, get a core while decoders
// take every other one, and a dictation keeps up beside other programs.
void set_engine_batch_priority_steps(int steps);

// Set while an engine answered the ping since a caller last declared it dead.
std::atomic<bool>& engine_ready();
// Consecutive failed pings counted by the transcription poll; 0 after every start.
std::atomic<std::uint8_t>& engine_ping_failures();

// Blocks until an engine answers the ping (true) or a start attempt failed (false): the
// engine it started ended, or did not answer within the wait of EngineStartTiming. One
// engine at a time: the engine started before is kept while it still runs and answers
// within EngineStartTiming::running_engine_wait, and ended before another one starts.
bool ensure_engine_running();

// Sends `request` to the engine (ask_engine), with an engine started first when none is
// known to run. A request that found nothing listening did nothing: an engine is started
// and it goes once more. One the engine may have taken is never sent again. Nothing when
// no engine could be started.
std::optional<EngineAnswer> ask_running_engine(const Json& request, int read_timeout_s);

// The job of the program's long-lived children (engine, translation server, model
// sidecar); the "Job Object created" line is logged when it is (re)opened.
ProcessJob& ensure_job_object();

// The line that says a started child (the translation server, the model sidecar) is in
// the job; its group joined it when it started.
void log_child_in_job();

// Ends the engine and closes the job, ending every child still in it. Harmless to repeat.
void kill_engine();

// Body of the start-up thread that starts the engine.
void engine_boot_thread();

// The process id of the engine started last, while it is stored.
std::optional<pid_t> engine_pid();

}  // namespace voxloom::app
