#pragma once
// One call of the page on the bridge channel, as the bridge script sends it:
// {"id": ID, "cmd": NAME, "args": VALUE}. The id names the call on the page's side: the
// answer goes back under it (event_script.h), however late it comes.
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::shell {

struct BridgeMessage {
    std::string id;
    std::string cmd;
    Json args = Json::object();  // a missing or null "args" is an empty object
};

// The longest call id taken.
inline constexpr std::size_t kMaxCallIdLength = 64;

// The call from its JSON text, or why it is none. The id is 1 to kMaxCallIdLength
// characters of A-Z a-z 0-9 - _ . :
Result<BridgeMessage> parse_bridge_message(std::string_view json_text);

}  // namespace voxloom::shell
