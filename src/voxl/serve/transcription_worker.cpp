#include "voxl/serve/transcription_worker.h"

#include <algorithm>

#include "voxl/console/console_output.h"
#include "voxl/engine/engine_request.h"
#include "voxl/transcribe/transcribe_job.h"

namespace voxl::serve {
namespace {

constexpr std::chrono::milliseconds kCallerCheckInterval{200};
constexpr const char* kCallerWentAway = "the client went away";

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

std::optional<voxloom::Result<voxloom::Transcript>> TranscriptionWorker::transcribe(TranscriptionJob job,
                                                                                   std::function<bool()> caller_gone) {
    std::future<voxloom::Result<voxloom::Transcript>> outcome;
    auto given_up = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= max_waiting_) return std::nullopt;
        queue_.push_back(Pending{std::move(job), {}, given_up});
        outcome = queue_.back().outcome.get_future();
    }
    wake_.notify_one();
    // The outcome of a job that runs is still awaited after giving up: the worker answers
    // within a poll, and the upload the job names must stay until the engine is done with it.
    while (outcome.wait_for(kCallerCheckInterval) != std::future_status::ready) {
        if (!caller_gone || given_up->load() || !caller_gone()) continue;
        given_up->store(true);
        std::lock_guard lock(mutex_);
        const auto waiting = std::find_if(queue_.begin(), queue_.end(),
                                          [&](const Pending& pending) { return pending.given_up == given_up; });
        if (waiting != queue_.end()) {
            queue_.erase(waiting);
            return voxloom::make_error(kCallerWentAway);
        }
    }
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
        if (pending.given_up->load()) {
            pending.outcome.set_value(voxloom::make_error(kCallerWentAway));
            continue;
        }
        auto transcript = run_job(pending.job, *pending.given_up);
        if (!transcript && pending.given_up->load()) transcript = voxloom::make_error(kCallerWentAway);
        pending.outcome.set_value(std::move(transcript));
    }
}

voxloom::Result<voxloom::Transcript> TranscriptionWorker::run_job(const TranscriptionJob& job,
                                                                 const std::atomic<bool>& given_up) {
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
    options.give_up = [&given_up] { return given_up.load(); };
    auto transcript = transcribe_file(*engine_, job.file_path, options);
    // An engine that said it was busy runs: it only had no room for the request.
    if (!transcript && !is_engine_busy_error(transcript.error())) restart_before_next_ = !engine_is_free(*engine_);
    return transcript;
}

}  // namespace voxl::serve
