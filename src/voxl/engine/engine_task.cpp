#include "voxl/engine/engine_task.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "common/cloud_settings.h"
#include "common/text.h"
#include "voxl/console/console_output.h"
#include "voxl/engine/engine_handle.h"

namespace voxl {
namespace {

using voxloom::Json;

// The start reply's task id: an integer within the signed 64-bit range.
std::optional<std::int64_t> task_id_of(const Json& reply) {
    const auto it = reply.find("task_id");
    if (it == reply.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

// A text of the engine's reply, which can carry a cloud service's own words: fit to print
// on one line of the terminal (no escape sequence, line break or reordering control), and
// without any part of a key the engine may have missed.
std::optional<std::string> shown_member(const Json& reply, const char* key) {
    auto text = voxloom::json::string_member(reply, key);
    if (!text) return std::nullopt;
    return voxloom::cloud::hide_keys(voxloom::text::controls_as_spaces(*text), voxloom::cloud::known_cloud_keys());
}

void warn_truncated(const Json& reply) {
    const std::string warning = shown_member(reply, "warning").value_or("tail block may be truncated");
    eprint_line("⚠ 警告：" + warning + "（译文可能不完整）");
}

// A correction's fail-safe: blocks whose answer was not used keep their text. The result is
// still the text, whole; the user is told it is not fully corrected.
void warn_kept(const Json& reply) {
    const auto it = reply.find("kept_blocks");
    if (it == reply.end() || !it->is_number_integer() || it->get<std::int64_t>() <= 0) return;
    print_warning(std::to_string(it->get<std::int64_t>()) +
                  " block(s) kept their original text: the service's answer was cut short or strayed too far "
                  "from the text, so it was not used");
}

}  // namespace

voxloom::Result<std::string> run_task_on_engine(const EngineEndpoint& engine, const std::string& text,
                                                const Json& fields, const VoxlTimings& timings,
                                                const PollClock& clock) {
    Json request = {{"text", text}};
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) request[key] = value;
    auto started = engine_request(engine, request, timings);
    if (!started) return voxloom::make_error(started.error());
    const Json& reply = started.value().value;
    if (!reply.is_object() || reply.value("success", Json()) != Json(true))
        return voxloom::make_error(reply.is_object() ? shown_member(reply, "error").value_or("engine refused the request")
                                                     : "engine refused the request");
    const auto task_id = task_id_of(reply);
    if (!task_id) return voxloom::make_error("engine did not return a task id");

    std::string gathered;
    TaskPollHooks hooks;
    hooks.on_reply = [&](const Json& poll) {
        if (!poll.is_object()) return;
        if (auto chunks = poll.find("chunks"); chunks != poll.end() && chunks->is_array())
            for (const auto& chunk : *chunks)
                if (chunk.is_string()) gathered += chunk.get<std::string>();
    };
    auto done = poll_task_to_end(engine, *task_id, "translation engine", hooks, timings, clock);
    if (!done) return voxloom::make_error(done.error());
    const Json& last = done.value();

    if (last.value("tail_truncated", Json()) == Json(true)) warn_truncated(last);
    if (auto error = shown_member(last, "error"); error && !error->empty())
        return voxloom::make_error(*error);
    warn_kept(last);
    if (auto final_it = last.find("final"); final_it != last.end() && final_it->is_object())
        if (auto final_text = voxloom::json::string_member(*final_it, "text"); final_text && !final_text->empty())
            return *final_text;
    return gathered;
}

voxloom::Result<std::string> run_engine_task(const std::string& text, const Json& fields,
                                             const VoxlTimings& timings) {
    if (voxloom::text::is_blank(text)) return std::string();
    auto engine = start_engine(EngineKind::Translation, timings);
    if (!engine) return voxloom::make_error(engine.error());
    // The handle ends the engine when it goes out of scope, on every path.
    const EngineHandle handle = std::move(engine).value();
    return run_task_on_engine(handle.endpoint(), text, fields, timings);
}

voxloom::Result<std::string> translate_via_engine(const std::string& text, const std::string& source_lang,
                                                  const std::string& target_lang) {
    return run_engine_task(text, Json{{"command", "translate"}, {"source_lang", source_lang}, {"target_lang", target_lang}});
}

}  // namespace voxl
