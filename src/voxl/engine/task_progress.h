#pragma once
// How a running engine task shows itself on standard error.
#include <cstdint>
#include <optional>
#include <string_view>

namespace voxl {

// With `quiet` off: `text` (no line end; escaped on a terminal, console_output.h) when it
// is not empty; otherwise, with a percentage, "\r  progress {}%   " so the next one
// overwrites the line; otherwise nothing. The caller ends the progress line itself. A
// failed write is ignored.
void print_progress(bool quiet, std::string_view text, std::optional<std::uint32_t> percent);

}  // namespace voxl
