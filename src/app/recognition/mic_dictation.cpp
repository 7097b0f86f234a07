#include "app/recognition/mic_dictation.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "app/core/background_threads.h"
#include "app/engine/engine_process.h"
#include "app/recognition/poll_reply.h"
#include "app/recognition/recognition_engine.h"
#include "common/logging.h"
#include "common/random.h"

namespace voxloom::app {
namespace {

using log::kAppTarget;

constexpr const char* kNotResponding = "Engine not responding";

Json not_streaming(const std::string& error) { return Json{{"_streaming", false}, {"error", error}}; }

// The id of the start of each dictation the engine began for this program, by the engine's
// task id, until a poll says the task is done. A dictation given up is named to the engine by
// its start's id, which no task of an engine started later shares.
class StartedDictations {
public:
    void note(std::int64_t task_id, const std::string& start_id) {
        const std::lock_guard guard(lock_);
        by_task_.insert_or_assign(task_id, start_id);
    }
    std::optional<std::string> take(std::int64_t task_id) {
        const std::lock_guard guard(lock_);
        const auto it = by_task_.find(task_id);
        if (it == by_task_.end()) return std::nullopt;
        std::string start_id = std::move(it->second);
        by_task_.erase(it);
        return start_id;
    }

private:
    std::mutex lock_;
    std::map<std::int64_t, std::string> by_task_;
};

StartedDictations& started_dictations() {
    static auto* started = new StartedDictations;  // lives to the end: worker threads may still ask
    return *started;
}

Json judge_start_reply(const Json& reply, const std::string& start_id) {
    if (!reply_succeeded(reply)) return not_streaming(json::string_member(reply, "error").value_or("Failed to start mic"));
    const std::int64_t task_id = usable_task_id(reply).value_or(0);
    started_dictations().note(task_id, start_id);
    return Json{{"_streaming", true}, {"task_id", task_id}};
}

// Tells the engine that the program no longer follows a dictation (`target`: its start's id,
// or its task id): whenever the engine serves the request, the dictation's capture stops, and
// a start it has not served yet never captures. An engine held back serves it once it goes
// on; the answer, waited for on a thread of its own, is only logged.
void give_up_dictation(Json target, const std::string& what, int read_timeout_s) {
    target["command"] = "abandon_mic_stream";
    const auto tell = [target, what, read_timeout_s] {
        const EngineAnswer answer = ask_engine(target, read_timeout_s);
        if (!answer.delivered) {
            log::info(kAppTarget, "[Voxloom] " + what + " given up; no engine runs to hold it");
        } else if (!answer.reply || !reply_succeeded(*answer.reply)) {
            log::warn(kAppTarget, "[Voxloom] " + what + " given up; the engine has not answered yet, and stops it when it reads the request");
        } else if (const auto task_id = usable_task_id(*answer.reply)) {
            log::info(kAppTarget, "[Voxloom] " + what + " given up; the engine stopped its dictation (task " +
                                      std::to_string(*task_id) + ")");
        } else {
            log::info(kAppTarget, "[Voxloom] " + what + " given up; the engine never started it and never will");
        }
    };
    try {
        if (background_threads().start(kAppTarget, "[Voxloom] dictation give-up", tell)) return;
    } catch (const std::exception&) {
        // No thread to be had: the request goes out here, its answer not waited for long.
    }
    const EngineAnswer answer = ask_engine(target, 1);
    (void)answer;
}

}  // namespace

Result<Json> start_mic_recording(const RecognitionTimings& timings) {
    // Each start has an id of its own, so that one the program gave up on is never served as
    // a new one, nor sent again: an engine held back past the wait may serve it later. Its
    // count puts it after every earlier start, so that an engine that serves the starts
    // queued while it was held out of order never lets an earlier one take the microphone
    // from a later one.
    static std::atomic<std::int64_t> starts_made{0};
    const std::string start_id = random_hex(16);
    const Json request{{"command", "start_mic_stream"}, {"start_id", start_id}, {"start_seq", ++starts_made}};
    const auto given_up = [&] {
        log::warn(kAppTarget, "[Voxloom] Dictation start " + start_id + " got no answer in " +
                                  std::to_string(timings.mic_read_timeout_s) + " s");
        give_up_dictation(Json{{"start_id", start_id}}, "Dictation start " + start_id, timings.mic_read_timeout_s);
        return not_streaming(kNotResponding);
    };

    EngineAnswer answer = ask_engine(request, timings.mic_read_timeout_s);
    if (answer.reply) return judge_start_reply(*answer.reply, start_id);
    engine_ready().store(false);
    if (answer.delivered) return given_up();

    // No engine took the request: one is started and asked once.
    switch (start_engine()) {
        case EngineStart::broken: return make_error("Engine thread join failed");
        case EngineStart::failed: return not_streaming("引擎启动失败");
        case EngineStart::running: break;
    }
    answer = ask_engine(request, timings.mic_read_timeout_s);
    if (answer.reply) return judge_start_reply(*answer.reply, start_id);
    if (answer.delivered) return given_up();
    return not_streaming(kNotResponding);
}

PollResult poll_mic_result(std::int64_t task_id, const RecognitionTimings& timings) {
    if (const auto reply = send_to_engine(Json{{"command", "poll_mic"}, {"task_id", task_id}}, timings.mic_read_timeout_s)) {
        PollResult result = poll_result_from_reply(*reply);
        if (result.done) (void)started_dictations().take(task_id);
        return result;
    }
    PollResult result;
    // A slow answer from a running engine does not end the dictation; a dead engine does.
    result.done = !engine_answers_ping();
    result.error = kNotResponding;
    result.error_code = "engine_unreachable";
    if (result.done) {
        // The page ends the dictation here. An engine that was only held back would go on
        // capturing once it goes on, for a dictation nothing on screen follows.
        const auto start_id = started_dictations().take(task_id);
        give_up_dictation(start_id ? Json{{"start_id", *start_id}} : Json{{"task_id", task_id}},
                          "Dictation task " + std::to_string(task_id), timings.mic_read_timeout_s);
    }
    return result;
}

Json stop_mic_recording(std::int64_t task_id, const RecognitionTimings& timings) {
    if (auto reply = send_to_engine(Json{{"command", "stop_mic_stream"}, {"task_id", task_id}}, timings.mic_read_timeout_s))
        return std::move(*reply);
    return Json{{"success", false}, {"error", kNotResponding}};
}

}  // namespace voxloom::app
