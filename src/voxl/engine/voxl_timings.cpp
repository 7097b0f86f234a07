/*
 * Builds the program's timing settings from defaults plus a comma-separated override string, and
 * formats durations for messages. parse_timings splits the string at commas and hands each piece
 * to apply_pair. apply_pair trims the name, reads the value with whole_number, then handles the
 * two non-millisecond names or scans the member-pointer table kTimingFields. voxl_timings parses
 * VOXL_TEST_TIMINGS once into a function-local static, so later changes to the environment have no
 * effect. short_seconds and long_duration turn milliseconds into text.
 */
#include "voxl/engine/voxl_timings.h"

#include <charconv>
#include <cstdint>

#include "common/env.h"
#include "common/text.h"

namespace voxl {
namespace {

using std::chrono::milliseconds;

// Maps an override name to the VoxlTimings member it sets, so one loop serves every millisecond
// field.
struct TimingField {
    std::string_view name;
    milliseconds VoxlTimings::*member;
};

constexpr TimingField kTimingFields[] = {
    {"ready_timeout_ms", &VoxlTimings::ready_timeout_ms},
    {"ready_pause_ms", &VoxlTimings::ready_pause_ms},
    {"tail_settle_ms", &VoxlTimings::tail_settle_ms},
    {"request_read_timeout_ms", &VoxlTimings::request_read_timeout_ms},
    {"request_write_timeout_ms", &VoxlTimings::request_write_timeout_ms},
    {"liveness_wait_ms", &VoxlTimings::liveness_wait_ms},
    {"poll_interval_ms", &VoxlTimings::poll_interval_ms},
    {"task_deadline_ms", &VoxlTimings::task_deadline_ms},
    {"stall_limit_ms", &VoxlTimings::stall_limit_ms},
    {"model_check_limit_ms", &VoxlTimings::model_check_limit_ms},
    {"model_check_cap_ms", &VoxlTimings::model_check_cap_ms},
    {"installed_answer_kept_ms", &VoxlTimings::installed_answer_kept_ms},
    {"any_model_answer_kept_ms", &VoxlTimings::any_model_answer_kept_ms},
    {"request_head_timeout_ms", &VoxlTimings::request_head_timeout_ms},
    {"request_body_stall_ms", &VoxlTimings::request_body_stall_ms},
    {"answer_stall_ms", &VoxlTimings::answer_stall_ms},
    {"request_body_window_ms", &VoxlTimings::request_body_window_ms},
    {"request_read_pause_ms", &VoxlTimings::request_read_pause_ms},
};

// Accepts only a plain non-negative decimal after trimming: from_chars rejects a leading '+',
// "1.5" and "12ms" fail the end check, and a value beyond int64 fails with an error code.
std::optional<std::int64_t> whole_number(std::string_view text) {
    text = voxloom::text::trim(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A piece without '=' or with a bad value is dropped without notice; an unknown name matches no
// table entry and changes nothing.
void apply_pair(std::string_view pair, VoxlTimings& timings) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view name = voxloom::text::trim(pair.substr(0, eq));
    const auto value = whole_number(pair.substr(eq + 1));
    if (!value) return;
    if (name == "start_attempts") {
        // Values outside 1..100 are ignored rather than clamped, keeping the previous count.
        if (*value >= 1 && *value <= 100) timings.start_attempts = static_cast<int>(*value);
        return;
    }
    if (name == "body_budget_kib") {
        timings.body_budget_kib = static_cast<std::uint64_t>(*value);
        return;
    }
    // Later pairs win: "poll_interval_ms=50,poll_interval_ms=80" leaves 80 ms.
    for (const auto& field : kTimingFields)
        if (field.name == name) timings.*field.member = milliseconds(*value);
}

// Whole seconds plus up to three fraction digits without trailing zeros: 1500 ms gives "1.5", 1050
// gives "1.05", 90000 gives "90".
std::string decimal_seconds(milliseconds wait) {
    const auto ms = wait.count();
    std::string out = std::to_string(ms / 1000);
    if (const auto rest = ms % 1000; rest != 0) {
        std::string fraction = std::to_string(rest);
        // Left-pads the remainder to three digits so 1005 ms gives "005" and then "1.005", not
        // "1.5".
        fraction.insert(0, 3 - fraction.size(), '0');
        while (fraction.back() == '0') fraction.pop_back();
        out += "." + fraction;
    }
    return out;
}

}  // namespace

VoxlTimings parse_timings(std::string_view overrides, VoxlTimings base) {
    // An empty string leaves base unchanged; "a=1,,b=2" yields an empty middle piece that
    // apply_pair ignores.
    while (!overrides.empty()) {
        const std::size_t comma = overrides.find(',');
        apply_pair(overrides.substr(0, comma), base);
        if (comma == std::string_view::npos) break;
        overrides.remove_prefix(comma + 1);
    }
    return base;
}

const VoxlTimings& voxl_timings() {
    // A local static is initialised once, even with concurrent first calls, so the environment is
    // read only on the first call.
    static const VoxlTimings timings = [] {
        if (auto value = voxloom::env::get("VOXL_TEST_TIMINGS")) return parse_timings(*value);
        return VoxlTimings{};
    }();
    return timings;
}

std::string short_seconds(milliseconds wait) { return decimal_seconds(wait) + "s"; }

std::string long_duration(milliseconds wait) {
    const auto ms = wait.count();
    // Minutes only for whole minutes from one up: 600000 ms gives "10 minutes", 90000 ms falls
    // through to "90 seconds", 250 gives "250 ms", and 0 gives "0 seconds".
    if (ms >= 60'000 && ms % 60'000 == 0) {
        const auto minutes = ms / 60'000;
        return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
    }
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    return std::to_string(ms) + " ms";
}

}  // namespace voxl
