#pragma once
// One line of a script's standard output read as one JSON value. Every reader of an
// engine script's JSON lines in the desktop backend goes through it.
#include <optional>
#include <string_view>

#include "common/json.h"

namespace voxloom::app {

// Trims Unicode white space at both ends; an empty remainder gives nothing. Otherwise the
// remainder must be exactly one JSON document of any kind (object, array, number, ...);
// anything else gives nothing. Never fails.
std::optional<Json> parse_json_line(std::string_view line);

}  // namespace voxloom::app
