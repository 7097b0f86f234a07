#include "app/core/argument_binding.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "common/text.h"

namespace voxloom::app {
namespace {

// How a refused value is named in the refusal. Strings are not quoted: they can be long
// or private (a key, a transcript).
std::string describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "`true`" : "`false`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number `" + json::to_compact(value) + "`";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
    }
}

std::string found(const char* expected, const Json& value) {
    return std::string("expected ") + expected + ", found " + describe(value);
}

// Whether `value` is an integer in the signed 64-bit range, as JSON text wrote it:
// the reader keeps 5.0 and 1e3 as floats and a positive integer as unsigned.
std::optional<std::int64_t> as_int64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// A path with a NUL byte inside: every system call would read it only up to that byte,
// so a check of the whole text (its extension, its folder) would not hold for the file
// actually opened.
constexpr const char* kNulInPath = "expected a path, found a string with a NUL byte";

bool names_no_file(const std::string& path) { return path.find('\0') != std::string::npos; }

bool is_optional(ArgKind kind) {
    switch (kind) {
    case ArgKind::OptText:
    case ArgKind::OptPath:
    case ArgKind::OptFlag:
    case ArgKind::OptInteger:
    case ArgKind::OptList:
    case ArgKind::OptValue: return true;
    default: return false;
    }
}

// Converts a present value by its kind: the value to bind, nothing for absent, or why
// it does not fit.
Result<std::optional<Json>> convert(ArgKind kind, const Json& value) {
    using Bound = std::optional<Json>;
    if (value.is_null() && is_optional(kind)) return Bound{};
    switch (kind) {
    case ArgKind::Text:
    case ArgKind::OptText:
        if (value.is_string()) return Bound{value};
        return make_error(found("a string", value));
    case ArgKind::Path:
    case ArgKind::OptPath:
        if (!value.is_string()) return make_error(found("a string", value));
        if (names_no_file(value.get_ref<const std::string&>())) return make_error(kNulInPath);
        return Bound{value};
    case ArgKind::Flag:
    case ArgKind::OptFlag:
        if (value.is_boolean()) return Bound{value};
        return make_error(found("true or false", value));
    case ArgKind::Integer:
    case ArgKind::OptInteger:
        if (auto n = as_int64(value)) return Bound{Json(*n)};
        return make_error(found("an integer in the signed 64-bit range", value));
    case ArgKind::Number:
        if (value.is_number()) return Bound{Json(value.get<double>())};
        return make_error(found("a number", value));
    case ArgKind::Texts:
        if (!value.is_array()) return make_error(found("an array of strings", value));
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!value[i].is_string())
                return make_error("expected a string at index " + std::to_string(i) + ", found " + describe(value[i]));
        return Bound{value};
    case ArgKind::Paths:
        if (!value.is_array()) return make_error(found("an array of strings", value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                return make_error("expected a string at index " + std::to_string(i) + ", found " + describe(value[i]));
            if (names_no_file(value[i].get_ref<const std::string&>())) return make_error(kNulInPath);
        }
        return Bound{value};
    case ArgKind::OptList:
        if (value.is_array()) return Bound{value};
        return make_error(found("an array", value));
    case ArgKind::Value:
    case ArgKind::OptValue: return Bound{value};
    case ArgKind::InjectedApp:
    case ArgKind::InjectedState: break;
    }
    return Bound{};
}

// The keyed arguments a row that takes the call body reads from a byte body's call: its
// headers, names compared without regard to ASCII case.
Json header_arguments(const CommandSpec& command, const CallHeaders& headers) {
    Json object = Json::object();
    for (const ArgSpec& arg : command.args)
        for (const auto& [name, value] : headers)
            if (text::ascii_lower(name) == text::ascii_lower(arg.key)) object[arg.key] = text::to_valid_utf8(value);
    return object;
}

std::string invalid(const CommandSpec& command, const char* key, const std::string& why) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command.name) + "`: " + why;
}

}  // namespace

Result<BoundArgs> bind_arguments(const CommandSpec& command, const CallArguments& arguments,
                                 const CallHeaders& headers) {
    const ByteBody* body = std::get_if<ByteBody>(&arguments);
    Json from_headers;
    const Json* object = nullptr;
    if (body && command.takes_call_body) {
        from_headers = header_arguments(command, headers);
        object = &from_headers;
    } else if (!body) {
        object = &std::get<Json>(arguments);
    }

    Json bound = Json::object();
    for (const ArgSpec& arg : command.args) {
        if (arg.kind == ArgKind::InjectedApp || arg.kind == ArgKind::InjectedState) continue;
        if (!object)
            return make_error(invalid(command, arg.key, "expected a value for the key, but the call carried a byte body"));
        if (!object->is_object() && !object->is_null())
            return make_error(invalid(command, arg.key, found("the arguments as a JSON object", *object)));

        const auto it = object->is_object() ? object->find(arg.key) : object->end();
        if (!object->is_object() || it == object->end()) {
            if (is_optional(arg.kind)) continue;
            return make_error("command `" + std::string(command.name) + "` is missing the required key `" + arg.key + "`");
        }
        auto converted = convert(arg.kind, *it);
        if (!converted) return make_error(invalid(command, arg.key, converted.error()));
        if (converted.value()) bound[arg.key] = std::move(*converted.value());
    }
    return BoundArgs(std::move(bound));
}

}  // namespace voxloom::app
