#pragma once
// What a command body sees, and how the areas of the backend register their bodies.
//
// The command table (command_table.cpp) holds every command's name, argument kinds and
// where it runs, as data. The dispatcher binds the page's arguments by that table before
// a body runs, so a body reads its arguments already checked. Bodies live with their
// area (recognition, intake, ...) and are registered by name; every command of the table
// has one in the program.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class Host;
struct AppState;

// Arguments bound by the table. Only keys of the command's row are present, each with a
// value of its kind; an optional argument that was missing or null is absent. Reading a
// required key that is not bound, or a key as another kind, throws std::logic_error: a
// mistake of the body, which the dispatcher's exception filter turns into a rejected call.
class BoundArgs {
public:
    BoundArgs() = default;
    explicit BoundArgs(Json values) : values_(std::move(values)) {}

    bool has(const char* key) const;
    std::string text(const char* key) const;
    std::optional<std::string> opt_text(const char* key) const;
    bool flag(const char* key) const;
    std::optional<bool> opt_flag(const char* key) const;
    std::int64_t integer(const char* key) const;
    std::optional<std::int64_t> opt_integer(const char* key) const;
    double number(const char* key) const;
    std::vector<std::string> texts(const char* key) const;
    // A JSON value argument (null included) or an optional list / optional JSON value.
    const Json& value(const char* key) const;
    std::optional<Json> opt_value(const char* key) const;

    const Json& all() const { return values_; }

private:
    Json values_ = Json::object();
};

// One call as its body sees it.
struct CommandCall {
    const BoundArgs& args;
    AppState& state;
    Host& host;
    // The call's request headers (name -> value) and raw byte body, for the commands the
    // page sends bytes to; empty otherwise.
    const std::map<std::string, std::string>& headers;
    const std::string& raw_body;
    // Whether the call carried a byte body (so an empty `raw_body` is an empty chunk
    // rather than a call with JSON arguments).
    bool has_byte_body = false;
};

// A body answers a JSON value (soft failures inside it) or an error text, which rejects
// the call with that text. The value leaves for the page with its members in the order it
// has them: a body answering Result<Json> has them sorted by key; a record with a fixed
// layout answers Result<OrderedJson> in its own order.
class CommandBody {
public:
    CommandBody() = default;
    template <class F>
        requires std::is_invocable_v<F&, CommandCall&>
    CommandBody(F body) : body_(adapt(std::move(body))) {}

    Result<OrderedJson> operator()(CommandCall& call) const { return body_(call); }
    explicit operator bool() const { return static_cast<bool>(body_); }

private:
    using Call = std::function<Result<OrderedJson>(CommandCall&)>;
    template <class F>
    static Call adapt(F body) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, CommandCall&>, Result<OrderedJson>>) {
            return body;
        } else {
            return [body = std::move(body)](CommandCall& call) mutable -> Result<OrderedJson> {
                Result<Json> reply = body(call);
                if (!reply) return make_error(reply.error());
                return OrderedJson(std::move(reply).value());
            };
        }
    }

    Call body_;
};
using CommandBodies = std::map<std::string, CommandBody>;

}  // namespace voxloom::app
