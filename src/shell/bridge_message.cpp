/*
 * Parses and checks one bridge call from the page. The text must be a JSON object with a call id
 * made of the allowed characters and a string command. An optional args value is copied as given.
 */
#include "shell/bridge_message.h"

#include <algorithm>

namespace voxloom::shell {
namespace {

bool is_call_id(std::string_view id) {
    // An empty id, or one of 65 or more characters, is refused before its characters are checked.
    if (id.empty() || id.size() > kMaxCallIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ':';
    });
}

}  // namespace

Result<BridgeMessage> parse_bridge_message(std::string_view json_text) {
    auto parsed = json::parse(json_text);
    if (!parsed || !parsed->is_object()) return make_error("bridge message is not a JSON object");
    const auto id = json::string_member(*parsed, "id");
    if (!id || !is_call_id(*id)) return make_error("bridge message without a usable call id");
    const auto cmd = json::string_member(*parsed, "cmd");
    if (!cmd) return make_error("bridge message without a command name");
    BridgeMessage message;
    message.id = *id;
    message.cmd = *cmd;
    // A missing or null "args" leaves the default empty object. Any other value, including an
    // array or a number, is kept as given.
    if (auto args = parsed->find("args"); args != parsed->end() && !args->is_null()) message.args = *args;
    return message;
}

}  // namespace voxloom::shell
