/*
 * Drives one engine task to its end by sending the same poll request in a loop through
 * engine_request, with the clock's sleep between polls. reply_progress turns a reply's `progress`
 * into an optional percentage. poll_task_to_end compares that value with the previous one to tell
 * whether the task still advances. Each round checks the deadline and the give_up hook before
 * polling, passes the reply to on_reply, and checks `done` before the stall test, so a final reply
 * succeeds even after a long unchanged progress.
 */
#include "voxl/engine/task_poll.h"

#include <limits>
#include <thread>

namespace voxl {

using voxloom::Json;

PollClock PollClock::system() {
    // Real time and real sleeping; tests build their own PollClock with a stepped clock instead.
    return PollClock{[] { return std::chrono::steady_clock::now(); },
                     [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

std::optional<std::uint32_t> reply_progress(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const auto it = reply.find("progress");
    if (it == reply.end()) return std::nullopt;
    // A JSON integer may be held as unsigned or as signed depending on how it was made, so both
    // are range-checked; a float such as 50.5 or a string such as "50" gives nothing.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(value);
    } else if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= 0 && value <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(value);
    }
    return std::nullopt;
}

voxloom::Result<Json> poll_task_to_end(const EngineEndpoint& engine, std::int64_t task_id, std::string_view subject,
                                       const TaskPollHooks& hooks, const VoxlTimings& timings,
                                       const PollClock& clock) {
    const Json request = {{"command", "poll"}, {"task_id", task_id}};
    const auto started = clock.now();
    // The deadline counts from the first call of this function, not from when the engine created
    // the task.
    const auto deadline = started + timings.task_deadline_ms;
    // Stall reference point: reset each time the reported progress changes, including a change to
    // or from no progress at all.
    auto last_change = started;
    std::optional<std::uint32_t> last_progress;
    for (;;) {
        // Checked before the give-up hook and before the request, so a task past its deadline is
        // never polled again.
        if (clock.now() > deadline) return voxloom::make_error("timed out waiting for the " + std::string(subject));
        if (hooks.give_up && hooks.give_up()) return voxloom::make_error("the task was given up");
        auto polled = engine_request(engine, request, timings);
        if (!polled) return voxloom::make_error(polled.error());
        const Json& reply = polled.value().value;
        if (hooks.on_reply) hooks.on_reply(reply);

        const auto progress = reply_progress(reply);
        // Compares optionals: 40 followed by a reply without progress counts as a change and
        // restarts the stall clock, while repeated replies at 40 do not.
        if (progress != last_progress) {
            last_progress = progress;
            last_change = clock.now();
            if (progress && hooks.on_progress) hooks.on_progress(*progress);
        }
        // Only the boolean true ends the loop; `done: 1` or `"true"` keeps polling.
        if (reply.is_object() && reply.value("done", Json()) == Json(true)) return Json(reply);
        // Example: stall limit 600000 ms and progress unchanged since t=0; a poll at t=600001 ms
        // that is not done fails here.
        if (clock.now() - last_change > timings.stall_limit_ms) {
            if (hooks.before_stall_error) hooks.before_stall_error();
            return voxloom::make_error(std::string(subject) + " stopped making progress for " +
                                       long_duration(timings.stall_limit_ms));
        }
        clock.sleep(timings.poll_interval_ms);
    }
}

}  // namespace voxl
