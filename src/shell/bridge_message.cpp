#include "shell/bridge_message.h"

namespace voxloom::shell {

Result<BridgeMessage> parse_bridge_message(std::string_view json_text) {
    auto parsed = json::parse(json_text);
    if (!parsed || !parsed->is_object()) return make_error("bridge message is not a JSON object");
    const auto cmd = json::string_member(*parsed, "cmd");
    if (!cmd) return make_error("bridge message without a command name");
    BridgeMessage message;
    message.cmd = *cmd;
    if (auto args = parsed->find("args"); args != parsed->end() && !args->is_null()) message.args = *args;
    return message;
}

}  // namespace voxloom::shell
