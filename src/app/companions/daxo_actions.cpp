/*
 * Carries out the Daxo panel's explain, open and save actions. Each action checks daxo_status for
 * readiness, reads the handshake file and POSTs JSON to Daxo's HTTP service. Failures come back as
 * {ok: false, kind, message} objects rather than rejected results, so the panel reads every answer
 * the same way. Only open_daxo_term falls back to starting the program when Daxo is not ready or
 * its handshake cannot be read.
 */
#include "app/companions/daxo_actions.h"

#include "app/companions/daxo_handshake.h"
#include "app/companions/daxo_http.h"
#include "app/companions/daxo_status.h"
#include "common/process/process.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

Json failure(const std::string& kind, const std::string& message) {
    return Json{{"ok", false}, {"kind", kind}, {"message", message}};
}

// Only a literal true counts as ready. A missing member, a non-object status or any other value
// means not ready.
bool is_ready(const Json& status) { return status.is_object() && status.contains("ready") && status["ready"] == Json(true); }

}  // namespace

ExplainText explain_text_of(const std::string& selection) {
    const std::string_view trimmed = text::trim(selection);
    ExplainText out;
    out.text = text::first_chars(trimmed, kDaxoTextLimit);
    // first_chars counts characters, but comparing byte sizes still works: the cut text is shorter
    // in bytes exactly when some characters were dropped.
    out.truncated = out.text.size() < trimmed.size();
    return out;
}

Json explain_body(const ExplainRequest& request, const std::string& cut_text) {
    // Unset options take defaults here: mode "auto", lang "zh", cloud allowed and an empty
    // context.
    return Json{{"text", cut_text},
                {"mode", request.mode.value_or("auto")},
                {"lang", request.lang.value_or("zh")},
                {"allowCloud", request.allow_cloud.value_or(true)},
                {"context", request.context.value_or("")}};
}

Json explain_with_daxo(const ExplainRequest& request) {
    const ExplainText cut = explain_text_of(request.text);
    // A selection made only of white space is rejected before Daxo's status is checked.
    if (cut.text.empty()) return failure("bad_request", "没有要解释的文字");

    const Json status = daxo_status();
    if (!is_ready(status)) {
        // The status's own reason and message become the failure's kind and message, falling back
        // to "not_running".
        Json answer = failure(json::string_member(status, "reason").value_or("not_running"),
                              json::string_member(status, "message").value_or("Daxo 不可用"));
        answer["truncated"] = cut.truncated;
        return answer;
    }
    const auto handshake = read_daxo_handshake();
    if (!handshake) return failure("stale_handshake", "读不到 Daxo 的握手文件");

    // The 95-second limit leaves room for a slow explanation; open and save wait only 2 seconds.
    auto reply = daxo_http_request(*handshake, "POST", "/v1/explain", explain_body(request, cut.text),
                                   std::chrono::seconds(95));
    if (!reply) return failure("not_running", "和 Daxo 通信失败：" + reply.error());
    Json answer = std::move(reply).value();
    // truncated is added only when the reply is an object; any other reply is passed on unchanged.
    if (answer.is_object()) answer["truncated"] = cut.truncated;
    return answer;
}

Json open_daxo_term(const std::optional<std::string>& term_id) {
    const std::string id = term_id.value_or("");
    // When Daxo is ready but its handshake cannot be read, this falls through to starting a new
    // process.
    if (is_ready(daxo_status())) {
        if (const auto handshake = read_daxo_handshake()) {
            auto reply = daxo_http_request(*handshake, "POST", "/v1/open", Json{{"termId", id}}, std::chrono::seconds(2));
            if (!reply) return failure("not_running", "Daxo 没响应：" + reply.error());
            return std::move(reply).value();
        }
    }
    const auto exe = find_daxo_exe();
    if (!exe) return failure("not_installed", "没有检测到 Daxo");
    ChildCommand command;
    command.program = exe->string();
    // An empty id starts the program with no arguments.
    if (!id.empty()) command.args = {"--term=" + id};
    auto started = spawn_detached(command);
    if (!started) return failure("spawn_failed", "启动 Daxo 失败：" + system_part_of_start_error(started.error(), command.program));
    return Json{{"ok", true}, {"spawned", true}};
}

Json save_daxo_term(const std::string& term, const Json& fields, const std::optional<std::string>& lang) {
    if (!is_ready(daxo_status())) return failure("not_running", "Daxo 没在运行，无法保存");
    const auto handshake = read_daxo_handshake();
    if (!handshake) return failure("stale_handshake", "读不到 Daxo 的握手文件");
    // categoryId is always "term", and lang defaults to "zh" as in explain_body.
    const Json body{{"term", term}, {"fields", fields}, {"lang", lang.value_or("zh")}, {"categoryId", "term"}};
    auto reply = daxo_http_request(*handshake, "POST", "/v1/save", body, std::chrono::seconds(2));
    if (!reply) return failure("not_running", "保存失败：" + reply.error());
    return std::move(reply).value();
}

}  // namespace voxloom::app
