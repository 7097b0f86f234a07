#include "app/recognition/transcription_job.h"

#include <memory>
#include <string>

#include "app/core/host.h"
#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "app/intake/listed_inputs.h"
#include "app/recognition/poll_reply.h"
#include "app/recognition/recognition_engine.h"
#include "common/line_client.h"
#include "common/logging.h"

namespace voxloom::app {
namespace {

using log::kAppTarget;

constexpr const char* kBusyMarkers[] = {"in progress", "Another transcription"};

// The engine's error text when the reply says it is busy with another job, or has no room
// for the request now.
std::optional<std::string> busy_error(const Json& reply) {
    const std::string error = json::string_member(reply, "error").value_or("");
    if (line_client::reply_says_busy(reply)) return error;
    for (const char* marker : kBusyMarkers)
        if (error.find(marker) != std::string::npos) return error;
    return std::nullopt;
}

Json started_answer(std::int64_t task_id) { return Json{{"_streaming", true}, {"task_id", task_id}}; }

// Restarts an engine that neither took the request nor answers the ping, then sends the
// request once more.
Result<Json> restart_and_retry(const Json& request, Host& host, const RecognitionTimings& timings) {
    log::warn(kAppTarget, "Engine is dead, restarting...");
    host.emit_event("engine-restarting", Json{{"reason", "engine_unresponsive"}, {"retry", true}});
    engine_ready().store(false);
    switch (start_engine()) {
        case EngineStart::broken: return make_error("Engine restart join failed");
        case EngineStart::failed: return make_error("Failed to restart engine");
        case EngineStart::running: break;
    }
    log::info(kAppTarget, "Engine restarted, retrying transcribe...");
    const auto reply = send_to_engine(request, timings.transcribe_read_timeout_s);
    if (!reply || !reply_succeeded(*reply)) return make_error("Failed to start transcription after engine restart");
    Json answer{{"_streaming", true}, {"_engine_restarted", true}};
    if (const auto task_id = usable_task_id(*reply)) answer["task_id"] = *task_id;
    return answer;
}

// Increments the count of polls that found no engine, holding at its top value so that a
// long outage never wraps back to "still alive".
unsigned count_dead_poll() {
    auto& failures = engine_ping_failures();
    std::uint8_t seen = failures.load();
    while (seen < 255 && !failures.compare_exchange_weak(seen, static_cast<std::uint8_t>(seen + 1))) {
    }
    return seen < 255 ? seen + 1u : 255u;
}

// The engine did not answer this poll but may answer the next: the job goes on.
PollResult unreachable_result() {
    PollResult result;
    result.done = false;
    result.error = "Task not found (engine unreachable)";
    result.error_code = "engine_unreachable";
    return result;
}

PollResult crashed_result() {
    PollResult result;
    result.done = true;
    result.progress = 100;
    result.error = "引擎进程已崩溃，请重新转写";
    result.error_code = "engine_crashed";
    return result;
}

}  // namespace

Result<Json> transcribe_audio(const TranscribeOptions& options, Host& host, const RecognitionTimings& timings) {
    log::info(kAppTarget, "Transcribe request: model=" + options.model + ", language=" + options.language +
                              ", file=" + options.file_path);
    if (!engine_ready().load()) {
        switch (start_engine()) {
            case EngineStart::broken: return make_error("Engine thread join failed");
            case EngineStart::failed: return make_error("Engine failed to start");
            case EngineStart::running: break;
        }
    }

    // A file a folder walk listed is read as the file listed, through its open file.
    auto input = readable_input(options.file_path);
    if (!input) return make_error(input.error());
    const Json request{{"command", "transcribe"},
                       {"file_path", input.value().path},
                       {"language", options.language},
                       {"model", options.model}};
    const auto reply = send_to_engine(request, timings.transcribe_read_timeout_s);
    if (reply && reply_succeeded(*reply)) {
        if (const auto task_id = usable_task_id(*reply)) {
            log::info(kAppTarget, "Engine returned task_id=" + std::to_string(*task_id) + ", relaying to frontend");
            hold_job_input(*task_id, options.file_path, input.value().held);
            return started_answer(*task_id);
        }
        log::warn(kAppTarget, "Engine success response missing task_id; passing through raw: " + json::to_compact(*reply));
        return *reply;
    }
    if (reply) {
        if (auto error = busy_error(*reply)) {
            log::info(kAppTarget, "Engine busy with another task, returning BUSY to frontend");
            return Json{{"_busy", true}, {"error", std::move(*error)}};
        }
    }

    log::warn(kAppTarget, "send_to_engine failed, checking engine health...");
    if (engine_answers_ping()) return make_error("Failed to start transcription");
    auto answer = restart_and_retry(request, host, timings);
    if (answer && answer.value().contains("task_id"))
        hold_job_input(answer.value()["task_id"].get<std::int64_t>(), options.file_path, input.value().held);
    return answer;
}

PollResult poll_transcribe_chunks(std::int64_t task_id, const RecognitionTimings& timings) {
    if (const auto reply = send_to_engine(Json{{"command", "poll"}, {"task_id", task_id}}, timings.poll_read_timeout_s)) {
        PollResult result = poll_result_from_reply(*reply);
        result.progress = transcription_progress(*reply);
        if (result.done) release_job_input(task_id);
        return result;
    }
    if (engine_answers_ping()) {
        engine_ping_failures().store(0);
        return unreachable_result();
    }
    const unsigned failures = count_dead_poll();
    const unsigned limit = timings.dead_polls_before_crash;
    if (failures >= limit) {
        log::warn(kAppTarget, "[Voxloom] engine ping failed " + std::to_string(failures) + " times in a row, declared dead");
        log::warn(kAppTarget, "Poll: engine is dead, reporting task error");
        engine_ready().store(false);
        release_job_input(task_id);
        return crashed_result();
    }
    log::debug(kAppTarget, "[Voxloom] engine ping failed (" + std::to_string(failures) + "/" + std::to_string(limit) +
                               "), still considered alive");
    return unreachable_result();
}

}  // namespace voxloom::app
