#pragma once
// Binding of a call's arguments by its command's row of the command table, so that a
// body reads them already checked.
//
// Arguments are bound one after the other in the row's order; the first that fails
// refuses the call with a text naming the command and the key. Keys are matched
// exactly; keys the row does not name are ignored; the injected values are never read
// from the call.
#include <map>
#include <string>
#include <variant>

#include "app/core/command_api.h"
#include "app/core/command_table.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// A call's byte body, sent in place of JSON arguments.
struct ByteBody {
    std::string bytes;
};

// The arguments of a call as the page sent them: a JSON value (an object of named
// arguments; null counts as an empty object) or a byte body.
using CallArguments = std::variant<Json, ByteBody>;

using CallHeaders = std::map<std::string, std::string>;

// The bound arguments, or the refusal:
//   "command `file_exists` is missing the required key `path`"
//   "invalid args `path` for command `file_exists`: expected a string, found number `5`"
//   "invalid args `path` for command `file_exists`: expected a value for the key, but the
//    call carried a byte body"
// A row that takes the call body reads its keys from the headers when the call carries a
// byte body.
[[nodiscard]] Result<BoundArgs> bind_arguments(const CommandSpec& command, const CallArguments& arguments,
                                               const CallHeaders& headers);

}  // namespace voxloom::app
