#include "voxl/serve/transcription_worker.h"

#include "voxl/console/console_output.h"
#include "voxl/transcribe/transcribe_job.h"

namespace voxl::serve {
namespace {

// After a failed task: the engine still runs, answers a ping in time and has no task
// running (a task the server gave up on may still be running there).
bool engine_is_free(const EngineHandle& engine) {
    if (engine.exited()) return false;
    VoxlTimings timings = voxl_timings();
    timings.request_read_timeout_ms = timings.liveness_wait_ms;
    auto ping = engine_request(engine, voxloom::Json{{"command", "ping"}}, timings);
    if (!ping) return false;
    const voxloom::Json& reply = ping.value().value;
    return reply.is_object() && reply.value("success", voxloom::Json()) == voxloom::Json(true) &&
           reply.value("busy", voxloom::Json()) == voxloom::Json(false);
}

}  // namespace

voxloom::Status TranscriptionWorker::start() {
    auto started = start_engine(EngineKind::Speech);
    if (!started) return voxloom::make_error(started.error());
    engine_.emplace(std::move(started).value());
    return {};
}

voxloom::Result<voxloom::Transcript> TranscriptionWorker::transcribe(TranscriptionJob job) {
    std::future<voxloom::Result<voxloom::Transcript>> outcome;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Pending{std::move(job), {}});
        outcome = queue_.back().outcome.get_future();
    }
    wake_.notify_one();
    return outcome.get();
}

void TranscriptionWorker::run() {
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty(); });
            pending = std::move(queue_.front());
            queue_.pop_front();
        }
        pending.outcome.set_value(run_job(pending.job));
    }
}

voxloom::Result<voxloom::Transcript> TranscriptionWorker::run_job(const TranscriptionJob& job) {
    if (!engine_ || restart_before_next_ || engine_->exited()) {
        if (engine_) {
            eprint_line(restart_before_next_ ? "voxl serve: restarting the speech engine (the last task was given up)"
                                             : "voxl serve: the speech engine stopped; starting it again");
            drop_engine(*engine_);
            engine_.reset();
        }
        auto started = start_engine(EngineKind::Speech);
        if (!started) return voxloom::make_error(started.error());
        engine_.emplace(std::move(started).value());
        restart_before_next_ = false;
    }
    TranscribeJobOptions options;
    options.model = job.model;
    options.language = job.language;
    options.quiet = true;
    auto transcript = transcribe_file(*engine_, job.file_path, options);
    if (!transcript) restart_before_next_ = !engine_is_free(*engine_);
    return transcript;
}

}  // namespace voxl::serve
