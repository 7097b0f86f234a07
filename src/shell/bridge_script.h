#pragma once
// The script the shell injects into every page load (main frame, at document start):
// window.__VOXLOOM_HOST__, a frozen object with
//
//   invoke(name, args) -> Promise of the JSON answer, rejected with an Error whose message
//       is the backend's text. Names "plugin:<plugin>|<command>" are the shell's built-ins
//       (builtin_commands.h; outside the page grant: "Command NAME not allowed by ACL");
//       every other name is a program command ("command `NAME` not found" when it is none).
//   convertFileSrc(path, protocol = "voxloom") -> protocol + "://localhost/" + encodeURIComponent(path)
//
// Each call is one message {"id": ID, "cmd": NAME, "args": VALUE} on the script message
// handler "voxloom" (with reply). The message's reply only says that the shell took the call
// (null) or why it refused it; the answer comes later as the call of the script's own
// window.__voxloomAnswer(id, succeeded, text) (event_script.h), which settles the call
// waiting under that id, and drops an answer for an id this load of the page never made.
// Backend events come the same way as calls of the page's function
// __voxloomEvent(name, payload), held back until the page sends the built-in
// "plugin:event|ready". The page's side of this contract is page/BRIDGE.md.
#include <string_view>

namespace voxloom::shell {

// The name of the script message handler.
inline constexpr const char* kBridgeChannel = "voxloom";

// The script's text (bridge_script.js).
std::string_view bridge_script();

}  // namespace voxloom::shell
