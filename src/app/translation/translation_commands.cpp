/*
 * Builds the command bodies for the translation jobs. Each start command normalises its arguments
 * and goes through translation_request, which starts the server when needed, adds the command and
 * token, sends, scrubs the reply and answers the task id. poll_translation sends its poll without
 * ensuring the server first and answers the scrubbed reply in the ordered poll shape.
 * translation_status only pings the current port, and ensure_translation_server_cmd reports the
 * start as a boolean.
 */
#include "app/translation/translation_commands.h"

#include "app/engine/engine_client.h"
#include "app/translation/error_message.h"
#include "app/translation/language_code.h"
#include "app/translation/reply_scrub.h"
#include "app/translation/translation_client.h"
#include "app/translation/translation_server.h"
#include "common/logging.h"

namespace voxloom::app {
namespace {

// An absent argument still gives the member, as JSON null, so the request always carries it.
Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// The error text of a failed start passes through unchanged; a success becomes a bare JSON number.
Result<Json> task_id_answer(Result<std::int64_t> started) {
    if (!started) return make_error(started.error());
    return Json(started.value());
}

// The reply's members in their fixed order.
Result<OrderedJson> poll_translation(std::int64_t task_id) {
    // No server start here: if the server is gone, the poll ends in the client's connect error
    // instead of starting a new server that knows nothing of the task.
    const Json request{{"command", "poll"}, {"task_id", task_id}, {"auth_token", auth_token()}};
    // A poll runs on the pool: a server that hangs holds one pool thread, never the
    // serial command thread that the transcription polls share.
    auto reply = send_to_translation_server(json::to_compact(request));
    if (!reply) return make_error(reply.error());
    scrub_reply(reply.value());
    return reply.value().to_poll_json();
}

}  // namespace

// `fields` is copied first, so `command` and `auth_token` overwrite any members of the same name
// the caller put in.
Result<std::int64_t> translation_request(AppState& state, const std::string& command, const Json& fields) {
    if (!ensure_translation_server(state)) return make_error(kTranslationStartFailure);
    Json request = fields;
    request["command"] = command;
    request["auth_token"] = auth_token();
    const std::string text = json::to_compact(request);
    // Only the length of the request is logged, never the text or the token.
    log::info(log::kTranslationManagerTarget,
              "[translation_manager] sending " + command + " request, text_len=" + std::to_string(text.size()));
    auto reply = send_to_translation_server(text);
    if (!reply) return make_error(reply.error());
    scrub_reply(reply.value());
    // Only an explicit true counts; a missing or false `success` takes the error path. A
    // successful reply without `task_id` answers 0.
    if (reply.value().success == true) return reply.value().task_id.value_or(0);
    // A refusal without `error` is mapped as "unknown error".
    return make_error(translation_error_message(reply.value().error.value_or("unknown error")));
}

CommandBodies translation_command_bodies() {
    return {
        {"translate_text",
         [](CommandCall& call) -> Result<Json> {
             // With neither language given, the job runs from zh to en; the same default codes are
             // also handed to normalize_lang_code.
             const std::string source = normalize_lang_code(call.args.opt_text("source_lang").value_or("zh"), "zh");
             const std::string target = normalize_lang_code(call.args.opt_text("target_lang").value_or("en"), "en");
             return task_id_answer(translation_request(
                 call.state, "translate",
                 {{"text", call.args.text("text")}, {"source_lang", source}, {"target_lang", target}}));
         }},
        {"restore_text",
         [](CommandCall& call) -> Result<Json> {
             // glossary and context go to the server as null when the call leaves them out.
             return task_id_answer(translation_request(call.state, "restore",
                                                       {{"text", call.args.text("text")},
                                                        {"glossary", optional_text(call.args.opt_text("glossary"))},
                                                        {"context", optional_text(call.args.opt_text("context"))}}));
         }},
        {"explain_text",
         [](CommandCall& call) -> Result<Json> {
             const std::string lang = normalize_lang_code(call.args.opt_text("lang").value_or("zh"), "zh");
             return task_id_answer(
                 translation_request(call.state, "explain", {{"text", call.args.text("text")}, {"lang", lang}}));
         }},
        {"poll_translation",
         [](CommandCall& call) -> Result<OrderedJson> { return poll_translation(call.args.integer("task_id")); }},
        {"translation_status",
         [](CommandCall&) -> Result<Json> { return Json(ping_translation_server(translation_port(), auth_token())); }},
        {"ensure_translation_server_cmd",
         [](CommandCall& call) -> Result<Json> {
             // Any exception from the start is logged and answered as false, so the page always
             // gets a boolean.
             try {
                 return Json(ensure_translation_server(call.state));
             } catch (const std::exception& error) {
                 log::error(log::kTranslationManagerTarget, std::string("[translation_server] ensure failed: ") + error.what());
                 return Json(false);  // this command never rejects
             }
         }},
    };
}

}  // namespace voxloom::app
