/*
 * Sends one `transcribe` request to the speech engine, checks that the reply started a task, then
 * polls that task to its end through poll_task_to_end with hooks that draw streamed text and
 * percentages on one line of standard error. The three hooks share shown_progress, line_open and
 * text_on_line, and every error path closes that line before returning. The done reply's `final`
 * object, or the reply itself when it has none, becomes the Transcript.
 */
#include "voxl/transcribe/transcribe_job.h"


#include <string>

#include "common/line_client.h"
#include "common/listed_files.h"
#include "common/text.h"
#include "voxl/console/console_output.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/task_progress.h"

namespace voxl {
namespace {

using voxloom::Json;

// A chunk's text: the `text` of an object, or the chunk itself when it is a text.
std::string chunk_text(const Json& chunk) {
    // A plain string chunk is its own text; an object without a string `text` gives "", which the
    // caller skips.
    if (chunk.is_string()) return chunk.get<std::string>();
    return voxloom::json::string_member(chunk, "text").value_or("");
}

// The checks run in order: busy, then a missing or non-true `success`, then a task id that must be
// an integer fitting int64 (an unsigned id above INT64_MAX is refused, so the get<std::int64_t>
// below cannot wrap), and only then whether the reply was streaming.
voxloom::Result<std::int64_t> started_task(const Json& reply, bool streaming) {
    if (voxloom::line_client::reply_says_busy(reply)) return voxloom::make_error(engine_busy_error(EngineKind::Speech));
    if (!reply.is_object() || reply.value("success", Json()) != Json(true))
        return voxloom::make_error(voxloom::json::string_member(reply, "error").value_or("engine refused the request"));
    const auto id = reply.find("task_id");
    if (id == reply.end() || !id->is_number_integer() ||
        (id->is_number_unsigned() && id->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
        return voxloom::make_error("engine did not return a task id");
    // A valid id alone is not enough: only a streaming reply goes on to polling.
    if (!streaming)
        return voxloom::make_error(
            "engine answered 'transcribe' without starting a task — the engine build is older than this CLI");
    return id->get<std::int64_t>();
}

}  // namespace

voxloom::Result<std::string> engine_file_path(int fd) { return voxloom::files::path_through_proc(fd); }

voxloom::Result<voxloom::Transcript> transcribe_file(const EngineHandle& engine, const std::string& file_path,
                                                     const TranscribeJobOptions& options, const VoxlTimings& timings,
                                                     const PollClock& clock) {
    const Json request = {
        {"command", "transcribe"}, {"file_path", file_path}, {"language", options.language}, {"model", options.model}};
    auto sent = engine_request(engine, request, timings);
    if (!sent) return voxloom::make_error(sent.error());
    auto task_id = started_task(sent.value().value, sent.value().streaming);
    if (!task_id) return voxloom::make_error(task_id.error());

    // The last percentage drawn, handed to print_progress with each streamed chunk; empty until
    // the first progress report.
    std::optional<std::uint32_t> shown_progress;
    // Progress shares one line of standard error; it is ended before anything else is said.
    bool line_open = false;
    // Streamed text stands on the progress line; the next percentage (which begins with a
    // carriage return) starts a new line rather than overwrite it.
    bool text_on_line = false;
    // Prints one newline only when the line is open and resets both flags, so a second call prints
    // nothing.
    const auto end_progress_line = [&] {
        if (line_open) eprint_line("");
        line_open = false;
        text_on_line = false;
    };
    TaskPollHooks hooks;
    // With quiet set, print_progress is still called but the line is not counted as open, so no
    // newline is owed later.
    hooks.on_reply = [&](const Json& reply) {
        if (!reply.is_object()) return;
        if (!options.stream_text) return;
        const auto chunks = reply.find("chunks");
        if (chunks == reply.end() || !chunks->is_array()) return;
        for (const Json& chunk : *chunks)
            if (const std::string text = chunk_text(chunk); !text.empty()) {
                print_progress(options.quiet, text, shown_progress);
                line_open = !options.quiet;
                text_on_line = line_open;
            }
    };
    // Streamed text on the line is closed off first, so a percentage after the chunk "hello"
    // starts on the next line instead of overwriting it.
    hooks.on_progress = [&](std::uint32_t percent) {
        shown_progress = percent;
        if (text_on_line) end_progress_line();
        print_progress(options.quiet, "", percent);
        line_open = !options.quiet;
    };
    // The progress line is closed before the engine's log tail is printed, so the tail starts on a
    // line of its own.
    hooks.before_stall_error = [&] {
        end_progress_line();
        print_engine_log_tail(engine.stderr_tail());
    };
    hooks.give_up = options.give_up;
    auto done = poll_task_to_end(engine.endpoint(), task_id.value(), "engine", hooks, timings, clock);
    if (!done) {
        end_progress_line();
        return voxloom::make_error(done.error());
    }
    const Json& last = done.value();

    // An `error` member that is present but empty counts as success.
    if (auto error = voxloom::json::string_member(last, "error"); error && !error->empty()) {
        end_progress_line();
        return voxloom::make_error(*error);
    }
    // Printed directly rather than through end_progress_line, so when not quiet a newline follows
    // even if no progress was ever drawn.
    if (!options.quiet) eprint_line("");  // ends the progress line
    const auto final_it = last.find("final");
    const Json& result = final_it != last.end() ? *final_it : last;
    voxloom::Transcript transcript;
    transcript.text = voxloom::json::string_member(result, "text").value_or("");
    const auto recognised = voxloom::json::string_member(result, "language");
    // A missing or blank recognised language, e.g. "  ", falls back to the language asked for
    // ("zh" by default).
    transcript.language = recognised && !voxloom::text::is_blank(*recognised) ? *recognised : options.language;
    // Segments are read only when the result is an object with a `segments` member; otherwise the
    // transcript has none.
    if (result.is_object())
        if (const auto segments = result.find("segments"); segments != result.end())
            transcript.segments = voxloom::segments_from_json(*segments);
    return transcript;
}

}  // namespace voxl
