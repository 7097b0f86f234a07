/*
 * Builds the cloud command table. Settings are read and stored through cloud_settings, and a save
 * restarts the translation server. The model list and the connection test share cloud_check: it
 * makes sure the server runs, sends one command carrying the auth token, hides known keys in the
 * reply and then lets a per-command callback shape success or refusal. The quota goes its own way
 * through get_relay_quota.
 */
#include "app/translation/cloud_commands.h"

#include "app/engine/engine_client.h"
#include "app/translation/error_message.h"
#include "app/translation/relay_quota.h"
#include "app/translation/reply_scrub.h"
#include "app/translation/translation_client.h"
#include "app/translation/translation_server.h"
#include "common/cloud_settings.h"
#include "common/logging.h"

namespace voxloom::app {
namespace {

Result<Json> set_cloud_settings(CommandCall& call) {
    const std::string mode = call.args.text("mode");
    // Base and model fall back to empty text when absent, while the key is handed on as an
    // optional, absent or not.
    if (auto saved = cloud::save_cloud_settings(mode, call.args.opt_text("base").value_or(""),
                                                call.args.opt_text("key"), call.args.opt_text("model").value_or(""));
        !saved)
        return make_error(saved.error());
    log::info(log::kTranslationManagerTarget, "[cloud] settings changed -> mode=" + mode);
    // Every save leaves a freshly started server, which reads the settings just stored.
    const bool restarted = restart_translation_server(call.state);
    Json view = cloud::cloud_settings_view();
    view["restarted"] = restarted;
    return view;
}

// The two checks of the cloud path: ensure the server, send `command`, shape the answer.
template <class OnSuccess, class OnRefusal>
Result<Json> cloud_check(AppState& state, const char* command, OnSuccess on_success, OnRefusal on_refusal) {
    // A server that cannot be started is a soft failure with ok false, not a command error.
    if (!ensure_translation_server(state)) return Json{{"ok", false}, {"error", kCloudServerStartFailure}};
    const Json request{{"command", command}, {"auth_token", auth_token()}};
    auto reply = send_to_translation_server(json::to_compact(request));
    // A failed exchange with the server, unlike a refusal, becomes the command's error.
    if (!reply) return make_error(reply.error());
    // Scrubbing comes before either callback sees the reply, so the models, the detail and the
    // refusal text are all passed through hide_keys first.
    scrub_reply(reply.value());
    // Only an explicit true counts as success; a missing `success` is handled as a refusal.
    if (reply.value().success == true) return on_success(reply.value());
    return Json{{"ok", false}, {"error", on_refusal(reply.value().error.value_or("unknown error"))}};
}

}  // namespace

CommandBodies cloud_command_bodies() {
    return {
        {"get_cloud_settings", [](CommandCall&) -> Result<Json> { return cloud::cloud_settings_view(); }},
        {"set_cloud_settings", set_cloud_settings},
        {"list_cloud_models",
         [](CommandCall& call) -> Result<Json> {
             return cloud_check(
                 call.state, "list_models",
                 [](const TranslateResponse& reply) {
                     return Json{{"ok", true}, {"models", reply.models.value_or(std::vector<std::string>{})}};
                 },
                 [](const std::string& error) { return error; });
         }},
        {"test_cloud_connection",
         [](CommandCall& call) -> Result<Json> {
             return cloud_check(
                 call.state, "ping_cloud",
                 [](const TranslateResponse& reply) {
                     return Json{{"ok", true}, {"detail", reply.detail.value_or("")}};
                 },
                 [](const std::string& error) { return translation_error_message(error); });
         }},
        {"get_relay_quota", [](CommandCall&) -> Result<Json> { return get_relay_quota(); }},
    };
}

}  // namespace voxloom::app
