#pragma once
// One call of the page on the bridge channel, as the bridge script sends it:
// {"cmd": NAME, "args": VALUE}.
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::shell {

struct BridgeMessage {
    std::string cmd;
    Json args = Json::object();  // a missing or null "args" is an empty object
};

// The call from its JSON text, or why it is none.
Result<BridgeMessage> parse_bridge_message(std::string_view json_text);

}  // namespace voxloom::shell
