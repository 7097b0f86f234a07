#pragma once
// The translation jobs and the server commands of the desktop program: translate_text,
// restore_text, explain_text (each answers the server's task id), poll_translation (the
// 14-member poll reply), translation_status and ensure_translation_server_cmd.
#include <cstdint>
#include <string>

#include "app/core/command_api.h"

namespace voxloom::app {

// The start failure every start command rejects with.
inline constexpr const char* kTranslationStartFailure =
    "Translation engine failed to start. Translation runs in the cloud and needs no local model — please check "
    "your network connection, then try again. See the log window for details.";

// Makes sure the server runs, sends `command` with `fields` and the token, and answers the
// task id (0 when a successful reply has none). Errors: the start failure above, the
// client's transport texts unchanged, the mapped message of a refusal's `error` (or of
// "unknown error").
Result<std::int64_t> translation_request(AppState& state, const std::string& command, const Json& fields);

CommandBodies translation_command_bodies();

}  // namespace voxloom::app
