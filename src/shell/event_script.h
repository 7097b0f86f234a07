#pragma once
// The one way a backend event, or the answer to one of the page's calls, becomes script
// for the page.
//
// The script calls the page's function with the event's name as a string literal and
// the payload as JSON.parse of a string literal holding the payload's JSON text. Both
// literals are pure printable ASCII: every other character is a \u escape (U+2028 and
// U+2029 included), ill-formed UTF-8 is replaced, and "<", ">" and "&" are escaped too.
// So nothing of an event can end its literal and become script, and the page receives
// exactly the JSON value (a "__proto__" key stays a key, as JSON.parse reads it).
#include <string>
#include <string_view>

#include "common/json.h"

namespace voxloom::shell {

// The page's function that receives events.
inline constexpr std::string_view kEventDeliveryFunction = "window.__voxloomEvent";

// A string literal of `text` (ill-formed UTF-8 replaced) that is safe anywhere in a script.
std::string script_string_literal(std::string_view text);

// "window.__voxloomEvent&&window.__voxloomEvent(<name>,JSON.parse(<payload JSON>));"
std::string event_script(std::string_view name, const Json& payload);

// The bridge script's function that takes the answer to a call (bridge_script.h).
inline constexpr std::string_view kAnswerDeliveryFunction = "window.__voxloomAnswer";

// "window.__voxloomAnswer&&window.__voxloomAnswer(<id>,<true|false>,<text>);": the answer to
// the call `id`, which succeeded with the JSON text `text` (the bridge script parses it) or
// failed with the error text `text`.
std::string answer_script(std::string_view id, bool succeeded, std::string_view text);

}  // namespace voxloom::shell
