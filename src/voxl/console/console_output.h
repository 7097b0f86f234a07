#pragma once
// voxl's two output streams. Results go to standard output; progress, notices, warnings
// and errors go to standard error, one line each, with the prefixes "voxl: ",
// "voxl: warning: " and "voxl: error: ".
#include <optional>
#include <string>
#include <string_view>

namespace voxl {

// Writes `text` and one line feed to standard error. A failed write is ignored. It does
// not look at --quiet: callers decide.
void eprint_line(std::string_view text);
// "voxl: warning: {text}", printed whatever --quiet says.
void print_warning(std::string_view text);
// "voxl: error: {text}".
void print_error(std::string_view text);

// Writes a result to standard output as it is. A failure (a closed pipe, a full disk) is
// remembered for finish_stdout rather than reported here, so a command goes on as if the
// reader were still there.
void print_stdout(std::string_view text);

// Flushes standard output and tells whether everything written to it, through
// print_stdout or stdio, arrived. The error is the system's text of the first failure;
// `broken_pipe` says the reader went away (which voxl ends with quietly).
struct StdoutFailure {
    std::string message;
    bool broken_pipe = false;
};
std::optional<StdoutFailure> finish_stdout();

}  // namespace voxl
