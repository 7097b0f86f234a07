#pragma once
// Every waiting time of the console program's engine runs, in one place.
//
// The program uses the defaults. Tests shorten them through the environment variable
// VOXL_TEST_TIMINGS, read once by voxl_timings(): comma-separated NAME=MILLISECONDS pairs
// with the field names below (and "start_attempts=N", "body_budget_kib=N"), for example
//   VOXL_TEST_TIMINGS=ready_timeout_ms=1500,stall_limit_ms=2000,poll_interval_ms=50
// Unknown names and values that are not whole non-negative numbers are ignored.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voxl {

struct VoxlTimings {
    // Engine start: attempts in all, and per attempt how long the engine may take to
    // listen, probed with a bare connection every ready_pause_ms.
    int start_attempts = 5;
    std::chrono::milliseconds ready_timeout_ms{90'000};
    std::chrono::milliseconds ready_pause_ms{150};
    // After a failed attempt, time for the stderr reader to take the last lines.
    std::chrono::milliseconds tail_settle_ms{150};
    // One engine request (the start handshake too): read and write limits.
    std::chrono::milliseconds request_read_timeout_ms{600'000};
    std::chrono::milliseconds request_write_timeout_ms{60'000};
    // After a failed input: how long the engine gets to answer a ping, or to end when it
    // does not (a crash closes the connection a little before the process is gone).
    std::chrono::milliseconds liveness_wait_ms{5'000};
    // Polling a task: pause between polls, the whole task's deadline, and how long the
    // reported progress may stay the same.
    std::chrono::milliseconds poll_interval_ms{500};
    std::chrono::milliseconds task_deadline_ms{std::chrono::hours(6)};
    std::chrono::milliseconds stall_limit_ms{std::chrono::minutes(10)};
    // voxl serve's model check: how long a request waits for a run of the model downloader,
    // how long the run may go on before it is ended, how long an "installed" answer stands
    // before a request checks again, and how long any answer is shared with the requests
    // that come after it.
    std::chrono::milliseconds model_check_limit_ms{5'000};
    std::chrono::milliseconds model_check_cap_ms{120'000};
    std::chrono::milliseconds installed_answer_kept_ms{30'000};
    std::chrono::milliseconds any_model_answer_kept_ms{1'000};
    // voxl serve: the whole head of a request must arrive within this time.
    std::chrono::milliseconds request_head_timeout_ms{30'000};
    // voxl serve: a body that receives nothing for this long ends; an answer whose client
    // takes no byte for this long is given up; the credit a request earns by coming fast
    // (judged when a newcomer needs its place or its memory) never reaches further ahead
    // than this window.
    std::chrono::milliseconds request_body_stall_ms{10'000};
    std::chrono::milliseconds answer_stall_ms{10'000};
    std::chrono::milliseconds request_body_window_ms{10'000};
    // voxl serve, for tests only: a pause before each read of a request, as a server slowed
    // down by a busy machine takes (0: none); and the memory all bodies may hold together
    // ("body_budget_kib=N", 0: the default of ServeSettings).
    std::chrono::milliseconds request_read_pause_ms{0};
    std::uint64_t body_budget_kib = 0;
};

// `base` with the changes of `overrides` (the VOXL_TEST_TIMINGS syntax) applied.
VoxlTimings parse_timings(std::string_view overrides, VoxlTimings base = {});

// The program's timings: the defaults, changed by VOXL_TEST_TIMINGS when it is set.
// Read once, on the first call.
const VoxlTimings& voxl_timings();

// How messages name the waiting times: "90s" (or "1.5s") for the ready wait, and
// "10 minutes" (or "2 seconds", "250 ms") for the stall limit.
std::string short_seconds(std::chrono::milliseconds wait);
std::string long_duration(std::chrono::milliseconds wait);

}  // namespace voxl
