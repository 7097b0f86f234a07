#pragma once
// Polling one engine task to its end: a poll at once, then one every poll_interval_ms,
// until a reply says `done`. The task fails when the deadline passes or when the reported
// progress stays the same for longer than the stall limit (new text alone is no
// progress). Both the speech engine's transcriptions and the translation engine's tasks
// run through it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

// The clock seam of the poll loop: tests step a fake clock instead of waiting.
struct PollClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;

    static PollClock system();
};

struct TaskPollHooks {
    // Every poll reply, in order, before its progress is looked at.
    std::function<void(const voxloom::Json& reply)> on_reply;
    // A changed progress that is a number.
    std::function<void(std::uint32_t percent)> on_progress;
    // Runs just before the task is given up for lack of progress.
    std::function<void()> before_stall_error;
    // Asked before each poll: true gives the task up ("the task was given up"). The task
    // may still run in the engine.
    std::function<bool()> give_up;
};

// A reply's `progress` when it is an integer from 0 to 2^32-1, else nothing.
std::optional<std::uint32_t> reply_progress(const voxloom::Json& reply);

// Polls `task_id` ({"command":"poll","task_id":id}) until a reply has `done` true and
// gives that reply. `subject` names the engine in the two errors: "timed out waiting for
// the {subject}" and "{subject} stopped making progress for {stall limit}" ("10
// minutes"). A failed request is returned at once (no retry).
voxloom::Result<voxloom::Json> poll_task_to_end(const EngineEndpoint& engine, std::int64_t task_id,
                                                std::string_view subject, const TaskPollHooks& hooks,
                                                const VoxlTimings& timings = voxl_timings(),
                                                const PollClock& clock = PollClock::system());

}  // namespace voxl
