#pragma once
// voxl's two output streams. Results go to standard output; progress, notices, warnings
// and errors go to standard error, one line each, with the prefixes "voxl: ",
// "voxl: warning: " and "voxl: error: ".
//
// Human-readable text often carries text from outside (a file name, a title, an engine's
// error or words), and a terminal acts on the control characters in it: it may set the
// window's title, clear the screen or overwrite a line. What is meant for a reader is
// therefore written through terminal_text when its stream is a terminal; machine formats
// (JSON, transcripts) go out byte for byte through print_stdout_exact.
#include <optional>
#include <string>
#include <string_view>

namespace voxl {

// `text` fit for a terminal: line feeds and tabs kept, every other control character and
// layout control written as an escape ("\r", "\x1b", "\u009b", "\u202e"), and each byte
// that is not well-formed UTF-8 as "\xHH".
std::string terminal_text(std::string_view text);

// `text` as it may be written to standard error: terminal_text on a terminal, else as it is.
std::string stderr_text(std::string_view text);

// Writes `text` and one line feed to standard error (through stderr_text). A failed write
// is ignored. It does not look at --quiet: callers decide.
void eprint_line(std::string_view text);
// "voxl: warning: {text}", printed whatever --quiet says.
void print_warning(std::string_view text);
// "voxl: error: {text}".
void print_error(std::string_view text);

// Writes a result meant for a reader (a list, a path, a report) to standard output,
// through terminal_text when standard output is a terminal. A failure (a closed pipe, a
// full disk) is remembered for finish_stdout rather than reported here, so a command goes
// on as if the reader were still there.
void print_stdout(std::string_view text);
// The same for a machine format (JSON, a transcript): written byte for byte, terminal or not.
void print_stdout_exact(std::string_view text);

// Flushes standard output and tells whether everything written to it, through
// print_stdout or stdio, arrived. The error is the system's text of the first failure;
// `broken_pipe` says the reader went away (which voxl ends with quietly).
struct StdoutFailure {
    std::string message;
    bool broken_pipe = false;
};
std::optional<StdoutFailure> finish_stdout();

}  // namespace voxl
