#include "voxl/live/live_command.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "common/json.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/console_language.h"
#include "voxl/console/interrupt_cleanup.h"
#include "voxl/engine/engine_handle.h"
#include "voxl/engine/task_poll.h"
#include "voxl/live/live_display.h"
#include "voxl/models/model_gate.h"

namespace voxl {
namespace {

using voxloom::Json;
using Clock = std::chrono::steady_clock;

constexpr OptionSpec kLiveOptions[] = {
    {"model", "key", ""},
    {"language", "lang", ""},
    {"help", "", ""},
};

constexpr std::chrono::hours kLiveDeadline{24};
// How often a pause between polls looks for a stop request.
constexpr std::chrono::milliseconds kStopCheck{50};

// A signed 64-bit task id, or 0 when the reply has none that fits.
std::int64_t task_id_of(const Json& reply) {
    const auto id = reply.find("task_id");
    if (id == reply.end() || !id->is_number_integer()) return 0;
    if (id->is_number_unsigned() && id->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    return id->get<std::int64_t>();
}

void write_stderr(const std::string& bytes) {
    if (bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// Writes the reply's chunks to standard error as they came, no separator, and (on a
// terminal) the words heard since.
void show_reply(LiveDisplay& display, const Json& reply) {
    if (!reply.is_object()) return;
    std::string settled;
    if (const auto chunks = reply.find("chunks"); chunks != reply.end() && chunks->is_array())
        for (const Json& chunk : *chunks) {
            if (chunk.is_string()) settled += chunk.get<std::string>();
            else if (auto text = voxloom::json::string_member(chunk, "text")) settled += *text;
        }
    // The engine's words steer no terminal.
    write_stderr(display.update(stderr_text(settled), stderr_text(voxloom::json::string_member(reply, "partial").value_or(""))));
}

// The non-empty `error` of a reply, if any.
std::optional<std::string> reply_error(const Json& reply) {
    auto error = voxloom::json::string_member(reply, "error");
    if (error && !error->empty()) return error;
    return std::nullopt;
}

// Whether a stop's reply says that the words captured before it are still being decoded:
// the task goes on, and its polls hand them out until it is done.
bool still_decoding(const Json& reply) {
    return reply.is_object() && reply.value("done", Json(true)) == Json(false);
}

// Whether a poll reply carries news: settled words, or other words heard so far.
bool carries_words(const Json& reply, std::string& last_partial) {
    if (!reply.is_object()) return false;
    const auto chunks = reply.find("chunks");
    const bool settled = chunks != reply.end() && chunks->is_array() && !chunks->empty();
    std::string partial = voxloom::json::string_member(reply, "partial").value_or("");
    const bool heard = partial != last_partial;
    last_partial = std::move(partial);
    return settled || heard;
}

// The line the first Ctrl+C prints: the stop waits for the words captured before it, and a
// second Ctrl+C ends the run without them.
std::string stop_notice() {
    if (console_language() == ConsoleLanguage::Chinese)
        return "已停止收音；停止前说的话仍在解码，再按一次 Ctrl+C 放弃其余部分";
    return "stopped listening; the words said before the stop are still being decoded — press Ctrl+C again to drop "
           "the rest";
}

// Polls the microphone task until it is done, or stopped by the user and decoded to the
// end; the last reply (whose `text` is the final text) or the error.
voxloom::Result<Json> poll_mic_task(const EngineHandle& engine, std::int64_t task_id, Clock::time_point deadline,
                                    const InterruptRequestsStop& stop, LiveDisplay& display) {
    const VoxlTimings& timings = voxl_timings();
    auto last_change = Clock::now();
    std::optional<std::uint32_t> last_progress;
    std::string last_partial;
    bool stopped_decoding = false;  // stopped, and the engine still decodes what came before
    for (;;) {
        if (stop.stop_requested() && !stopped_decoding) {
            write_stderr(display.clear());
            eprint_line(stop_notice());
            auto stopped = engine_request(engine, Json{{"command", "stop_mic_stream"}, {"task_id", task_id}});
            if (!stopped) return voxloom::make_error(stopped.error());
            const Json& reply = stopped.value().value;
            show_reply(display, reply);
            if (auto error = reply_error(reply)) return voxloom::make_error(*error);
            if (!still_decoding(reply)) return Json(reply);
            // The capture has ended: the decoded words are what changes from here.
            stopped_decoding = true;
            last_change = Clock::now();
        }
        if (Clock::now() > deadline) return voxloom::make_error("timed out waiting for the engine");
        auto polled = engine_request(engine, Json{{"command", "poll_mic"}, {"task_id", task_id}});
        if (!polled) return voxloom::make_error(polled.error());
        const Json& reply = polled.value().value;
        show_reply(display, reply);
        if (const auto progress = reply_progress(reply); progress != last_progress) {
            last_progress = progress;
            last_change = Clock::now();
        }
        if (carries_words(reply, last_partial)) last_change = Clock::now();
        if (reply.is_object() && reply.value("done", Json()) == Json(true)) {
            if (auto error = reply_error(reply)) return voxloom::make_error(*error);
            return Json(reply);
        }
        if (Clock::now() - last_change > timings.stall_limit_ms) {
            write_stderr(display.clear());
            eprint_line("");
            print_engine_log_tail(engine.stderr_tail());
            return voxloom::make_error("engine stopped making progress for " + long_duration(timings.stall_limit_ms));
        }
        const auto pause_end = Clock::now() + timings.poll_interval_ms;
        while (Clock::now() < pause_end && (stopped_decoding || !stop.stop_requested()))
            std::this_thread::sleep_for(std::min<Clock::duration>(kStopCheck, pause_end - Clock::now()));
    }
}

}  // namespace

int cmd_live(const std::vector<std::string>& args, const GlobalOptions& globals) {
    const auto command = start_command(args, kLiveOptions, [] {
        return std::string(
            "usage: voxl live [--model x_asr_zh_en_160ms]\n\n"
            "Streams from the default microphone and prints live partial text.\n"
            "Press Ctrl+C to stop; the final text is written to stdout.\n");
    });
    if (!command.args) return command.exit_code;
    const ParsedArgs& parsed = *command.args;
    const std::string model = option_value(parsed, "model").value_or("x_asr_zh_en_160ms");
    if (const int gate = ensure_model_installed(model, "microphone model '" + model + "'", globals); gate != 0)
        return gate;

    auto started = start_engine(EngineKind::Speech);
    if (!started) {
        print_error(started.error());
        return kExitFailure;
    }
    EngineHandle engine = std::move(started).value();  // dropped on every path by its destructor
    // From here the first Ctrl+C stops the microphone instead of ending the program.
    const InterruptRequestsStop stop;

    auto reply = engine_request(engine, Json{{"command", "start_mic_stream"}});
    if (!reply) {
        print_error(reply.error());
        return kExitFailure;
    }
    const Json& start = reply.value().value;
    if (!start.is_object() || start.value("success", Json()) != Json(true)) {
        print_error(voxloom::json::string_member(start, "error").value_or("cannot start microphone"));
        return kExitFailure;
    }
    const std::int64_t task_id = task_id_of(start);
    if (!reply.value().streaming) {
        eprint_line("voxl: error: engine did not start a mic task — engine build is older than this CLI");
        return kExitFailure;
    }
    eprint_line("listening… press Ctrl+C to stop");

    LiveDisplay display(stderr_is_terminal(), stderr_columns());
    auto last = poll_mic_task(engine, task_id, Clock::now() + kLiveDeadline, stop, display);
    write_stderr(display.clear());
    if (!last) {
        print_error(last.error());
        return kExitFailure;
    }
    std::string text = voxloom::json::string_member(last.value(), "text").value_or("");
    eprint_line("");
    if (text.empty() || text.back() != '\n') text += '\n';
    print_stdout_exact(text);
    return kExitSuccess;
}

}  // namespace voxl
