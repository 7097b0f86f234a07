#pragma once
// JSON conventions of the programs.
//  - Free-form objects (settings files, command replies, engine requests) have their
//    members in ascending byte order of their keys: nlohmann::json keeps keys sorted.
//  - Records with a fixed layout use nlohmann::ordered_json.
//  - Settings files are pretty-printed with a two-space indent and no final line break;
//    wire messages are compact.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace voxloom {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace json {

// The deepest nesting of arrays and objects a reader accepts. Writing a value is
// recursive, so a deeper one from another process (or the page) could end the program.
inline constexpr std::size_t kMaxDepth = 128;

// Why a text is not one JSON document that `parse` accepts.
struct Refusal {
    enum class Kind { ByteOrderMark, TooDeep, Syntax } kind;
    // "a byte-order mark stands before the JSON value", "the JSON value nests deeper than
    // 128 levels", or the JSON library's own words about a syntax error.
    std::string text;
};

// The refusal of `text`, or nothing when it is one JSON document within the bound. The
// check follows the reader's events and builds no value, so it is safe on any input.
std::optional<Refusal> strict_check(std::string_view text, std::size_t max_depth = kMaxDepth);

// Parses text as one JSON document. Gives nothing for whatever strict_check refuses:
// invalid JSON, a leading UTF-8 byte-order mark (the library would skip it; our files
// must not carry one), nesting deeper than kMaxDepth.
std::optional<Json> parse(std::string_view text);

// Two-space indent, one member per line, sorted keys, UTF-8 kept as UTF-8 (ill-formed
// bytes replaced), no line break at the end; "{}" for an empty object.
std::string to_settings_text(const Json& value);

// Compact form for the wire (ill-formed UTF-8 replaced rather than throwing).
std::string to_compact(const Json& value);
std::string to_compact(const OrderedJson& value);

// Lenient accessors: the member when it exists with the wanted type.
std::optional<std::string> string_member(const Json& object, const char* key);
std::optional<bool> bool_member(const Json& object, const char* key);

}  // namespace json
}  // namespace voxloom
