/*
 * Builds the scripts that carry events and call answers to the page, passing every text through
 * script_string_literal so each literal is plain escaped ASCII.
 */
#include "shell/event_script.h"

#include "common/text.h"

namespace voxloom::shell {

std::string script_string_literal(std::string_view text) {
    const std::string ascii =
        Json(text::to_valid_utf8(text)).dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
    std::string out;
    out.reserve(ascii.size());
    for (const char c : ascii) {
        switch (c) {
            case '<': out += "\\u003c"; break;
            case '>': out += "\\u003e"; break;
            case '&': out += "\\u0026"; break;
            default: out += c;
        }
    }
    return out;
}

std::string event_script(std::string_view name, const Json& payload) {
    const std::string function(kEventDeliveryFunction);
    const std::string payload_json = payload.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    return function + "&&" + function + "(" + script_string_literal(name) + ",JSON.parse(" +
           script_string_literal(payload_json) + "));";
}

std::string answer_script(std::string_view id, bool succeeded, std::string_view text) {
    const std::string function(kAnswerDeliveryFunction);
    return function + "&&" + function + "(" + script_string_literal(id) + "," + (succeeded ? "true" : "false") + "," +
           script_string_literal(text) + ");";
}

}  // namespace voxloom::shell
