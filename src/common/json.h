#pragma once
// JSON conventions of the programs.
//  - Free-form objects (settings files, command replies, engine requests) have their
//    members in ascending byte order of their keys: nlohmann::json keeps keys sorted.
//  - Records with a fixed layout use nlohmann::ordered_json.
//  - Settings files are pretty-printed with a two-space indent and no final line break;
//    wire messages are compact.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace voxloom {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace json {

// Parses text as one JSON document. Gives nothing for invalid JSON, including a leading
// UTF-8 byte-order mark (the library would skip it; our files must not carry one).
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
