#include "app/recognition/mic_dictation.h"

#include "app/engine/engine_process.h"
#include "app/recognition/poll_reply.h"
#include "app/recognition/recognition_engine.h"

namespace voxloom::app {
namespace {

constexpr const char* kNotResponding = "Engine not responding";

Json not_streaming(const std::string& error) { return Json{{"_streaming", false}, {"error", error}}; }

Json judge_start_reply(const Json& reply) {
    if (reply_succeeded(reply)) return Json{{"_streaming", true}, {"task_id", usable_task_id(reply).value_or(0)}};
    return not_streaming(json::string_member(reply, "error").value_or("Failed to start mic"));
}

}  // namespace

Result<Json> start_mic_recording(const RecognitionTimings& timings) {
    const Json request{{"command", "start_mic_stream"}};
    if (const auto reply = send_to_engine(request, timings.mic_read_timeout_s)) return judge_start_reply(*reply);

    engine_ready().store(false);
    switch (start_engine()) {
        case EngineStart::broken: return make_error("Engine thread join failed");
        case EngineStart::failed: return not_streaming("引擎启动失败");
        case EngineStart::running: break;
    }
    if (const auto reply = send_to_engine(request, timings.mic_read_timeout_s)) return judge_start_reply(*reply);
    return not_streaming(kNotResponding);
}

PollResult poll_mic_result(std::int64_t task_id, const RecognitionTimings& timings) {
    if (const auto reply = send_to_engine(Json{{"command", "poll_mic"}, {"task_id", task_id}}, timings.mic_read_timeout_s))
        return poll_result_from_reply(*reply);
    PollResult result;
    // A slow answer from a running engine does not end the dictation; a dead engine does.
    result.done = !engine_answers_ping();
    result.error = kNotResponding;
    result.error_code = "engine_unreachable";
    return result;
}

Json stop_mic_recording(std::int64_t task_id, const RecognitionTimings& timings) {
    if (auto reply = send_to_engine(Json{{"command", "stop_mic_stream"}, {"task_id", task_id}}, timings.mic_read_timeout_s))
        return std::move(*reply);
    return Json{{"success", false}, {"error", kNotResponding}};
}

}  // namespace voxloom::app
