#pragma once
// The one speech engine of voxl serve and the thread that owns it.
//
// Connection threads hand transcriptions to the worker and wait; the worker runs them one
// at a time, so a second transcription waits its turn while other requests are answered.
// At most a fixed number wait at once: beyond it a transcription is refused at once rather
// than its connection waiting, so waiting uploads never fill the server's places.
// The engine is started by the worker's own thread (a child dies with the thread that
// started it), and started anew, the old one killed first, when it has died or when the
// last task was given up (deadline, stall, a failed poll): a task the server abandoned
// never keeps the engine busy for the next request.
#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"
#include "common/transcript.h"
#include "voxl/engine/engine_handle.h"

namespace voxl::serve {

struct TranscriptionJob {
    std::string file_path;  // canonical, as the engine reads it
    std::string model;
    std::string language;
};

// The transcriptions that may wait their turn at once (beside the one that runs).
inline constexpr std::size_t kMaxWaitingTranscriptions = 16;

class TranscriptionWorker {
public:
    explicit TranscriptionWorker(std::size_t max_waiting = kMaxWaitingTranscriptions) : max_waiting_(max_waiting) {}
    TranscriptionWorker(const TranscriptionWorker&) = delete;
    TranscriptionWorker& operator=(const TranscriptionWorker&) = delete;

    // Starts the engine on the calling thread (the one that will call run()); the error of
    // start_engine when it cannot.
    voxloom::Status start();

    // Queues `job` and waits for its outcome (any thread); nothing, at once, when as many
    // jobs as allowed wait already (the job is not taken). `caller_gone` is asked while it
    // waits: once it answers true the job is given up ("the client went away"): one still
    // waiting its turn leaves the queue at once; one that runs is given up by the engine,
    // and the next job then gets a free engine.
    std::optional<voxloom::Result<voxloom::Transcript>> transcribe(TranscriptionJob job,
                                                                   std::function<bool()> caller_gone = {});

    // Runs the queued jobs for ever, on the thread that called start().
    [[noreturn]] void run();

private:
    struct Pending {
        TranscriptionJob job;
        std::promise<voxloom::Result<voxloom::Transcript>> outcome;
        std::shared_ptr<std::atomic<bool>> given_up;
    };
    voxloom::Result<voxloom::Transcript> run_job(const TranscriptionJob& job, const std::atomic<bool>& given_up);

    std::size_t max_waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    // Owned by the worker thread alone.
    std::optional<EngineHandle> engine_;
    bool restart_before_next_ = false;
};

}  // namespace voxl::serve
